# What the window says reaches the status bar and Help > Messages: a texture that cannot be
# read (said on standard error too), the note of the open, with their times. The status bar
# shows a note's first line whole when it fits and cuts it with an ellipsis when not; the
# Messages window keeps every text whole.
source [file join [file dirname [info script]] common.tcl]

set dir $::env(ZEL_TEST_OUTPUT)
set model [file join $dir missing_texture.ac]
write_textured_panel $model no_such_picture.png
set ::host::window_messages {}
host::window_open $model
update

check "the status bar names the texture ($::host::window_note)" {[string match "*no_such_picture.png*" $::host::window_note]}
check_eq "as a warning" $::host::window_note_kind warning
set said {}
foreach m $::host::window_messages {
    lassign $m time kind text
    check "a time to each message ($time)" {[regexp {^\d\d:\d\d:\d\d$} $time]}
    lappend said "$kind: $text"
}
check "the open is in the list ($said)" {[lsearch -glob $said "info: Opened $model in *"] >= 0}
check "the texture's warning too" {[lsearch -glob $said "warning: *no_such_picture.png*"] >= 0}

.menubar.help invoke "Messages..."
update
check "Help > Messages opens the list" {[winfo exists .messages]}
set listed [.messages.list.text get 1.0 end]
check "which has the warning ($listed)" {[string match "*no_such_picture.png*" $listed]}
check "and the open" {[string match "*Opened $model*" $listed]}
::host::window_set_note "A later note" info
update
check "the open list follows" {[string match "*A later note*" [.messages.list.text get 1.0 end]]}
destroy .messages

# The status bar: short notes whole, long ones cut with an ellipsis, later lines marked.
::host::window_set_note "Saved a file" info
update
check_eq "a short note shows whole" $::host::window_note_shown "Saved a file"
set long "Applied: hair with [string repeat {2,408,704 vertices, 602,176 surfaces, } 30]in 2.5 s"
::host::window_set_note $long info
update
check_eq "a long note is kept whole" $::host::window_note $long
set shown $::host::window_note_shown
check "it shows cut with an ellipsis ($shown)" {[string index $shown end] eq "\u2026" && [string length $shown] < [string length $long]}
check "from its start" {[string first [string range $shown 0 end-1] $long] == 0}
check "fitting the bar" {[font measure TkDefaultFont $shown] <= [winfo width .status.note]}
::host::window_set_note "Preview failed: the value is too small\nEnter a larger one" error
update
check_eq "a note of two lines shows its first, marked" $::host::window_note_shown "Preview failed: the value is too small \u2026"
check_eq "the list has both lines" [lindex $::host::window_messages end 2] "Preview failed: the value is too small\nEnter a larger one"
pass
