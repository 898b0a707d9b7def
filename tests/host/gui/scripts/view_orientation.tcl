# Where am I: the orientation widget turns the view to the side clicked, the wheel zooms to the
# pointer, the ground grid's spacing follows the zoom in powers of ten, G hides the grid and the
# axes, and a fitted scene fills most of the view.
source [file join [file dirname [info script]] common.tcl]

wm geometry . 800x600+0+0
update

# The widget: each end named by the view it turns to; clicked, the view looks from that side.
# view | azimuth elevation
set rows {
    front  {0.0 0.0}
    right  {90.0 0.0}
    top    {0.0 90.0}
    back   {180.0 0.0}
    left   {-90.0 0.0}
    bottom {0.0 -90.0}
}
foreach {view angles} $rows {
    # From iso all six ends are apart; the click goes to the end's middle.
    key <Key-0>
    set end [::host::window_orientation_end $view]
    check "the widget has an end for $view" {[llength $end] == 2}
    click $end
    check_eq "a click on the widget's $view end" [host::view_angles] $angles
    check "says so" {[string match "Looking from the $view" $::host::window_note]}
    check "and selects nothing" {[string match "*, 0 selected;*" $::host::window_status]}
}
# Seen from the front, x points right and y up: the widget follows the view.
key <Key-1>
lassign [::host::window_orientation_end right] rx ry
lassign [::host::window_orientation_end top] tx ty
lassign [::host::window_orientation_end left] lx ly
check "from the front, +x is right of -x" {$rx > $lx + 40 && abs($ry - $ly) <= 1}
check "and +y above" {$ty < $ry - 20}

# The wheel: what is under the pointer stays there.
key <Key-0>
set under [project 0.5 0.5 0.5]
set zoom [host::view_zoom_factor]
event generate .view <Button-4> -x [lindex $under 0] -y [lindex $under 1]
update
check "the wheel zooms in" {[host::view_zoom_factor] > $zoom}
lassign [host::view_project 0.5 0.5 0.5] x y
check "towards the pointer: the head's corner under it stays under it ($x $y, was $under)" \
    {abs($x - [lindex $under 0]) <= 1.5 && abs($y - [lindex $under 1]) <= 1.5}

# The grid: ten times nearer, lines ten times finer; its spacing is shown in the view.
key <Home>
update
set step [host::view_grid_step]
check "a grid is drawn" {$step > 0}
host::view_zoom 10
update
check_eq "ten times the zoom, a tenth of the spacing" [host::view_grid_step] [expr {$step / 10}]
check_eq "the view names the spacing" [.view itemcget grid_note -text] "Grid: [host::view_grid_step] units"
key <g>
check_eq "G hides the grid" [host::view_grid_step] 0.0
check_eq "and its note" [.view find withtag grid_note] {}
key <g>
check "G shows it again" {[host::view_grid_step] > 0}

# Home: the scene fills most of the view; its corners stay inside.
key <Home>
update
set xs {}
set ys {}
foreach x {-2 2} { foreach y {-1 0.5} { foreach z {-2 2} {
    lassign [host::view_project $x $y $z] px py
    lappend xs $px
    lappend ys $py
} } }
set xs [lsort -real $xs]
set ys [lsort -real $ys]
set wide [expr {([lindex $xs end] - [lindex $xs 0]) / [winfo width .view]}]
set high [expr {([lindex $ys end] - [lindex $ys 0]) / [winfo height .view]}]
check "Home fills most of the view ($wide x $high)" {max($wide, $high) > 0.85 && max($wide, $high) <= 1}
pass
