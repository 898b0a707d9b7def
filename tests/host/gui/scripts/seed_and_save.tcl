# The seed: a realtime session never runs with an untyped 0; a typed 0 stays; New seed gives a
# non-zero one. Save settings reaches the plug-in and puts the block in the applied object.
source [file join [file dirname [info script]] common.tcl]

host::select #0
open_dialog
check_eq "the seed starts at 0" $::kzel(seed) 0
.kzel.frmrealtime.kzel_realtime invoke
settle
set chosen $::kzel(seed)
check "realtime picks a seed" {[string is integer -strict $chosen] && $chosen != 0}
check_eq "the entry shows it" [.kzel.groups.seed.seed get] $chosen
.kzel.buttons.close invoke
update

open_dialog
check_eq "the seed persists" $::kzel(seed) $chosen
.kzel.groups.seed.seed delete 0 end
.kzel.groups.seed.seed insert 0 0
.kzel.frmrealtime.kzel_realtime invoke
settle
check_eq "a typed 0 is kept" $::kzel(seed) 0
.kzel.groups.seed.newseed invoke
settle
check "New seed gives a non-zero seed" {$::kzel(seed) != 0}
.kzel.buttons.close invoke
update

set before [object_count]
open_dialog
.kzel.frmrealtime.save invoke
.kzel.buttons.apply invoke
settle
check "the applied object carries the settings" {[string match "// Zel settings*" [host::data "#$before"]]}
.kzel.frmrealtime.save invoke
.kzel.buttons.apply invoke
settle
check "with the switch off the next one does not" {[catch {host::data "#[expr {$before + 1}]"}]}
pass
