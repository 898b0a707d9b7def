# The material palette: the file's materials as swatches, the current one marked and named in
# the status line. A click on a swatch or a new colour sets the material of the next preview and
# of the next apply; a preview made before keeps its material until the next preview; a new
# colour is added once; undo of the apply keeps the material.
source [file join [file dirname [info script]] common.tcl]

set c .palette.swatches
proc shown_texts {tag} {
    set texts {}
    foreach id [$::c find withtag $tag] { lappend texts [$::c itemcget $id -text] }
    return $texts
}
proc shown_names {} { shown_texts name }
proc marked_row {} {
    foreach id [$::c find all] {
        if {[$::c type $id] eq "rectangle" && [$::c itemcget $id -fill] eq "#c8dcff"} {
            regexp {row(\d+)} [$::c gettags $id] -> k
            return $k
        }
    }
    return none
}
# A user's click in the middle of a row's name.
proc click_row {k} {
    lassign [$::c bbox "row$k && name"] x0 y0 x1 y1
    set x [expr {($x0 + $x1) / 2}]
    set y [expr {($y0 + $y1) / 2}]
    event generate $::c <Motion> -x $x -y $y
    event generate $::c <ButtonPress-1> -x $x -y $y
    event generate $::c <ButtonRelease-1> -x $x -y $y
    update
}
proc users {} { lmap m [host::materials] {dict get $m surfaces} }
proc status_material {} { lindex [split $::host::window_status ";"] end }

update
check_eq "the file's materials as swatches" [shown_names] {skin grass}
check_eq "with their indexes" [shown_texts index] {0 1}
check_eq "the first is current" [marked_row] 0
check_eq "the status line names it" [status_material] { material "skin"}

click_row 1
check_eq "a click makes grass current" [dict get [host::material] name] grass
check_eq "and marks it" [marked_row] 1
check_eq "the status line follows" [status_material] { material "grass"}

# A preview in grass.
host::select #0
open_dialog
set before [object_count]
.kzel.frmrealtime.kzel_realtime invoke
settle
set hair [dict get [host::info "#$before"] lines]
check "the preview has strands" {$hair > 0}
check_eq "the preview is grass" [users] [list 6 [expr {1 + $hair}]]
set in_grass [dict get [host::window_view_colours 1] preview]
check "the view shows it in grass, as a preview" {$in_grass > 100}
# (A pixel or two where edges blend may come near skin's look.)
check "and not in skin" {[dict get [host::window_view_colours 0] preview] < $in_grass / 100}

# A new colour from the chooser; a cancelled chooser changes nothing.
proc ::host::palette_choose_colour {initial} { set ::chooser_initial $initial; return $::chosen }
set ::chosen ""
.palette.new invoke
check_eq "the chooser starts from the current colour" $::chooser_initial #4d994d
check_eq "cancelled: nothing added" [shown_names] {skin grass}
set ::chosen #4c9933
.palette.new invoke
update
check_eq "the colour is added at the end" [shown_names] {skin grass colour_4c9933}
check_eq "and is current" [marked_row] 2
check_eq "named in the status line" [status_material] { material "colour_4c9933"}
check_eq "its colour" [dict get [host::material] rgb] {0.29803923 0.6 0.2}
.palette.new invoke
update
check_eq "the same colour again is not added twice" [shown_names] {skin grass colour_4c9933}
check_eq "the preview made before keeps grass" [users] [list 6 [expr {1 + $hair}] 0]

set ::kzel(segments) 5
settle
set hair [dict get [host::info "#$before"] lines]
check_eq "the next preview is in the new colour" [users] [list 6 1 $hair]

click_row 0
click_row 2
.kzel.buttons.apply invoke
settle
check_eq "the apply is one object" [object_count] [expr {$before + 1}]
check_eq "in the current material" [users] [list 6 1 $hair]
.menubar.edit invoke 0
update
check_eq "undo takes the hair away" [users] {6 1 0}
check_eq "but keeps the material" [shown_names] {skin grass colour_4c9933}
check_eq "which stays current" [marked_row] 2

# File > Open: the new file's materials, and its first is current again.
set dir $::env(ZEL_TEST_OUTPUT)
host::material skin
host::save $dir/palette.ac
click_row 2
::host::window_try [list ::host::window_open $dir/palette.ac]
update
check_eq "the opened file's materials" [shown_names] {skin grass colour_4c9933}
check_eq "its first is current" [marked_row] 0
pass
