# The view draws through OpenGL (Mesa's llvmpipe on the X server's machine, no GPU needed), with
# the model's textures; while it turns it is drawn as moving, and whole again once it stops.
source [file join [file dirname [info script]] common.tcl]

set dir $::env(ZEL_TEST_OUTPUT)
update
check "OpenGL draws the view" {[string match "OpenGL: *" [host::view_renderer]]}

# A panel facing the front view, white, with a texture of a red top half and a blue bottom
# half, written by Tk beside the model.
set texture [image create photo -width 8 -height 8]
$texture put #dd0000 -to 0 0 8 4
$texture put #0000dd -to 0 4 8 8
$texture write [file join $dir halves.png] -format png
image delete $texture
set model [file join $dir textured_panel.ac]
write_textured_panel $model halves.png
host::window_open $model
host::view_set front
update

# Which half shows where: the photo of the view, at the panel's upper and lower middle.
proc colour_at {x y z} {
    lassign [project $x $y $z] px py
    return [::host::view_image get [expr {int($px)}] [expr {int($py)}]]
}
lassign [colour_at 0 0.5 0] r g b
check "the texture's top half shows at the top ($r $g $b)" {$r > 120 && $g < 40 && $b < 40}
lassign [colour_at 0 -0.5 0] r g b
check "its bottom half at the bottom ($r $g $b)" {$b > 120 && $r < 40 && $g < 40}

# A small scene is drawn whole while it turns; one larger than the limit is drawn as moving,
# and whole again a moment after the turn.
host::view_orbit 10 0
check "a small scene turns whole" {![host::view_moving]}
host::view_moving_limit 1
host::view_orbit 10 0
check "a large one turns as moving" {[host::view_moving]}
after 400
update
check "and is whole again after the turn" {![host::view_moving]}
host::view_moving_limit 300000
pass
