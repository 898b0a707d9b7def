/*
 * Holds the Tcl half of the main window as one string: menus, status line, canvas, bindings and
 * file dialogs. window_build creates the widgets, and from then on events call small procedures
 * that pass the work to ::host commands. State shared between callbacks lives in ::host variables,
 * such as the last drag position and the current file. The dialogs do nothing on an empty path,
 * which is what a cancelled dialog returns, and failures reach the user through message_box.
 * Errors that escape a callback go to window_background_error, whose own message box is wrapped in
 * catch so that it cannot raise another.
 */
#include "gui/window_script.h"

namespace zel::gui {

// The raw string keeps Tcl's quotes and backslashes as they are. ::host::window_title and
// ::host::objects must exist before window_build runs, as it uses both at once. Tear-off is turned
// off before any menu is made; otherwise a tear-off entry would take index 0 and
// window_edit_labels, which addresses Undo as 0 and Redo as 1, would miss. A drag sends
// differences: from (100, 80) to (104, 77) orbits by 4 and -3, and the new point becomes the next
// start. Wheel factors 1.15 and 1/1.15 multiply to 1. Save As stores the path only after the save
// succeeds.
const char *const window_script = R"TCL(
namespace eval ::host {
    variable window_status ""
    variable window_press {}
}

# Shows a message of the plug-in or of the host. Tests redefine this procedure to read the
# text without a modal box.
proc ::host::message_box {text} {
    tk_messageBox -parent . -title Zel -icon info -type ok -message $text
}

proc ::host::window_build {} {
    wm title . $::host::window_title
    wm protocol . WM_DELETE_WINDOW {::host::quit 0}
    option add *tearOff 0

    menu .menubar
    . configure -menu .menubar
    foreach {m label} {file File edit Edit select Select tools Tools help Help} {
        menu .menubar.$m
        .menubar add cascade -label $label -menu .menubar.$m
    }
    set f .menubar.file
    $f add command -label "Open..." -command ::host::window_open_dialog
    $f add command -label "Save" -command ::host::window_save
    $f add command -label "Save As..." -command ::host::window_save_as
    $f add command -label "Export OBJ..." -command ::host::window_export_obj
    $f add command -label "Render Picture..." -command ::host::window_render_dialog
    $f add separator
    $f add command -label "Quit" -command {::host::quit 0}

    .menubar.edit add command -label "Undo" -state disabled -command ::host::undo
    .menubar.edit add command -label "Redo" -state disabled -command ::host::redo

    .menubar.select add command -label "All" -command {::host::select all}
    .menubar.select add command -label "None" -command {::host::select none}
    .menubar.select add separator
    .menubar.select configure -postcommand ::host::window_fill_select_menu
    ::host::window_fill_select_menu

    .menubar.help add command -label "About the Plug-in..." \
        -command {::host::message_box $::host::window_about}
    .menubar.help add command -label "Plug-in Info..." \
        -command {::host::message_box $::host::window_info}

    label .status -anchor w -relief sunken -borderwidth 1 -textvariable ::host::window_status
    pack .status -side bottom -fill x
    canvas .view -width 800 -height 600 -highlightthickness 0 -borderwidth 0 -background #292e36
    image create photo ::host::view_image -width 800 -height 600
    .view create image 0 0 -anchor nw -image ::host::view_image
    pack .view -side top -fill both -expand 1

    bind .view <Configure> {::host::view_size %w %h}
    bind .view <ButtonPress-1> {set ::host::window_press [list %x %y]}
    bind .view <B1-Motion> {::host::window_drag %x %y}
    bind .view <MouseWheel> {::host::view_zoom [expr {%D > 0 ? 1.15 : 1 / 1.15}]}
    bind .view <Button-4> {::host::view_zoom 1.15}
    bind .view <Button-5> {::host::view_zoom [expr {1 / 1.15}]}
    bind .view <Double-Button-1> {::host::view_set iso}

    interp bgerror {} ::host::window_background_error
}

proc ::host::window_drag {x y} {
    variable window_press
    if {[llength $window_press] != 2} { set window_press [list $x $y]; return }
    foreach {px py} $window_press break
    set window_press [list $x $y]
    ::host::view_orbit [expr {$x - $px}] [expr {$y - $py}]
}

# An error in a callback: a message, never a crash.
proc ::host::window_background_error {message options} {
    puts stderr "zel gui: $message"
    catch {::host::message_box "Error: $message"}
}

# The Tools menu gets the plug-in's items, in the order it added them.
proc ::host::window_add_tool {label command help} {
    .menubar.tools add command -label $label -command [list uplevel #0 $command]
}

# The Edit menu names the step it would undo or redo ("Undo zel"); empty texts disable.
proc ::host::window_edit_labels {undo redo} {
    if {![winfo exists .menubar.edit]} return
    foreach {index text word} [list 0 $undo Undo 1 $redo Redo] {
        if {$text eq ""} {
            .menubar.edit entryconfigure $index -label $word -state disabled
        } else {
            .menubar.edit entryconfigure $index -label $text -state normal
        }
    }
}

# Select: All, None, then one entry per object.
proc ::host::window_fill_select_menu {} {
    set m .menubar.select
    $m delete 3 end
    set k 0
    foreach name [::host::objects] {
        if {$name eq ""} { set name "(object $k)" }
        $m add command -label $name -command [list ::host::select #$k]
        incr k
    }
}

proc ::host::window_try {script} {
    if {[catch {uplevel #0 $script} message]} { ::host::message_box $message }
}

set ::host::window_model_types {{{AC3D models} {.ac}} {{Wavefront OBJ} {.obj}} {{All files} *}}

proc ::host::window_open_dialog {} {
    set path [tk_getOpenFile -parent . -filetypes $::host::window_model_types]
    if {$path ne ""} { ::host::window_try [list ::host::window_open $path] }
}

proc ::host::window_save {} {
    if {$::host::window_file eq ""} { ::host::window_save_as; return }
    ::host::window_try [list ::host::save $::host::window_file]
}

proc ::host::window_save_as {} {
    set path [tk_getSaveFile -parent . -defaultextension .ac -filetypes $::host::window_model_types]
    if {$path eq ""} return
    if {![catch {::host::save $path} message]} {
        set ::host::window_file $path
    } else {
        ::host::message_box $message
    }
}

proc ::host::window_export_obj {} {
    set path [tk_getSaveFile -parent . -defaultextension .obj -filetypes {{{Wavefront OBJ} {.obj}}}]
    if {$path ne ""} { ::host::window_try [list ::host::save $path] }
}

proc ::host::window_render_dialog {} {
    set path [tk_getSaveFile -parent . -defaultextension .png -filetypes {{{PNG pictures} {.png}}}]
    if {$path ne ""} { ::host::window_try [list ::host::window_render $path] }
}
)TCL";

}  // namespace zel::gui
