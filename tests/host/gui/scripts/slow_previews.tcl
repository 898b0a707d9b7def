# Previews that take long. The keys a user types during a run wait in the event queue until it is
# over, and then give one more preview with the values as typed, not one per keystroke. In a host
# that lets events through during a run, a preview asked for meanwhile waits for the run instead
# of running inside it, and so do Apply and Close. After a preview that took the busy delay, the
# next one shows the busy feedback at once.
source [file join [file dirname [info script]] common.tcl]

# Every kzel_go call, with its arguments and how many calls were running when it began; and
# what a test has the next run do before it returns (as if it took that long).
set ::calls {}
set ::depth 0
set ::during_run {}
rename ::kzel_go ::test_real_kzel_go
proc ::kzel_go {args} {
    lappend ::calls [list [expr {[lindex $args 16] eq "0" ? "apply" : "preview"}] $::depth $args]
    incr ::depth
    uplevel #0 [linsert $args 0 ::test_real_kzel_go]
    set script $::during_run
    set ::during_run {}
    uplevel #0 $script
    incr ::depth -1
}
proc kinds {} {
    set kinds {}
    foreach call $::calls { lappend kinds [lindex $call 0] }
    return $kinds
}
proc nested_calls {} {
    set nested 0
    foreach call $::calls { if {[lindex $call 1] > 0} { incr nested } }
    return $nested
}
proc length_of_last_call {} { return [lindex [lindex $::calls end] 2 3] }

# Keys typed into the length field, as the window receives them.
proc type_length {keys} {
    set entry .kzel.groups.shape.length
    focus -force $entry
    $entry icursor end
    foreach key $keys { event generate $entry <KeyPress> -keysym $key -when tail }
}

host::select #0
open_dialog
.kzel.frmrealtime.kzel_realtime invoke
settle
check_eq "switching on makes one preview" [kinds] preview

# Seven keys during one run: 0.5 becomes 0.45.
set ::calls {}
set ::kzel(length) 0.5
set ::during_run {type_length {BackSpace BackSpace BackSpace 0 period 4 5}}
settle
check_eq "the run and one preview for the keys typed during it" [kinds] {preview preview}
check_eq "with the value as typed" [length_of_last_call] 0.45
check_eq "the field shows it" [.kzel.groups.shape.length get] 0.45

# A host that lets events through during a run: the keys reach the dialog while the run is on,
# and with no delay the preview they schedule comes due at once.
set ::kzel_ui(delay) 0
set ::calls {}
set ::kzel(length) 0.5
set ::during_run {type_length {BackSpace 4}; update}
settle
check_eq "no run inside a run" [nested_calls] 0
check_eq "one preview after the run" [kinds] {preview preview}
check_eq "with the value as typed" [length_of_last_call] 0.4

# Apply during a run waits for it, and then applies once.
set ::calls {}
set ::kzel(length) 0.5
set ::during_run {.kzel.buttons.apply invoke; update}
settle
check_eq "the apply after the run" [kinds] {preview apply}
check_eq "not inside it" [nested_calls] 0
check_eq "realtime is off after the apply" $::kzel_ui(realtime) 0
check_eq "the dialog no longer holds the grab" [grab current] ""

# Close during a run: the dialog goes once the run is over, with realtime off and no preview left.
set objects [host::object_count]
.kzel.frmrealtime.kzel_realtime invoke
settle
check_eq "a preview again" [host::object_count] [expr {$objects + 1}]
set ::calls {}
set ::kzel(length) 0.55
set ::during_run {.kzel.buttons.close invoke; update}
settle
check_eq "the dialog is closed" [winfo exists .kzel] 0
check_eq "no run inside a run" [nested_calls] 0
check_eq "and no preview is left" [host::object_count] $objects

# After a slow preview the next one is shown as busy at once, before the plug-in deletes the old
# preview (the progress ticks come later in a run, after that delete).
rename ::host::window_busy_show ::host::test_busy_show
proc ::host::window_busy_show {line} {
    ::host::test_busy_show $line
    lappend ::seen [host::object_count]
}
open_dialog
set ::kzel_ui(delay) 250
.kzel.frmrealtime.kzel_realtime invoke
settle
host::window_busy_delay 0.000001
set ::kzel(length) 0.6
settle
set ::seen {}
set ::kzel(length) 0.65
settle
check "the preview after a slow one was shown busy" {[llength $::seen] >= 1}
check_eq "at once, while the old preview was still there" [lindex $::seen 0] [expr {$objects + 1}]
check_eq "nothing is busy after it" [tk busy current] {}
host::window_busy_delay 0.5
pass
