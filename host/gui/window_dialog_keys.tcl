# The window's shortcuts over a tool's dialog. In realtime mode the dialog holds the input
# grab, so the main window takes no keys and no menus; and with the focus in the dialog its
# keys never reach the main window either. Each shortcut bound on the main window is bound on
# the dialog too, running the same script. Keys that also edit a field (digits, letters, Home,
# Ctrl+A) stay with the field that has the focus; a press on the view through the grab takes
# the focus from the field, so that the view's keys work after it.

# Keys that a text field uses for itself.
proc ::host::window_field_key {widget sequence} {
    if {[winfo class $widget] ni {Entry TEntry Spinbox TSpinbox TCombobox Text}} { return 0 }
    return [expr {![string match <Control-Key-* $sequence] || $sequence in {<Control-Key-a> <Control-Key-A>}}]
}

proc ::host::window_dialog_keys {w} {
    set sequences {}
    foreach letter {o s e r q z y a} {
        lappend sequences <Control-Key-$letter> <Control-Key-[string toupper $letter]>
    }
    foreach key {Home f F 0 1 2 3 4 5 6 plus equal KP_Add minus KP_Subtract g G o O} {
        lappend sequences <Key-$key>
    }
    foreach sequence $sequences {
        set script [bind . $sequence]
        if {$script eq ""} continue
        # Tk fills in the script's % fields (the state of a Ctrl key) for the dialog's event.
        bind $w $sequence [list ::host::window_dialog_key %W $sequence $script]
    }
    bind $w <ButtonPress> {+::host::window_dialog_view_focus %W %X %Y}
}

# Runs the main window's script for the key.
proc ::host::window_dialog_key {widget sequence script} {
    if {[::host::window_field_key $widget $sequence]} return
    # The main window's scripts end with a break of their own; an error goes on as one.
    if {[catch {uplevel #0 $script} result] == 1} { return -code error $result }
    return -code break
}

# A press over the view that the dialog's grab took: the dialog keeps the focus, off its fields.
proc ::host::window_dialog_view_focus {widget X Y} {
    if {![::host::window_over_view $X $Y]} return
    focus [winfo toplevel $widget]
}
