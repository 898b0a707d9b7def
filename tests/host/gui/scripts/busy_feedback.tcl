# Busy feedback: an apply shows a busy cursor over the window and the dialog and a progress
# line at once; a preview run does so once it has lasted the delay (set here to far more than a
# run takes, then to 0: its first progress tick); afterwards the cursor is back and the status
# bar says what was done.
source [file join [file dirname [info script]] common.tcl]

# What the window shows in the middle of the work, each time it puts the busy state on the
# screen.
rename ::host::window_busy_show ::host::test_busy_show
proc ::host::window_busy_show {line} {
    ::host::test_busy_show $line
    lappend ::seen [list [lsort [tk busy current]] $::host::window_note [.status.note cget -foreground]]
}
proc look_during_work {} { set ::seen {} }

host::select #0
open_dialog
look_during_work
.kzel.buttons.apply invoke
settle
check_eq "the apply was seen busy once" [llength $::seen] 1
lassign [lindex $::seen 0] busy line colour
check_eq "over the window and the dialog" $busy {. .kzel}
check "with a progress line" {[string match "Growing hair..." $line]}
check_eq "in the busy colour" $colour #1a4f8a
check_eq "afterwards nothing is busy" [tk busy current] {}
check "and the note says what was made" {[string match "Applied: hair with * vertices, * surfaces in * s" $::host::window_note]}

# A preview shows nothing before the delay: one far longer than any run here.
host::window_busy_delay 1000
.kzel.frmrealtime.kzel_realtime invoke
look_during_work
settle
check_eq "a preview shorter than the delay is not shown as busy" $::seen {}

# The first preview of a session (later ones after a slow one are shown at once).
.kzel.frmrealtime.kzel_realtime invoke
settle
host::window_busy_delay 0
look_during_work
.kzel.frmrealtime.kzel_realtime invoke
settle
# (A redraw may be shown too at no delay; the preview's line is among what was shown.)
set lines {}
foreach s $::seen { lappend lines [lindex $s 1] }
check "with no delay the preview is shown as busy, with what it is doing" \
    {[lsearch -glob $lines "Growing the preview: *...*"] >= 0}
check_eq "nothing is busy after it" [tk busy current] {}
check "the note is the preview's" {[string match "Preview: * in *" $::host::window_note]}
host::window_busy_delay 0.5

# Saving and opening show it at once too.
set path [file join $::env(ZEL_TEST_OUTPUT) busy_feedback.ac]
.kzel.buttons.close invoke
look_during_work
host::window_save_file $path
check "saving was shown" {[string match "Saving busy_feedback.ac..." [lindex $::seen 0 1]]}
check_eq "then a note" $::host::window_note "Saved $path"
look_during_work
host::window_open $path
check "opening was shown" {[string match "Opening busy_feedback.ac..." [lindex $::seen 0 1]]}
pass
