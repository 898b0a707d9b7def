# The material palette beside the view: ::host::palette_show draws what the C++ side passes,
# a click picks a material, and a new colour comes from Tk's chooser (tests redefine it).
namespace eval ::host {
    # {materials current} as the panel last drew them.
    variable palette_shown {}
}

# The panel at the right of the view: a title, the swatches (scrolled) and "New colour...".
proc ::host::palette_build {} {
    ttk::frame .palette
    ttk::label .palette.title -text "Material" -anchor w
    canvas .palette.swatches -width 200 -height 120 -highlightthickness 0 -borderwidth 1 -relief sunken \
        -background white -yscrollcommand {.palette.scroll set}
    ttk::scrollbar .palette.scroll -orient vertical -command {.palette.swatches yview}
    ttk::button .palette.new -text "New colour..." -command ::host::palette_new_colour
    pack .palette.title -side top -fill x -padx 4 -pady {4 2}
    pack .palette.new -side bottom -fill x -padx 4 -pady 4
    pack .palette.scroll -side right -fill y
    pack .palette.swatches -side left -fill both -expand 1
    pack .palette -side right -fill y -before .view
    bind .palette.swatches <MouseWheel> {.palette.swatches yview scroll [expr {%D > 0 ? -1 : 1}] units}
    bind .palette.swatches <Button-4> {.palette.swatches yview scroll -1 units}
    bind .palette.swatches <Button-5> {.palette.swatches yview scroll 1 units}
}

# One row per material, {name colour} each: its index, a swatch and the name; the current row
# is highlighted. A click on a row makes its material the current one.
proc ::host::palette_show {materials current} {
    variable palette_shown
    set c .palette.swatches
    if {![winfo exists $c] || [list $materials $current] eq $palette_shown} return
    set palette_shown [list $materials $current]
    $c delete all
    set row 24
    set y 0
    set k 0
    foreach m $materials {
        lassign $m name colour
        set here [expr {$k == $current}]
        $c create rectangle 0 $y 1000 [expr {$y + $row}] -outline "" \
            -fill [expr {$here ? "#c8dcff" : "white"}] -tags [list row$k]
        # The index tells apart materials of one name (files often repeat "ac3dmat1").
        $c create text 24 [expr {$y + $row / 2}] -anchor e -text $k -fill gray40 -tags [list row$k index]
        $c create rectangle 30 [expr {$y + 4}] 52 [expr {$y + $row - 4}] -fill $colour -outline black \
            -width [expr {$here ? 2 : 1}] -tags [list row$k]
        $c create text 60 [expr {$y + $row / 2}] -anchor w -text $name -tags [list row$k name] \
            -font [expr {$here ? "TkHeadingFont" : "TkDefaultFont"}]
        $c bind row$k <ButtonPress-1> [list ::host::palette_pick $k]
        incr y $row
        incr k
    }
    if {$k == 0} {
        $c create text 6 [expr {$row / 2}] -anchor w -text "(none yet: white)" -fill gray40
        incr y $row
    }
    $c configure -scrollregion [list 0 0 0 $y] -yscrollincrement $row
    if {$current < $k} {
        # Keep the current row in sight.
        set top [lindex [$c yview] 0]
        set bottom [lindex [$c yview] 1]
        set at [expr {double($current) / $k}]
        if {$at < $top || $at + 1.0 / $k > $bottom} { $c yview moveto $at }
    }
}

# Tk's colour chooser, from the current colour; "" when the user cancels. Tests redefine it.
proc ::host::palette_choose_colour {initial} {
    return [tk_chooseColor -parent . -title "New colour" -initialcolor $initial]
}

# A new colour becomes a material at the end of the list (unless the file has it) and the
# current one.
proc ::host::palette_new_colour {} {
    set colour [::host::palette_choose_colour [dict get [::host::material] colour]]
    if {$colour eq ""} return
    if {[catch {winfo rgb . $colour} rgb]} { ::host::message_box "not a colour: $colour" error; return }
    lassign $rgb r g b
    ::host::window_try [list ::host::material [format "#%02x%02x%02x" \
        [expr {$r >> 8}] [expr {$g >> 8}] [expr {$b >> 8}]]]
}
