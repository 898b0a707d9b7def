# The preview is unmistakable from applied hair: the same strands, grown with the same seed,
# show in other colours wherever they cover the same pixels; the status bar names the preview
# and its counts while it is there. Applied hair shows in its material's colour.
source [file join [file dirname [info script]] common.tcl]

wm geometry . 900x600+0+0
update
host::view_guides 0
host::select #0
# The view's pixels as a flat list of colours.
proc picture {} {
    update
    return [concat {*}[::host::view_image data]]
}
set bare [picture]

open_dialog
set ::kzel(seed) 4242
.kzel.buttons.apply invoke
settle
set applied [picture]
check_eq "no preview mark for applied hair" $::host::window_preview ""
key <Control-z>
.kzel.frmrealtime.kzel_realtime invoke
settle
check_eq "realtime is on" $::kzel_ui(realtime) 1
set preview [picture]
check "the status bar marks the preview with its counts" \
    {[string match "Preview (not applied): * vertices, * surfaces" $::host::window_preview]}

# Where the applied hair covers the bare scene, the preview must cover it too (the same
# strands) and look different.
set hair 0
set covered 0
set differ 0
set skin 0
foreach b $bare a $applied p $preview {
    if {$a eq $b} continue
    incr hair
    # Skin is 0.8 0.6 0.5: red above green above blue, however lit.
    scan $a "#%2x%2x%2x" r g bl
    if {$r > $g && $g > $bl} { incr skin }
    if {$p ne $b} { incr covered }
    if {$p ne $a} { incr differ }
}
check "the applied hair covers part of the view ($hair pixels)" {$hair > 2000}
check "in its material's colour, skin ($skin of $hair)" {$skin > 0.9 * $hair}
check "the preview covers the same pixels ($covered of $hair)" {$covered > 0.95 * $hair}
check "and shows them otherwise ($differ of $hair)" {$differ > 0.95 * $hair}
.kzel.buttons.close invoke
update
check_eq "the mark goes with the preview" $::host::window_preview ""
pass
