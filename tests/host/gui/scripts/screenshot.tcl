# A picture of the window with the dialog open and a realtime preview, for people to look at.
source [file join [file dirname [info script]] common.tcl]

wm geometry . 900x640+0+0
host::select #0
open_dialog
update
wm geometry .kzel +[expr {[winfo rootx .] + [winfo width .] + 8}]+0
.kzel.frmrealtime.kzel_realtime invoke
settle
after 300
update
set out [file join $::env(ZEL_SCREENSHOT_DIR) window_with_dialog.png]
file delete $out
exec $::env(ZEL_SCREENSHOT_TOOL) $out [expr {[winfo width .] + [winfo reqwidth .kzel] + 16}] \
    [expr {max([winfo height .], [winfo reqheight .kzel]) + 40}]
check "the screenshot was written" {[file exists $out] && [file size $out] > 1000}
.kzel.buttons.close invoke
pass
