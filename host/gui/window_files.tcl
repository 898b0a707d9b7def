# The File menu's work: open, save, save as, export, render picture and quit, with the
# question before work is thrown away (::host::ask_save, which tests may redefine).
set ::host::window_model_types {
    {{AC3D models} {.ac}} {{Wavefront OBJ} {.obj}} {{glTF 2.0} {.glb .gltf}} {{All files} *}
}

# Asks whether to save changes before they would be lost: save, discard or cancel. Tests
# redefine this procedure to answer without a modal dialog.
proc ::host::ask_save {text} {
    set answer [tk_dialog .zel_ask Zel $text warning 0 Save Discard Cancel]
    return [lindex {save discard cancel} $answer]
}

# Whether the changes in the scene may go: 1 when there are none, when the user saved them or
# let them go; 0 when the user cancelled or the save failed. `doing` ends the question.
proc ::host::window_may_discard {doing} {
    if {![::host::window_modified]} { return 1 }
    set name [expr {$::host::window_file eq "" ? "the scene" : [file tail $::host::window_file]}]
    switch -- [::host::ask_save "The changes to $name are not saved.\nSave them before $doing?"] {
        save    { return [::host::window_save] }
        discard { return 1 }
        default { return 0 }
    }
}

proc ::host::window_quit {} {
    if {[::host::window_may_discard "quitting"]} { ::host::quit 0 }
}

proc ::host::window_try {script} {
    if {[catch {uplevel #0 $script} message]} {
        ::host::message_box $message error
        return 0
    }
    return 1
}

proc ::host::window_open_dialog {} {
    if {![::host::window_may_discard "opening another model"]} return
    set path [tk_getOpenFile -parent . -filetypes $::host::window_model_types]
    if {$path ne ""} { ::host::window_try [list ::host::window_open $path] }
}

# File > Save: 1 when the scene was written to its file.
proc ::host::window_save {} {
    if {$::host::window_file eq ""} { return [::host::window_save_as] }
    return [::host::window_try [list ::host::window_save_file $::host::window_file]]
}

proc ::host::window_save_as {} {
    set initial {}
    if {$::host::window_file ne ""} {
        set initial [list -initialdir [file dirname $::host::window_file] -initialfile [file tail $::host::window_file]]
    }
    set path [tk_getSaveFile -parent . -defaultextension .ac -filetypes $::host::window_model_types {*}$initial]
    if {$path eq ""} { return 0 }
    return [::host::window_try [list ::host::window_save_file $path]]
}

proc ::host::window_export_obj {} {
    set path [tk_getSaveFile -parent . -defaultextension .obj -filetypes {{{Wavefront OBJ} {.obj}}}]
    if {$path ne ""} { ::host::window_try [list ::host::window_export $path] }
}

proc ::host::window_export_gltf {} {
    set path [tk_getSaveFile -parent . -defaultextension .glb -filetypes {{{glTF 2.0 binary} {.glb}} {{glTF 2.0} {.gltf}}}]
    if {$path ne ""} { ::host::window_try [list ::host::window_export $path] }
}

proc ::host::window_render_dialog {} {
    set path [tk_getSaveFile -parent . -defaultextension .png -filetypes {{{PNG pictures} {.png}}}]
    if {$path ne ""} { ::host::window_try [list ::host::window_render $path] }
}
