# Help > Mouse and Keys: a window with a table of what the mouse and the keys do, in the view
# and in the Zel dialog.
namespace eval ::host {
    # Section, then action and keys for each of its rows.
    variable help_keys {
        "In the view" {
            "Turn the view"                      "Drag, or the arrow keys"
            "Move the view"                      "Shift+drag or middle drag, or Shift+arrow keys"
            "Zoom"                               "Wheel (towards the pointer), + and -"
            "Fit the whole scene"                "Home"
            "Fit the selection"                  "F"
            "Look from a side"                   "0 iso, 1 front, 2 back, 3 left, 4 right, 5 top, 6 bottom"
            "Look along an axis"                 "Click its end in the widget at the top right"
            "Select a surface"                   "Click"
            "Add or remove a surface"            "Shift+click"
            "Select nothing"                     "Click where there is nothing"
            "Select the surfaces in a rectangle" "Right drag or Ctrl+drag; with Shift, add them"
            "Show or hide the grid and axes"     "G"
            "Show or hide the outliner"          "O"
        }
        "Everywhere" {
            "Select all, select none"            "Ctrl+A, Ctrl+Shift+A"
            "Undo, redo"                         "Ctrl+Z, Ctrl+Shift+Z"
            "Open, save, save as"                "Ctrl+O, Ctrl+S, Ctrl+Shift+S"
            "Export OBJ, render a picture"       "Ctrl+E, Ctrl+R"
            "Quit"                               "Ctrl+Q"
        }
        "In the Zel dialog" {
            "Apply"                              "Return"
            "Close"                              "Escape"
            "Change a number"                    "Its arrows, Up and Down, or drag its label (Shift: finer)"
            "Zoom the view"                      "Wheel, Page Up and Page Down"
            "Turn the view"                      "Arrow keys; in a field, Alt+arrow keys"
            "Turn the view during a preview"     "Drag over the view (Shift+drag: move it)"
            "The view's keys and the shortcuts"  "As in the window (Home, F, 0-6, Ctrl+Z, Ctrl+S...), also during a preview; in a field, digits, letters and Home edit it"
        }
    }
}

proc ::host::help_keys_window {} {
    variable help_keys
    set w .help_keys
    if {[::host::window_raise $w]} return
    toplevel $w
    wm title $w "Zel - Mouse and Keys"
    wm transient $w .
    set rows 0
    foreach {section entries} $help_keys { incr rows [expr {1 + [llength $entries] / 2}] }
    ttk::treeview $w.table -columns keys -height $rows -selectmode none
    $w.table heading #0 -text "To" -anchor w
    $w.table heading keys -text "Use" -anchor w
    $w.table column #0 -width 290 -stretch 0
    $w.table column keys -width 420 -stretch 1
    $w.table tag configure section -font TkHeadingFont
    foreach {section entries} $help_keys {
        set parent [$w.table insert {} end -text $section -open 1 -tags section]
        foreach {action keys} $entries { $w.table insert $parent end -text $action -values [list $keys] }
    }
    ttk::button $w.close -text Close -command [list destroy $w]
    pack $w.close -side bottom -anchor e -padx 8 -pady 8
    pack $w.table -side top -fill both -expand 1 -padx 8 -pady {8 0}
    bind $w <Escape> [list destroy $w]
    bind $w <Return> [list destroy $w]
}
