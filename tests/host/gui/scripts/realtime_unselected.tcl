# Realtime on with nothing selected: the plug-in switches it straight back off, no grab, no run.
source [file join [file dirname [info script]] common.tcl]

host::select none
count_runs
open_dialog
set before [object_count]
host::clear_sent
.kzel.frmrealtime.kzel_realtime invoke
settle
check_eq "realtime switched itself off" $::kzel_ui(realtime) 0
check "no grab was sent" {[lsearch -exact [host::sent] "grab .kzel"] < 0}
check "the plug-in toggled the switch back" {[lsearch -exact [host::sent] ".kzel.frmrealtime.kzel_realtime invoke"] >= 0}
check_eq "nothing holds the grab" [grab current] ""
check_eq "no preview run" $::runs(preview) 0
check_eq "no preview object" [object_count] $before
check_eq "no message" $::test_messages {}
pass
