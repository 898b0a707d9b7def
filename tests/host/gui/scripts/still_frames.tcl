# The still frame of the view after drags, an open and applies, drawn by several OpenGL
# contexts (line hair of more than 200,000 segments), is the frame that a fresh window on one
# thread draws for the same view of the same scene: nothing of an earlier camera, scene or
# frame stays in the contexts.
source [file join [file dirname [info script]] common.tcl]

set dir $::env(ZEL_TEST_OUTPUT)
set zel [file join [pwd] zel]
set tile [file normalize [file join [file dirname [info script]] .. .. .. .. examples groundtile.ac]]
set threads [expr {[info exists ::env(ZEL_THREADS)] ? $::env(ZEL_THREADS) : "all"}]

proc grow {density length} {
    host::select all
    open_dialog
    set ::kzel(density) $density
    set ::kzel(length) $length
    set ::kzel(maximum) 1000000
    .kzel.buttons.apply invoke
    settle
    .kzel.buttons.close invoke
    update
}

# Past the moment after which a moved view is drawn whole.
proc still {} {
    after 400
    update
}

grow 5000 0.5
still
drag 1 {300 300} {420 340}
still
host::window_open $tile
update
grow 25000 1.5
drag 1 {300 300} {200 360}
still
drag 1 {250 250} {320 200}
still

# The same view in both windows: the angles the drags left, fitted afresh, at one size.
host::select none
host::view_size 480 360
lassign [host::view_angles] azimuth elevation
host::view_set $azimuth $elevation
still
check "the frame is whole" {![host::view_moving]}
set frame [file join $dir still_frame_$threads.png]
set reference [file join $dir still_frame_reference_$threads.png]
set saved [file join $dir still_frames_$threads.ac]
::host::view_image write $frame -format png
host::window_save_file $saved
set ::env(ZEL_STILL_VIEW) [list $azimuth $elevation $reference]
exec $zel --threads 1 gui $saved --script [file join [file dirname [info script]] still_reference.tcl]

set pixels [expr {[image width ::host::view_image] * [image height ::host::view_image]}]
set differ [differing_pixels $frame $reference]
puts "still frame on $threads threads: $differ of $pixels pixels differ from one thread's"
check "the still frame is one thread's frame ($differ of $pixels pixels differ)" {$differ <= $pixels / 1000}
file delete $saved
pass
