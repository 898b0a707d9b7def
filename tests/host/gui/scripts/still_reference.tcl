# The reference for still_frames.tcl: a fresh window on one thread draws the view that
# ZEL_STILL_VIEW names (azimuth, elevation) into the picture it names.
source [file join [file dirname [info script]] common.tcl]

lassign $::env(ZEL_STILL_VIEW) azimuth elevation picture
update
host::view_size 480 360
host::view_set $azimuth $elevation
update
after 400
update
check "the frame is whole" {![host::view_moving]}
::host::view_image write $picture -format png
pass
