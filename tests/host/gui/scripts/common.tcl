# Shared by the window tests: checks that end the program with a message, waiting for the
# dialog's coalesced preview runs, and counting kzel_go calls.
#
# A failed check prints what differed and ends `zel gui` with status 1; a script that reaches
# `pass` ends it with 0.

# Messages that the host shows go here instead of a modal box.
set ::test_messages {}
proc ::host::message_box {text} { lappend ::test_messages $text }

proc fail {text} {
    puts stderr "FAILED: $text"
    host::quit 1
    # Stop the rest of the script too.
    return -code error "test failed: $text"
}

proc check {what condition} {
    if {![uplevel 1 [list expr $condition]]} { fail "$what: ($condition) is false" }
}

proc check_eq {what actual expected} {
    if {$actual ne $expected} { fail "$what: got {$actual}, expected {$expected}" }
}

proc pass {} {
    puts "passed: [file tail [info script]]"
    host::quit 0
}

# Lets Tk run until no preview is scheduled and every idle callback (repaint) has run.
proc settle {} {
    update
    set deadline [expr {[clock milliseconds] + 20000}]
    while {[kzel_preview_pending]} {
        if {[clock milliseconds] > $deadline} { fail "a scheduled preview run never ran" }
        after 20
        update
    }
    update
}

# Counts kzel_go calls by kind: ::runs(preview), ::runs(apply).
proc count_runs {} {
    array set ::runs {preview 0 apply 0}
    rename ::kzel_go ::test_real_kzel_go
    proc ::kzel_go {args} {
        if {[lindex $args 16] eq "0"} { incr ::runs(apply) } else { incr ::runs(preview) }
        uplevel #0 [linsert $args 0 ::test_real_kzel_go]
    }
}

proc object_count {} { return [llength [host::objects]] }

# Opens the dialog the way a user does: the plug-in's Tools item.
proc open_dialog {} {
    .menubar.tools invoke "Zel..."
    update
    check "the Tools item opens the dialog" {[winfo exists .kzel]}
}

