# Shared by the window tests: checks that end the program with a message, waiting for the
# dialog's coalesced preview runs, and counting kzel_go calls.
#
# A failed check prints what differed and ends `zel gui` with status 1; a script that reaches
# `pass` ends it with 0.

# Messages that the host shows go here instead of a modal box, their kinds (info, warning,
# error: the box's icon) in ::test_message_kinds.
set ::test_messages {}
set ::test_message_kinds {}
proc ::host::message_box {text {kind info}} {
    lappend ::test_messages $text
    lappend ::test_message_kinds $kind
}

proc fail {text} {
    puts stderr "FAILED: $text"
    host::quit 1
    # Stop the rest of the script too.
    return -code error "test failed: $text"
}

proc check {what condition} {
    if {![uplevel 1 [list expr $condition]]} { fail "$what: ($condition) is false" }
}

# A check of window geometry: the X server answers a resize or a move with events that may
# arrive after one `update` on a loaded machine, so the condition gets a few seconds to hold.
proc check_soon {what condition} {
    set deadline [expr {[clock milliseconds] + 5000}]
    while {![uplevel 1 [list expr $condition]]} {
        if {[clock milliseconds] > $deadline} { fail "$what: ($condition) is false" }
        after 20
        update
    }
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

# Counts kzel_go calls by kind: ::runs(preview), ::runs(apply); the last call's arguments in
# ::test_last_go.
proc count_runs {} {
    array set ::runs {preview 0 apply 0}
    rename ::kzel_go ::test_real_kzel_go
    proc ::kzel_go {args} {
        set ::test_last_go $args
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


# Where a point of the scene shows in the view, in whole pixels.
proc project {x y z} {
    lassign [host::view_project $x $y $z] px py
    return [list [expr {int(floor($px))}] [expr {int(floor($py))}]]
}

# The mouse and keys as a user works them. STATE is an event state: 1 Shift, 4 Control.
proc click {point {state 0}} {
    lassign $point x y
    event generate .view <ButtonPress-1> -x $x -y $y -state $state
    event generate .view <ButtonRelease-1> -x $x -y $y -state [expr {$state | 256}]
    update
}

proc drag {button from to {state 0}} {
    lassign $from x0 y0
    lassign $to x1 y1
    set held [expr {$state | (128 << $button)}]
    event generate .view <ButtonPress-$button> -x $x0 -y $y0 -state $state
    foreach f {0.25 0.5 0.75 1.0} {
        set x [expr {int($x0 + ($x1 - $x0) * $f)}]
        set y [expr {int($y0 + ($y1 - $y0) * $f)}]
        event generate .view <Motion> -x $x -y $y -state $held
    }
    event generate .view <ButtonRelease-$button> -x $x1 -y $y1 -state $held
    update
}

proc key {sequence {window .view}} {
    focus -force $window
    event generate $window $sequence
    update
}

# The smallest rectangle of pixels around points, widened by `margin` pixels.
proc rectangle_around {points {margin 3}} {
    set xs {}
    set ys {}
    foreach p $points {
        lappend xs [lindex $p 0]
        lappend ys [lindex $p 1]
    }
    set xs [lsort -integer $xs]
    set ys [lsort -integer $ys]
    return [list [list [expr {[lindex $xs 0] - $margin}] [expr {[lindex $ys 0] - $margin}]] \
                 [list [expr {[lindex $xs end] + $margin}] [expr {[lindex $ys end] + $margin}]]]
}

# A model of one white panel from -1 to 1 facing the front view, with `texture` across it.
proc write_textured_panel {path texture} {
    set f [open $path w]
    puts $f "AC3Db
MATERIAL \"white\" rgb 1 1 1  amb 0.2 0.2 0.2  emis 0 0 0  spec 0 0 0  shi 1  trans 0
OBJECT world
kids 1
OBJECT poly
name \"panel\"
texture \"$texture\"
numvert 4
-1 -1 0
1 -1 0
1 1 0
-1 1 0
numsurf 1
SURF 0x00
mat 0
refs 4
0 0 0
1 1 0
2 1 1
3 0 1
kids 0"
    close $f
}

# How many pixels of two pictures of one size differ by more than a little in any colour.
proc differing_pixels {a b} {
    set one [image create photo -file $a]
    set two [image create photo -file $b]
    check_eq "the frames' sizes" [list [image width $one] [image height $one]] \
        [list [image width $two] [image height $two]]
    set n 0
    for {set y 0} {$y < [image height $one]} {incr y} {
        for {set x 0} {$x < [image width $one]} {incr x} {
            foreach p [$one get $x $y] q [$two get $x $y] {
                if {abs($p - $q) > 3} { incr n; break }
            }
        }
    }
    image delete $one $two
    return $n
}
