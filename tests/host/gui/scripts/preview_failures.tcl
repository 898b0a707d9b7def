# Values that a realtime preview cannot use reach the user in the window, never as one message
# box per keystroke: the dialog's line for a value that is not a number yet, the status bar for
# what the plug-in refuses (printed on standard output as well, which the test program checks),
# and a mark over the view while it shows a preview of older values.
source [file join [file dirname [info script]] common.tcl]

host::select #0
open_dialog
.kzel.frmrealtime.kzel_realtime invoke
settle
check "a preview" {[string match "Preview: * in *" $::host::window_note]}
set preview [host::objects]

# Not a number: no run, the dialog says which value waits, the old preview stays.
set ::kzel(density) abc
settle
check_eq "the dialog's line names the value" $::kzel_ui(note) \
    "Density (strands per square unit): not a number; the preview waits."
check_eq "the old preview stays" [host::objects] $preview
check_eq "no message box" $::test_messages {}

# A number the plug-in refuses: the preview goes, the status bar says why, no box.
set ::kzel(density) 1e9
settle
check_eq "the dialog's line is clear again" $::kzel_ui(note) ""
check_eq "the status bar has the plug-in's reason" $::host::window_note \
    "Preview failed: zel : too many strands per unit specified"
check_eq "in the colour of an error" [.status.note cget -foreground] #b00020
check_eq "the refused run left no preview" [llength [host::objects]] 2
check_eq "still no message box" $::test_messages {}
check "and no mark: nothing old is shown" {![winfo ismapped .view_mark]}

set ::kzel(density) 1600
settle
check "a good value previews again" {[string match "Preview: * in *" $::host::window_note]}
check_eq "with its object" [llength [host::objects]] 3

# An argument the plug-in cannot read (its message dialog) keeps the previous preview: the
# view is marked out of date, and the message goes to the status bar, not to a box.
set arguments [kzel_arguments 1]
kzel_go {*}[lreplace $arguments 0 0 "x1600"]
update
check_eq "the reading message in the status bar" $::host::window_note \
    "Preview failed: Error parsing strands per unit (x1600)"
check "the view carries the mark" {[winfo ismapped .view_mark]}
check "that says so" {[string match "Preview out of date*" [.view_mark cget -text]]}
check_eq "no message box for it either" $::test_messages {}
set ::kzel(length) 0.6
settle
check "the next good preview takes the mark away" {![winfo ismapped .view_mark]}

# Realtime off: the preview goes, and so does its note.
.kzel.frmrealtime.kzel_realtime invoke
settle
check_eq "the preview is removed" [llength [host::objects]] 2
check_eq "the note says so" $::host::window_note "Realtime preview off; the preview was removed."

# A final apply keeps its message box, and with nothing selected it says how to select.
host::select none
.kzel.buttons.apply invoke
settle
check_eq "one box" [llength $::test_messages] 1
check "with the plug-in's text" {[string match "zel : no whole surfaces were selected.*" [lindex $::test_messages 0]]}
check "and how to select" {[string match "*click one in the view*Select > All, Ctrl+A*" [lindex $::test_messages 0]]}
check "the status bar too" {[string match "Nothing is selected. Select the surfaces*" $::host::window_note]}
check_eq "the plug-in's own record of it is unchanged" [lindex [host::messages] end] \
    "zel : no whole surfaces were selected."

# Realtime with nothing selected switches itself off: the status bar says why.
.kzel.frmrealtime.kzel_realtime invoke
settle
check_eq "realtime is off again" $::kzel_ui(realtime) 0
check "the note points to the selection" {[string match "Realtime preview needs a selection. *" $::host::window_note]}
pass
