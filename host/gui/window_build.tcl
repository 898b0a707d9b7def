# The main window: its menus with their shortcuts, the view and the status bar, message boxes,
# the upkeep of the Edit, Select and Tools menus, the note and the title.
namespace eval ::host {
    variable window_status ""
    variable window_preview ""
    variable window_note ""
    variable window_note_kind info
}

# Shows a message of the plug-in or of the host with the icon of its kind: info, warning or
# error. Tests redefine this procedure to read the text without a modal box.
proc ::host::message_box {text {kind info}} {
    if {$kind ni {info warning error}} { set kind info }
    tk_messageBox -parent . -title Zel -icon $kind -type ok -message $text
}

# The keys of the menus: label, accelerator text, key binding(s) on the main window.
proc ::host::window_menu_item {menu label command {accelerator ""}} {
    if {$accelerator eq ""} {
        $menu add command -label $label -command $command
    } else {
        $menu add command -label $label -command $command -accelerator $accelerator
    }
}

# Ctrl+letter: the shifted form (Ctrl+Shift+letter) runs `shifted`; Caps Lock alone does not
# count as Shift.
proc ::host::window_bind_control {letter plain {shifted ""}} {
    foreach key [list [string tolower $letter] [string toupper $letter]] {
        bind . <Control-Key-$key> [list ::host::window_control_key %s $plain $shifted]
    }
}

proc ::host::window_control_key {state plain shifted} {
    set script [expr {($state & 1) ? $shifted : $plain}]
    if {$script ne ""} { uplevel #0 $script }
    return -code break
}

proc ::host::window_build {} {
    wm title . $::host::window_title
    wm protocol . WM_DELETE_WINDOW ::host::window_quit
    option add *tearOff 0

    menu .menubar
    . configure -menu .menubar
    foreach {m label} {file File edit Edit select Select view View tools Tools help Help} {
        menu .menubar.$m
        .menubar add cascade -label $label -menu .menubar.$m
    }
    set f .menubar.file
    ::host::window_menu_item $f "Open..." ::host::window_open_dialog Ctrl+O
    ::host::window_menu_item $f "Save" ::host::window_save Ctrl+S
    ::host::window_menu_item $f "Save As..." ::host::window_save_as Ctrl+Shift+S
    ::host::window_menu_item $f "Export OBJ..." ::host::window_export_obj Ctrl+E
    ::host::window_menu_item $f "Export glTF..." ::host::window_export_gltf
    ::host::window_menu_item $f "Render Picture..." ::host::window_render_dialog Ctrl+R
    $f add separator
    ::host::window_menu_item $f "Quit" ::host::window_quit Ctrl+Q
    ::host::window_bind_control o ::host::window_open_dialog
    ::host::window_bind_control s ::host::window_save ::host::window_save_as
    ::host::window_bind_control e ::host::window_export_obj
    ::host::window_bind_control r ::host::window_render_dialog
    ::host::window_bind_control q ::host::window_quit

    set e .menubar.edit
    $e add command -label "Undo" -state disabled -command ::host::window_undo -accelerator Ctrl+Z
    $e add command -label "Redo" -state disabled -command ::host::window_redo -accelerator Ctrl+Shift+Z
    ::host::window_bind_control z ::host::window_undo ::host::window_redo
    ::host::window_bind_control y ::host::window_redo

    set s .menubar.select
    ::host::window_menu_item $s "All" {::host::select all} Ctrl+A
    ::host::window_menu_item $s "None" {::host::select none} Ctrl+Shift+A
    $s add separator
    $s configure -postcommand ::host::window_fill_select_menu
    ::host::window_bind_control a {::host::select all} {::host::select none}
    ::host::window_fill_select_menu

    set v .menubar.view
    ::host::window_menu_item $v "Fit Scene" {::host::view_fit scene} Home
    ::host::window_menu_item $v "Fit Selection" {::host::view_fit selection} F
    ::host::window_menu_item $v "Zoom In" {::host::view_zoom 1.25} +
    ::host::window_menu_item $v "Zoom Out" {::host::view_zoom 0.8} -
    $v add separator
    set ::host::window_guides 1
    $v add checkbutton -label "Grid and Axes" -variable ::host::window_guides -accelerator G \
        -command {::host::view_guides $::host::window_guides}
    $v add checkbutton -label "Outliner" -variable ::host::window_outliner -accelerator O \
        -command {::host::outliner_show $::host::window_outliner}
    foreach key {o O} {
        bind . <Key-$key> {set ::host::window_outliner [expr {!$::host::window_outliner}]; ::host::outliner_show $::host::window_outliner}
    }
    foreach key {g G} {
        bind . <Key-$key> {set ::host::window_guides [expr {!$::host::window_guides}]; ::host::view_guides $::host::window_guides}
    }
    $v add separator
    foreach {name label key} {iso Iso 0 front Front 1 back Back 2 left Left 3 right Right 4
                              top Top 5 bottom Bottom 6} {
        ::host::window_menu_item $v $label [list ::host::view_set $name] $key
        bind . <Key-$key> [list ::host::view_set $name]
    }
    bind . <Key-Home> {::host::view_fit scene}
    bind . <Key-f> {::host::view_fit selection}
    bind . <Key-F> {::host::view_fit selection}
    foreach key {plus equal KP_Add} { bind . <Key-$key> {::host::view_zoom 1.25} }
    foreach key {minus KP_Subtract} { bind . <Key-$key> {::host::view_zoom 0.8} }

    .menubar.help add command -label "About the Plug-in..." \
        -command {::host::message_box $::host::window_about}
    .menubar.help add command -label "Plug-in Info..." \
        -command {::host::message_box $::host::window_info}
    .menubar.help add separator
    .menubar.help add command -label "Mouse and Keys..." -command ::host::help_keys_window
    .menubar.help add command -label "Messages..." -command ::host::window_messages_window

    # The themed widgets in a light theme of their own where Tk has one.
    if {"clam" in [ttk::style theme names]} { ttk::style theme use clam }
    ttk::frame .status -relief sunken -borderwidth 1
    # A long note is cut, never widens the window.
    # It shows the note's first line, cut with an ellipsis where it does not fit; a click shows
    # the whole in Help > Messages.
    ttk::label .status.note -anchor w -width 1 -textvariable ::host::window_note_shown
    bind .status.note <Configure> ::host::window_fit_note
    bind .status.note <ButtonPress-1> ::host::window_messages_window
    ttk::label .status.counts -anchor e -textvariable ::host::window_status
    # While a realtime preview is in the scene: that it is one, and its counts.
    ttk::label .status.preview -anchor e -background #d8eef8 -foreground #0d3a52 -padding {6 0}
    pack .status.counts -side right -padx 4
    pack .status.note -side left -fill x -expand 1 -padx 4
    pack .status -side bottom -fill x
    canvas .view -width 800 -height 600 -highlightthickness 0 -borderwidth 0 -background #292e36
    image create photo ::host::view_image -width 800 -height 600
    .view create image 0 0 -anchor nw -image ::host::view_image
    pack .view -side top -fill both -expand 1
    bind .view <Configure> {::host::view_size %w %h}
    ::host::window_bind_view
    ::host::outliner_build

    interp bgerror {} ::host::window_background_error
}


# An error in a callback: a message, never a crash.
proc ::host::window_background_error {message options} {
    puts stderr "zel gui: $message"
    catch {::host::message_box "Error: $message" error}
}

# The status bar's mark of a realtime preview; an empty text takes it away.
proc ::host::window_preview_status {text} {
    set ::host::window_preview $text
    if {![winfo exists .status.preview]} return
    if {$text eq ""} {
        pack forget .status.preview
    } else {
        .status.preview configure -text $text
        pack .status.preview -side right -padx 4 -after .status.counts
    }
}

# The status bar's note: what the last action did. Kinds: info, warning, error, busy.
# Sets the status bar's note; every note but the busy line goes into Help > Messages too,
# unless `log` is 0 (the note of before, put back).
proc ::host::window_set_note {text kind {log 1}} {
    set ::host::window_note $text
    set ::host::window_note_kind $kind
    if {$log && $kind ne "busy"} { ::host::window_log $kind $text }
    if {[winfo exists .status.note]} {
        set colours {info black warning #8a5200 error #b00020 busy #1a4f8a}
        set colour black
        if {[dict exists $colours $kind]} { set colour [dict get $colours $kind] }
        .status.note configure -foreground $colour
    }
}

# Shows the toplevel `w` again when it exists already (then 1), for a menu item that opens it.
proc ::host::window_raise {w} {
    if {![winfo exists $w]} { return 0 }
    wm deiconify $w
    raise $w
    return 1
}

proc ::host::window_show_title {} {
    if {[winfo exists .]} { wm title . $::host::window_title }
}

# The Tools menu gets the plug-in's items, in the order it added them.
proc ::host::window_add_tool {label command help} {
    .menubar.tools add command -label $label -command [list ::host::window_run_tool $command]
}

# A tool's command, then its new dialogs are tied to the window.
proc ::host::window_run_tool {command} {
    uplevel #0 $command
    ::host::window_tie_dialogs
}

proc ::host::window_undo {} {
    if {[::host::undo]} { ::host::window_set_note "Undid [::host::window_last_step redo]" info }
}

proc ::host::window_redo {} {
    if {[::host::redo]} { ::host::window_set_note "Redid [::host::window_last_step undo]" info }
}

# The name of the step at the end of the undo or redo list.
proc ::host::window_last_step {which} {
    set label [.menubar.edit entrycget [expr {$which eq "undo" ? 0 : 1}] -label]
    return [lrange [split $label] 1 end]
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

# Select: All, None, then one entry per object, by its place in the tree.
proc ::host::window_fill_select_menu {} {
    set m .menubar.select
    $m delete 3 end
    set entries [::host::window_select_entries]
    set shown 0
    foreach {label reference} $entries {
        if {$shown == 30} {
            $m add command -label "([expr {[llength $entries] / 2 - $shown}] more objects: pick them in the outliner)" \
                -state disabled
            break
        }
        $m add command -label $label -command [list ::host::select $reference]
        incr shown
    }
}
