# The outliner: the object tree with kinds and counts, hair marked; a click on an object
# selects what the Select menu selects for it; the Shown column hides and shows an object.
source [file join [file dirname [info script]] common.tcl]

# Room for the dialog beside the window, so that the outliner stays.
wm geometry . 900x600+0+0
update
set t .outliner.tree
# A user's click on an object's row, in a column (#0 the name, #3 Shown).
proc click_item {item {column #0}} {
    $::t see $item
    update
    lassign [$::t bbox $item $column] x y w h
    event generate $::t <ButtonPress-1> -x [expr {$x + $w / 2}] -y [expr {$y + $h / 2}]
    event generate $::t <ButtonRelease-1> -x [expr {$x + $w / 2}] -y [expr {$y + $h / 2}]
    update
}
proc menu_select {label} {
    uplevel #0 [.menubar.select cget -postcommand]
    .menubar.select invoke $label
    update
}
# What is selected: the status bar's count and each object's share.
proc selection {} {
    set out [lindex [split $::host::window_status ";"] 0]
    foreach row [host::window_outline] { lappend out [dict get $row selected] }
    return $out
}

check_eq "the objects, named, with kinds and counts" \
    [lmap item [$t children {}] {list [$t item $item -text] {*}[$t item $item -values]}] \
    {{head poly 6 yes} {ground poly 1 yes}}

# A click selects what the Select menu selects.
foreach {item label} {obj0 head obj1 ground} {
    menu_select None
    menu_select $label
    set by_menu [selection]
    menu_select None
    click_item $item
    check_eq "a click on $label selects what Select > $label does" [selection] $by_menu
    check_eq "the row shows it" [$t selection] $item
    check "and the note names it" {[string match "Selected * of $label" $::host::window_note]}
}

# Hair is marked, and so is a preview.
host::select #0
open_dialog
.kzel.buttons.apply invoke
settle
check_eq "applied hair is marked as hair" [lindex [$t item obj2 -values] 0] hair
check "in its own colour" {"hair" in [$t item obj2 -tags]}
.kzel.frmrealtime.kzel_realtime invoke
settle
check_eq "the preview is marked as one" [lindex [$t item obj3 -values] 0] preview
.kzel.buttons.close invoke
update
check_eq "and leaves with it" [llength [$t children {}]] 3

# Shown: hiding the ground takes it out of the view and drops its selection.
host::select ground
update
set before [host::window_view_colours]
click_item obj1 #3
check_eq "a click in Shown hides the ground" [dict get [lindex [host::window_outline] 1] hidden] 1
check_eq "the column says so" [lindex [$t item obj1 -values] 2] no
check "its selection went with it" {[string match "*, 0 selected" [lindex [split $::host::window_status ";"] 0]]}
check "the view no longer shows it" {[host::window_view_colours] ne $before}
check "the scene counts as changed" {[host::window_modified]}
click_item obj1 #3
check_eq "a second click shows it again" [dict get [lindex [host::window_outline] 1] hidden] 0

# View > Outliner (O) hides the panel and brings it back.
key <o>
check "O hides the outliner" {![winfo ismapped .outliner]}
key <o>
check "and shows it" {[winfo ismapped .outliner]}
pass
