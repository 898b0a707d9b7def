# Values without typing: a drag on a field's label steps it (Shift: a tenth of a step), the spin
# arrows and Up and Down step it; with realtime on, each value the drag settles on gives one
# preview, and a burst of steps gives one. The seed's note says what its value does; gravity's
# says which way it pulls.
source [file join [file dirname [info script]] common.tcl]

host::select #0
count_runs
open_dialog
set g .kzel.groups

# A drag along a label: PIXELS to the right (negative: left), in a burst of motions.
proc drag_label {name group pixels {state 0}} {
    set label $::g.$group.l$name
    set x0 [expr {[winfo rootx $label] + 10}]
    set y [expr {[winfo rooty $label] + 5}]
    event generate $label <ButtonPress-1> -x 10 -y 5 -rootx $x0 -rooty $y -state $state
    foreach f {0.2 0.45 0.7 1.0} {
        set x [expr {$x0 + int(round($pixels * $f))}]
        event generate $label <B1-Motion> -x [expr {$x - $x0 + 10}] -y 5 -rootx $x -rooty $y \
            -state [expr {$state | 256}]
    }
    event generate $label <ButtonRelease-1> -x [expr {$x - $x0 + 10}] -y 5 -rootx $x -rooty $y \
        -state [expr {$state | 256}]
}

# Without realtime: the values step, nothing runs.
# what | action | parameter | value after
set rows {
    {"a drag right steps up, four pixels a step" {drag_label density roots 40} density 2600}
    {"a drag left steps down" {drag_label density roots -20} density 2100}
    {"Shift+drag steps a tenth" {drag_label length shape 20 1} length 0.55}
    {"a whole number field takes whole steps, Shift or not" {drag_label segments shape 8 1} segments 5}
    {"the spin arrow steps up" {$g.shape.segments invoke buttonup} segments 6}
    {"and down" {$g.shape.segments invoke buttondown} segments 5}
    {"Down in the field steps down" {key <Down> $g.look.thickness} thickness 0.005}
    {"steps stop at the lowest value" {key <Down> $g.look.thickness; key <Down> $g.look.thickness} thickness 0}
    {"a percentage too" {drag_label placement roots -400} placement 0}
    {"gravity goes below 0" {drag_label gravityy direction -12} gravityy -10}
    {"a value that is not a number is left as typed" {set ::kzel(depth) 0.0x; $g.shape.depth invoke buttonup} depth 0.0x}
}
foreach row $rows {
    lassign $row what action name value
    uplevel #0 $action
    update
    check_eq "$what: $name" $::kzel($name) $value
}
check_eq "no preview without realtime" $::runs(preview) 0
set ::kzel(depth) 0.01
set ::kzel(gravityy) 20
set ::kzel(density) 1600

# The seed's note, and gravity's.
check "the gravity note says which way" {[string match "*Y 20 bends strands down*" [$g.direction.hint cget -text]]}
check "seed 0: a new one every run" {[string match "0: a new seed every run*" $::kzel_ui(seed_note)]}
.kzel.frmrealtime.kzel_realtime invoke
settle
check "realtime chose a seed" {$::kzel(seed) != 0}
check "and the note says why" {[string match "Chosen for the realtime preview*" $::kzel_ui(seed_note)]}
set made $::runs(preview)

# With realtime: one preview per value the drag settles on.
drag_label length shape 12
settle
check_eq "a drag gives one preview for the value it settled on" $::runs(preview) [expr {$made + 1}]
check_eq "with that value" $::kzel(length) 0.85
check_eq "which the preview was made with" [lindex $::test_last_go 3] 0.85
drag_label length shape -4
settle
check_eq "the next drag one more" $::runs(preview) [expr {$made + 2}]
check_eq "with its value" [lindex $::test_last_go 3] 0.75
$g.shape.segments invoke buttonup
$g.shape.segments invoke buttonup
settle
check_eq "two quick arrow clicks give one preview" $::runs(preview) [expr {$made + 3}]
check_eq "of the value they came to" [lindex $::test_last_go 2] 7

# Back to a new seed each run: kept as typed by the realtime session.
$g.seed.eachrun invoke
settle
check_eq "New each run sets 0" $::kzel(seed) 0
check_eq "which the preview uses" [lindex $::test_last_go 17] 0
check "and the note says so" {[string match "0: a new seed every run*" $::kzel_ui(seed_note)]}
$g.seed.newseed invoke
check "New seed: the same hair each run" {[string match "The same seed*" $::kzel_ui(seed_note)]}
.kzel.buttons.close invoke
pass
