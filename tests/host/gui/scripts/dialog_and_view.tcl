# The dialog opens beside the window and stays tied to it; Return applies and Escape closes.
# While realtime preview holds the dialog's grab, the view still turns and zooms: the wheel and
# the keys over the dialog, and drags over the view, which the grab hands to the dialog.
source [file join [file dirname [info script]] common.tcl]

wm geometry . 900x500+0+0
update
host::select #0
open_dialog
update
check_eq "the dialog is tied to the window" [wm transient .kzel] .
check_soon "it opens on the window's right" {[winfo rootx .kzel] >= [winfo rootx .] + [winfo width .]}
check_soon "level with its top" {abs([winfo rooty .kzel] - [winfo rooty .]) <= 1}
# It follows the window: a move, then a wider window (the right edge moves on).
set gap [expr {[winfo rootx .kzel] - [winfo rootx .] - [winfo width .]}]
wm geometry . +60+30
update
check_soon "the dialog follows a move" {[winfo rootx .kzel] - [winfo rootx .] - [winfo width .] == $gap &&
                                   abs([winfo rooty .kzel] - [winfo rooty .]) <= 1}
wm geometry . 940x500
update
check_soon "and a wider window" {[winfo rootx .kzel] - [winfo rootx .] - [winfo width .] == $gap}
wm geometry . 900x500+0+0
update

set before [object_count]
key <Return> .kzel.groups.roots.density
settle
check_eq "Return in a field applies" [object_count] [expr {$before + 1}]
key <Escape> .kzel.groups.roots.density
check "Escape closes" {![winfo exists .kzel]}

open_dialog
.kzel.frmrealtime.kzel_realtime invoke
settle
check_eq "realtime holds the grab" [grab current] .kzel
set entry .kzel.groups.shape.length
focus -force $entry
$entry icursor 1

proc angles {} { return [host::view_angles] }
set zoom [host::view_zoom_factor]
event generate $entry <Button-4>
check "the wheel over the dialog zooms the view" {[host::view_zoom_factor] > $zoom}
set zoom [host::view_zoom_factor]
key <Next> $entry
check "Page Down zooms out" {[host::view_zoom_factor] < $zoom}
set a [angles]
key <Up> $entry
check_eq "Up in a number field steps its value" $::kzel(length) 0.6
check_eq "and leaves the view" [angles] $a
key <Alt-Up> $entry
check "Alt+Up tilts the view" {[lindex [angles] 1] != [lindex $a 1]}
key <Down> $entry
check_eq "Down steps it back" $::kzel(length) 0.5
set a [angles]
key <Left> $entry
check_eq "Left in a field moves its cursor, not the view" [angles] $a
check_eq "the cursor moved" [$entry index insert] 0
key <Alt-Left> $entry
check "Alt+Left turns the view" {[lindex [angles] 0] != [lindex $a 0]}

# A drag over the view arrives at the dialog (the grab); screen points over the view.
set x [expr {[winfo rootx .view] + 200}]
set y [expr {[winfo rooty .view] + 200}]
set a [angles]
set selected [lindex [split $::host::window_status ","] 3]
event generate .kzel <ButtonPress-1> -rootx $x -rooty $y -x -5 -y -5
event generate .kzel <Motion> -rootx [expr {$x + 40}] -rooty [expr {$y + 10}] -x 35 -y 5 -state 256
event generate .kzel <ButtonRelease-1> -rootx [expr {$x + 40}] -rooty [expr {$y + 10}] -state 256
update
check "a drag over the view turns it while the dialog holds the grab" {[lindex [angles] 0] != [lindex $a 0]}
check_eq "and selects nothing" [lindex [split $::host::window_status ","] 3] $selected
check_eq "the grab stays" [grab current] .kzel
.kzel.buttons.close invoke
update

# A window too wide for the dialog beside it on this screen is made narrower, so that the
# dialog covers neither the view nor the palette.
wm geometry . [expr {[winfo screenwidth .] - 200}]x500+0+0
update
set top [winfo rooty .]
open_dialog
update
check_soon "no room: the window makes room ([winfo width .] wide)" {[winfo width .] >= 640}
check_soon "and the dialog is beside it, on the screen" {[winfo rootx .kzel] >= [winfo rootx .] + [winfo width .] &&
    [winfo rootx .kzel] + [winfo width .kzel] <= [winfo screenwidth .]}
check_soon "the view keeps room: the outliner is put away ([winfo width .view] wide)" \
    {[winfo width .view] >= 480 && ![winfo ismapped .outliner]}
check "the window stays where it was from the top" {abs([winfo rooty .] - $top) <= 1}
.kzel.buttons.close invoke
key <o>
wm geometry . 900x500+0+0
update

# Without the grab, the keys on the view.
set a [angles]
key <Right>
check "Right on the view turns it" {[lindex [angles] 0] != [lindex $a 0]}
key <Key-1>
check_eq "1 is the front view" [angles] {0.0 0.0}
key <Key-0>
check_eq "0 is the iso view" [angles] {45.0 30.0}
set zoom [host::view_zoom_factor]
key <plus>
check "+ zooms in" {[host::view_zoom_factor] > $zoom}
key <Home>
check_eq "Home fits the scene again" [host::view_zoom_factor] $zoom
pass
