# The window's shortcuts over the dialog: under the realtime grab the view's keys, undo, redo
# and save work from the dialog as its arrows and wheel do; keys that edit a field stay with
# it; Save leaves the realtime preview out of the file and in the scene. With realtime off and
# the dialog focused, the shortcuts work there too.
source [file join [file dirname [info script]] common.tcl]

set dir $::env(ZEL_TEST_OUTPUT)
set saved [file join $dir dialog_keys.ac]
file delete $saved
host::window_save_file $saved

host::select #0
open_dialog
.kzel.buttons.apply invoke
settle
set applied [object_count]
.kzel.frmrealtime.kzel_realtime invoke
settle
check_eq "the dialog holds the grab" [grab current] .kzel
check_eq "a preview beside the applied hair" [object_count] [expr {$applied + 1}]

# The view's keys, with the focus off the fields (as after a press on the view).
key <Key-1> .kzel
check_eq "1 shows the front" [host::view_angles] [list 0.0 0.0]
key <Key-5> .kzel
check_eq "5 the top" [lindex [host::view_angles] 1] 90.0
host::view_fit scene
update
set fitted [host::view_zoom_factor]
host::view_zoom 3
key <Key-Home> .kzel
check_eq "Home fits the scene" [host::view_zoom_factor] $fitted
key <Key-0> .kzel
check_eq "0 the iso view" [host::view_angles] [list 45.0 30.0]

# In a field, a digit is typed and the view stays.
set density $::kzel(density)
.kzel.groups.roots.density icursor end
key <Key-1> .kzel.groups.roots.density
check_eq "the digit went into the field" $::kzel(density) ${density}1
check_eq "and the view stayed" [host::view_angles] [list 45.0 30.0]
set ::kzel(density) $density
settle

# Undo and redo from the field, under the grab: the applied hair goes and comes back.
key <Control-Key-z> .kzel.groups.roots.density
check_eq "Ctrl+Z undid the apply" [host::undo_names] {}
key <Control-Key-y> .kzel.groups.roots.density
check_eq "Ctrl+Y redid it" [host::undo_names] {zel}
settle
set objects [object_count]

# Save under the grab: the file has the applied hair and not the preview, which stays.
key <Control-Key-s> .kzel.groups.roots.density
check_eq "the preview stays in the scene" [object_count] $objects
check_eq "the grab too" [grab current] .kzel
check "the window counts as saved" {![host::window_modified]}
set f [open $saved]
set text [read $f]
close $f
# The world, and every object but the preview.
check_eq "the file has the objects without the preview" [regexp -all {\nOBJECT } $text] $objects

# Realtime off, the dialog focused: the window's shortcuts still work there.
.kzel.frmrealtime.kzel_realtime invoke
settle
check_eq "no grab with realtime off" [grab current] ""
key <Control-Key-z> .kzel.groups.roots.density
check_eq "Ctrl+Z undoes from the dialog" [host::undo_names] {}
key <Key-2> .kzel
check_eq "2 shows the back" [lindex [host::view_angles] 0] 180.0
pass
