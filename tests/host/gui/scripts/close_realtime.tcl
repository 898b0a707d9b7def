# Close (or the window manager's close) in realtime mode leaves no preview object and no grab.
source [file join [file dirname [info script]] common.tcl]

host::select #0
open_dialog
set before [object_count]
.kzel.frmrealtime.kzel_realtime invoke
settle
check_eq "a preview object" [object_count] [expr {$before + 1}]
.kzel.buttons.close invoke
update
check "the dialog is gone" {![winfo exists .kzel]}
check_eq "and so is the preview" [object_count] $before
check_eq "and the grab" [grab current] ""

open_dialog
check_eq "realtime is off when the dialog comes back" $::kzel_ui(realtime) 0
.kzel.frmrealtime.kzel_realtime invoke
settle
check_eq "a preview object again" [object_count] [expr {$before + 1}]
uplevel #0 [wm protocol .kzel WM_DELETE_WINDOW]
update
check_eq "the window manager's close removes it too" [object_count] $before
check_eq "no undo step was made" [host::undo_names] {}
pass
