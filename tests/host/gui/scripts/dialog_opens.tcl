# The Tools item opens the dialog with every parameter at zel grow's defaults; a second use
# raises the same dialog; values persist after Close; Help shows the plug-in's texts.
source [file join [file dirname [info script]] common.tcl]

check_eq "the Tools item" [.menubar.tools entrycget 0 -label] "Zel..."
open_dialog

foreach {name value} {density 1600 placement 100 segments 3 length 0.5 rlength 0 thickness 0.01
                      rthickness 0 sides 1 rotate 1 direction 20 gravityx 0 gravityy 20 gravityz 0
                      maximum 100000 depth 0.01 seed 0 duplicates 1} {
    check_eq "default of $name" $::kzel($name) $value
}
check_eq "a final apply's arguments" [kzel_arguments 0] \
    {1600 100 3 0.5 0 0.01 0 1 1 20 0 20 0 100000 0.01 0 0 0 1}
foreach {group title names} [kzel_groups] {
    check "group $group" {[winfo exists .kzel.groups.$group]}
    foreach name $names { check "control for $name" {[winfo exists .kzel.groups.$group.$name]} }
}
check_eq "the realtime switch" [winfo class .kzel.frmrealtime.kzel_realtime] Checkbutton
check_eq "realtime starts off" $::kzel_ui(realtime) 0

set ::kzel(length) 0.75
.menubar.tools invoke "Zel..."
update
check_eq "one dialog after a second use" [llength [lsearch -all -glob [winfo children .] .kzel*]] 1
.kzel.buttons.close invoke
update
check "Close takes the dialog away" {![winfo exists .kzel]}
open_dialog
check_eq "a value persists between openings" $::kzel(length) 0.75
check_eq "its entry shows it" [.kzel.groups.shape.length get] 0.75

.menubar.help invoke 0
check "Help shows the plug-in's title" {[string match "Zel - version*" [lindex $::test_messages end]]}
.menubar.help invoke 1
check "Help shows the plug-in's description" {[string match "*selected surfaces*" [lindex $::test_messages end]]}
.menubar.help invoke "Mouse and Keys..."
update
check "Mouse and Keys is a window of its own" {[winfo exists .help_keys] && [winfo ismapped .help_keys]}
set table {}
foreach section [.help_keys.table children {}] {
    foreach row [.help_keys.table children $section] {
        lappend table [list [.help_keys.table item $row -text] [lindex [.help_keys.table item $row -values] 0]]
    }
}
check "with a table of actions and keys" {[llength $table] > 15 && [lsearch -exact $table {{Fit the selection} F}] >= 0}
check "in the user's words, not the command line's" {![string match "*zel render*" $table] && ![string match "*--*" $table]}
check_eq "the window's messages are left alone" [llength [lsearch -all $::test_messages *Drag*]] 0
key <Escape> .help_keys
check "Escape closes it" {![winfo exists .help_keys]}
pass
