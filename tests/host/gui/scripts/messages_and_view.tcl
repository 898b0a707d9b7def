# Messages reach ::host::message_box; the status line, the Select menu and the view follow the
# scene; the view turns and zooms; File > Render picture writes a PNG or says why not.
source [file join [file dirname [info script]] common.tcl]

check_eq "the status line" $::host::window_status "2 objects, 12 vertices, 7 surfaces, 0 selected; material \"skin\""
.menubar.select invoke "All"
update
check_eq "Select > All" $::host::window_status "2 objects, 12 vertices, 7 surfaces, 7 selected; material \"skin\""
check "selected surfaces show tinted in its colour" {[dict get [host::window_view_colours] selected] > 1000}
.menubar.select invoke "None"
uplevel #0 [.menubar.select cget -postcommand]
set entries {}
for {set i 3} {$i <= [.menubar.select index end]} {incr i} { lappend entries [.menubar.select entrycget $i -label] }
check_eq "Select lists the objects" $entries {head ground}
.menubar.select invoke "ground"
update
check_eq "Select > ground" $::host::window_status "2 objects, 12 vertices, 7 surfaces, 1 selected; material \"skin\""

open_dialog
set ::kzel(density) abc
.kzel.buttons.apply invoke
update
check_eq "the plug-in's message reaches the message box" [lindex $::test_messages end] \
    "Error parsing strands per unit (abc)"
check_eq "with the error icon" [lindex $::test_message_kinds end] error
check_eq "and nothing was made" [object_count] 2
set ::kzel(density) 1600
.kzel.buttons.close invoke

set paints [host::window_paint_count]
set front [host::window_view_colours]
host::view_orbit 40 25
host::view_zoom 2
update
check "turning and zooming repaint" {[host::window_paint_count] > $paints}
check "and change the picture" {[host::window_view_colours] ne $front}
check "the eye moved" {[lindex [host::view_angles] 0] != 45}

set dir $::env(ZEL_TEST_OUTPUT)
file delete $dir/view.png
::host::window_try [list ::host::window_render $dir/view.png 320 200]
check "File > Render picture writes the view" {[file size $dir/view.png] > 0}
::host::window_try [list ::host::window_render /nonexistent-zel-folder/view.png]
check "a failure says where and why" {[string match "cannot write /nonexistent-zel-folder/view.png*" [lindex $::test_messages end]]}
check_eq "as an error" [lindex $::test_message_kinds end] error

::host::window_try [list ::host::save $dir/saved.ac]
check "File > Save as writes the model" {[file size $dir/saved.ac] > 0}
::host::window_try [list ::host::window_open /nonexistent-zel-folder/m.ac]
check "a model that cannot be read is refused" {[string match "*nonexistent-zel-folder/m.ac*" [lindex $::test_messages end]]}
check_eq "and the scene stays" [host::objects] {head ground}
.menubar.select invoke "All"
::host::window_try [list ::host::window_open $dir/saved.ac]
check_eq "File > Open replaces the scene" $::host::window_status "2 objects, 12 vertices, 7 surfaces, 0 selected; material \"skin\""
check_eq "and names the file" [wm title .] "Zel - saved.ac"
pass
