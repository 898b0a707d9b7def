# Realtime with a selection: the dialog holds the grab; each change makes one preview run whose
# object replaces the last; a burst of changes gives one run; half-typed values give none.
source [file join [file dirname [info script]] common.tcl]

host::select #0
count_runs
open_dialog
set before [object_count]
.kzel.frmrealtime.kzel_realtime invoke
settle
check_eq "realtime stays on" $::kzel_ui(realtime) 1
check_eq "the dialog holds the grab" [grab current] .kzel
check "the session's seed is not 0" {$::kzel(seed) != 0}
check_eq "switching on makes one preview" $::runs(preview) 1
check_eq "one preview object" [object_count] [expr {$before + 1}]
set hair "#$before"
set three [dict get [host::info $hair] vertices]
check "the preview has strands" {$three > 0}
check_eq "a preview is no undo step" [.menubar.edit entrycget 0 -label] "Undo"
check "the view shows the hair in the preview's light look" {[dict get [host::window_view_colours] preview] > 100}

set ::kzel(segments) 5
settle
check_eq "one change, one run" $::runs(preview) 2
check_eq "the new preview replaced the old" [object_count] [expr {$before + 1}]
check_eq "with five segments instead of three" [dict get [host::info $hair] vertices] [expr {$three / 4 * 6}]

set ::kzel(length) 0.4
set ::kzel(rlength) 10
set ::kzel(direction) 30
settle
check_eq "a burst of changes, one run" $::runs(preview) 3
check_eq "still one preview object" [object_count] [expr {$before + 1}]

set ::kzel(length) ""
settle
set ::kzel(length) "-"
settle
check_eq "half-typed values make no run" $::runs(preview) 3
check_eq "and no message" $::test_messages {}
set ::kzel(length) 0.5
settle
check_eq "a readable value runs again" $::runs(preview) 4
check_eq "no undo step after all this" [host::undo_names] {}
pass
