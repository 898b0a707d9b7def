# Apply in realtime mode keeps one undoable object with the preview's hair, releases the grab
# and leaves no preview; Edit > Undo zel removes it and Redo zel brings it back.
source [file join [file dirname [info script]] common.tcl]

host::select #0
open_dialog
set before [object_count]
.kzel.frmrealtime.kzel_realtime invoke
settle
set preview [host::info "#$before"]
.kzel.buttons.apply invoke
settle
check_eq "one object, no preview beside it" [object_count] [expr {$before + 1}]
check_eq "the apply is one undo step" [host::undo_names] {zel}
check_eq "the grab is released" [grab current] ""
check_eq "realtime is off" $::kzel_ui(realtime) 0
check_eq "the apply grew the preview's hair" [host::info "#$before"] $preview
check_eq "Edit names the step" [.menubar.edit entrycget 0 -label] "Undo zel"
check_eq "and offers it" [.menubar.edit entrycget 0 -state] normal
check "the status line counts the new object" {[string match "[expr {$before + 1}] objects,*" $::host::window_status]}

.menubar.edit invoke 0
update
check_eq "Undo removes it" [object_count] $before
check_eq "Redo is offered by name" [.menubar.edit entrycget 1 -label] "Redo zel"
check_eq "Undo is not" [.menubar.edit entrycget 0 -state] disabled
.menubar.edit invoke 1
update
check_eq "Redo brings it back" [object_count] [expr {$before + 1}]
pass
