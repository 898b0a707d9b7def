# File > Render Picture draws what `zel render` draws from the same side: the scene's own
# colours, never the selection's or the hair's. The view keeps its zoom when an apply makes
# the scene larger; pan follows the pointer; fit selection centres the selection.
source [file join [file dirname [info script]] common.tcl]

set dir $::env(ZEL_TEST_OUTPUT)
set model [file join $dir view_and_picture.ac]
set zel [file join [pwd] zel]

proc window_picture {name} {
    set path [file join $::dir $name.png]
    file delete $path
    host::window_render $path 240 180
    return $path
}

proc zel_render {name args} {
    set path [file join $::dir $name-zel.png]
    file delete $path
    exec $::zel render $::model -o $path --size 240x180 {*}$args
    return $path
}

# The hair and the selection, as the window draws them, and the file that zel render reads.
host::select #0
open_dialog
.kzel.buttons.apply invoke
settle
.kzel.buttons.close invoke
host::select all
update
check "the view shows the selection in its colour" {[dict get [host::window_view_colours] selected] > 100}
host::window_save_file $model

# From where zel render stands (zoom 1; the named views fill the view more).
host::view_set 45 30 1
check_eq "Render Picture draws what zel render draws" \
    [differing_pixels [window_picture iso] [zel_render iso]] 0
host::view_set 0 0 1
check_eq "from the front too" [differing_pixels [window_picture front] [zel_render front --view front]] 0

# The zoom after an apply.
key <Key-0>
host::view_zoom 2
update
set zoom [host::view_zoom_factor]
set point [project 2 -1 2]
host::select #0
open_dialog
set ::kzel(length) 1.5
.kzel.buttons.apply invoke
settle
.kzel.buttons.close invoke
check_eq "an apply keeps the zoom" [host::view_zoom_factor] $zoom
check_eq "and where the scene shows" [project 2 -1 2] $point

# Pan: the point looked at follows the pointer.
key <Home>
set centre [project 0 0 0]
drag 1 {300 300} {360 280} 1
lassign [project 0 0 0] x y
check "Shift+drag moves the scene with the pointer" \
    {abs($x - [lindex $centre 0] - 60) <= 1 && abs($y - [lindex $centre 1] + 20) <= 1}
drag 2 {360 280} {300 300}
lassign [project 0 0 0] x y
check "and a middle drag moves it back" {abs($x - [lindex $centre 0]) <= 1 && abs($y - [lindex $centre 1]) <= 1}

# Fit selection: the ground's face, off the centre of the scene.
host::select ground
key <f>
lassign [project 0 -1 0] x y
check "F puts the selection in the middle" \
    {abs($x - [winfo width .view] / 2.0) <= 1 && abs($y - [winfo height .view] / 2.0) <= 1}
host::select none
key <f>
check "with nothing selected F fits the scene and says so" \
    {[string match "Nothing is selected*" $::host::window_note]}
pass
