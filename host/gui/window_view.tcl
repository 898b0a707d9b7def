# The mouse and keys on the view (turn, pan, zoom, select by click and by rectangle), the
# dialogs tied to the window, the busy feedback and the preview's out-of-date mark.
namespace eval ::host {
    # The drag in progress: button, what it does (orbit, pan, rectangle, pan_or_toggle), where
    # it started, where it was last, whether it moved past a click, and Shift at the press.
    variable window_drag {}
    # The view that the orientation widget's end under the press asks for, if any.
    variable window_drag_widget {}
    variable window_tied
    array set window_tied {}
    variable window_busy_held {}
    variable window_note_before {}
}

# ---- the mouse and keys on the view ---------------------------------------------------------

proc ::host::window_bind_view {} {
    foreach b {1 2 3} {
        bind .view <ButtonPress-$b> [list ::host::window_press $b %x %y %s]
        bind .view <B$b-Motion> {::host::window_motion %x %y}
        bind .view <ButtonRelease-$b> {::host::window_release %x %y}
    }
    # The wheel zooms towards the pointer: what is under it stays there.
    bind .view <MouseWheel> {::host::view_zoom [expr {%D > 0 ? 1.15 : 1 / 1.15}] %x %y}
    bind .view <Button-4> {::host::view_zoom 1.15 %x %y}
    bind .view <Button-5> {::host::view_zoom [expr {1 / 1.15}] %x %y}
    foreach {key dx dy} {Left -20 0 Right 20 0 Up 0 -20 Down 0 20} {
        bind . <Key-$key> [list ::host::view_orbit $dx $dy]
        bind . <Shift-Key-$key> [list ::host::view_pan [expr {-$dx}] [expr {-$dy}]]
    }
    # The rectangle being dragged: four thin frames over the view.
    foreach side {n s e w} { frame .view_band_$side -background #ffd24a -borderwidth 0 }
    label .view_mark -background #7a1f1f -foreground white -padx 6 -pady 2
}

# Shift (bit 0) and Control (bit 2) of an event's state.
proc ::host::window_press {button x y state} {
    set shift [expr {($state & 1) != 0}]
    set control [expr {($state & 4) != 0}]
    switch -- $button {
        1 { set mode [expr {$control ? "rectangle" : ($shift ? "pan_or_toggle" : "orbit")}] }
        2 { set mode pan }
        default { set mode rectangle }
    }
    set ::host::window_drag [list $button $mode $x $y $x $y 0 $shift]
    set ::host::window_drag_widget [expr {$button == 1 ? [::host::window_orientation_at $x $y] : ""}]
    focus .view
}

proc ::host::window_motion {x y} {
    variable window_drag
    if {[llength $window_drag] != 8} return
    lassign $window_drag button mode x0 y0 px py moved shift
    if {!$moved && abs($x - $x0) < 4 && abs($y - $y0) < 4} return
    if {!$moved} { set px $x0; set py $y0 }
    set window_drag [list $button $mode $x0 $y0 $x $y 1 $shift]
    switch -- $mode {
        orbit { ::host::view_orbit [expr {$x - $px}] [expr {$y - $py}] }
        pan - pan_or_toggle { ::host::view_pan [expr {$x - $px}] [expr {$y - $py}] }
        rectangle { ::host::window_band $x0 $y0 $x $y }
    }
}

proc ::host::window_release {x y} {
    variable window_drag
    if {[llength $window_drag] != 8} return
    ::host::window_motion $x $y
    lassign $window_drag button mode x0 y0 px py moved shift
    set window_drag {}
    if {$moved} {
        if {$mode eq "rectangle"} {
            ::host::window_band_hide
            set how [expr {$shift ? "add" : "replace"}]
            set n [::host::view_select_rectangle $x0 $y0 $x $y $how]
            ::host::window_set_note "[::host::window_count $n surface surfaces] in the rectangle" info
        }
        return
    }
    if {$button == 1 && $::host::window_drag_widget ne ""} {
        ::host::view_set $::host::window_drag_widget
        ::host::window_set_note "Looking from the $::host::window_drag_widget" info
    } elseif {$button == 1} {
        ::host::view_pick $x $y [expr {$shift || $mode eq "rectangle" ? "toggle" : "replace"}]
    }
}

proc ::host::window_count {n one many} {
    return "$n [expr {$n == 1 ? $one : $many}]"
}

proc ::host::window_band {x0 y0 x1 y1} {
    set left [expr {min($x0, $x1)}]
    set top [expr {min($y0, $y1)}]
    set w [expr {abs($x1 - $x0) + 1}]
    set h [expr {abs($y1 - $y0) + 1}]
    place .view_band_n -in .view -x $left -y $top -width $w -height 1
    place .view_band_s -in .view -x $left -y [expr {$top + $h - 1}] -width $w -height 1
    place .view_band_w -in .view -x $left -y $top -width 1 -height $h
    place .view_band_e -in .view -x [expr {$left + $w - 1}] -y $top -width 1 -height $h
    foreach side {n s e w} { raise .view_band_$side }
}

proc ::host::window_band_hide {} {
    foreach side {n s e w} { place forget .view_band_$side }
}

# The preview's out-of-date mark over the view; an empty text takes it away.
proc ::host::window_preview_mark {text} {
    if {![winfo exists .view_mark]} return
    if {$text eq ""} {
        place forget .view_mark
    } else {
        .view_mark configure -text $text
        place .view_mark -in .view -x 8 -y 8
        raise .view_mark
    }
}

# ---- dialogs tied to the window --------------------------------------------------------------

# Every toplevel made by a tool (the Zel dialog) opens beside the window and stays with it.
proc ::host::window_tie_dialogs {} {
    foreach w [winfo children .] {
        if {[winfo exists $w] && [winfo class $w] eq "Toplevel"} { ::host::window_tie $w }
    }
}
bind Toplevel <Map> {+::host::window_tie %W}

proc ::host::window_tie {w} {
    variable window_tied
    if {$w eq "." || ![winfo exists $w] || [winfo toplevel $w] ne $w || [::info exists window_tied($w)]} return
    set window_tied($w) 1
    bind $w <Destroy> [list +::host::window_untie $w %W]
    wm transient $w .
    ::host::window_place_beside $w
    # The view answers the wheel, the arrow keys and Page Up and Down over the dialog, and
    # drags over the view that the dialog's grab sends to it, so that a preview can be seen
    # from every side.
    bind $w <MouseWheel> {+::host::view_zoom [expr {%D > 0 ? 1.15 : 1 / 1.15}]}
    bind $w <Button-4> {+::host::view_zoom 1.15}
    bind $w <Button-5> {+::host::view_zoom [expr {1 / 1.15}]}
    bind $w <Key-Prior> {+::host::view_zoom 1.25}
    bind $w <Key-Next> {+::host::view_zoom 0.8}
    foreach {key dx dy} {Left -20 0 Right 20 0 Up 0 -20 Down 0 20} {
        bind $w <Key-$key> [list +::host::window_dialog_arrow %W $key $dx $dy]
        bind $w <Alt-Key-$key> [list +::host::view_orbit $dx $dy]
    }
    # A spin box steps its value with Up and Down, Alt as well; with Alt the view turns instead.
    foreach field [::host::window_spin_boxes $w] {
        foreach {key dx dy} {Up 0 -20 Down 0 20} {
            bind $field <Alt-Key-$key> [list ::host::window_alt_arrow $dx $dy]
        }
    }
    foreach b {1 2} {
        bind $w <ButtonPress-$b> [list +::host::window_dialog_press $w %W $b %X %Y %s]
    }
    bind $w <Motion> [list +::host::window_dialog_motion $w %W %X %Y]
    bind $w <ButtonRelease> [list +::host::window_dialog_release $w %W]
    ::host::window_dialog_keys $w
}

proc ::host::window_spin_boxes {w} {
    set out {}
    foreach c [winfo children $w] {
        if {[winfo class $c] in {Spinbox TSpinbox}} { lappend out $c }
        lappend out {*}[::host::window_spin_boxes $c]
    }
    return $out
}

proc ::host::window_alt_arrow {dx dy} {
    ::host::view_orbit $dx $dy
    return -code break
}

proc ::host::window_untie {w destroyed} {
    variable window_tied
    if {$w eq $destroyed} { unset -nocomplain window_tied($w) }
}

# Left and Right move the cursor in a field, Up and Down step a spin box; there they leave the
# view alone.
proc ::host::window_dialog_arrow {widget key dx dy} {
    set class [winfo class $widget]
    if {$class in {Entry TEntry Spinbox TSpinbox} && ($key eq "Left" || $key eq "Right")} return
    if {$class in {Spinbox TSpinbox} && ($key eq "Up" || $key eq "Down")} return
    ::host::view_orbit $dx $dy
}

# Whether the view (or a mark over it) is what shows at the screen point (X, Y).
proc ::host::window_over_view {X Y} {
    return [string match ".view*" [winfo containing $X $Y]]
}

# A press that the dialog's grab took from the view (it arrives at the dialog itself).
proc ::host::window_dialog_press {w widget button X Y state} {
    if {$widget ne $w || ![::host::window_over_view $X $Y]} return
    set mode [expr {$button == 2 || ($state & 1) ? "pan" : "orbit"}]
    set ::host::window_drag [list $button $mode $X $Y $X $Y 1 0]
}

proc ::host::window_dialog_motion {w widget X Y} {
    variable window_drag
    if {$widget ne $w || [llength $window_drag] != 8} return
    lassign $window_drag button mode x0 y0 px py moved shift
    set window_drag [list $button $mode $x0 $y0 $X $Y 1 $shift]
    if {$mode eq "orbit"} {
        ::host::view_orbit [expr {$X - $px}] [expr {$Y - $py}]
    } elseif {$mode eq "pan"} {
        ::host::view_pan [expr {$X - $px}] [expr {$Y - $py}]
    }
}

proc ::host::window_dialog_release {w widget} {
    if {$widget eq $w} { set ::host::window_drag {} }
}

# Beside the main window on its right, else on its left, top edges level. Where neither side
# has room, the main window is made narrower (down to a usable width, the outliner put away if
# the view would get too narrow) and moved to the left edge to make room on its right; only a
# screen too small for both puts the dialog over the window.
proc ::host::window_place_beside {w} {
    update idletasks
    set gap 8
    set width [winfo reqwidth $w]
    set screen [winfo screenwidth .]
    set right [expr {[winfo rootx .] + [winfo width .] + $gap}]
    set left [expr {[winfo rootx .] - $width - $gap}]
    if {$right + $width <= $screen} {
        set x $right
    } elseif {$left >= 0} {
        set x $left
    } else {
        # Where the window manager has the window, and how wide its frame shows.
        if {![regexp {^\d+x\d+\+(-?\d+)\+(-?\d+)$} [wm geometry .] -> gx gy]} { set gx 0; set gy 0 }
        set frame [expr {max(0, [winfo rootx .] - $gx)}]
        set narrower [expr {$screen - $width - 2 * $gap - 2 * $frame}]
        set view [expr {[winfo width .view] - ([winfo width .] - $narrower)}]
        if {$view < 480 && [winfo exists .outliner] && [winfo ismapped .outliner]} {
            set ::host::window_outliner 0
            ::host::outliner_show 0
            ::host::window_set_note "The outliner is put away to leave the view room beside the dialog (O shows it)." info
        }
        if {$narrower >= 640} {
            wm geometry . ${narrower}x[winfo height .]+0+[expr {max(0, $gy)}]
            update idletasks
            set x [expr {[winfo rootx .] + [winfo width .] + $gap}]
        } else {
            set x [expr {max(0, $screen - $width)}]
        }
    }
    set y [expr {max(0, [winfo rooty .])}]
    wm geometry $w +$x+$y
    ::host::window_remember_place
}

# The dialogs follow the main window: when it moves or changes its width, each shown dialog
# moves as far as the window's nearer edge did.
namespace eval ::host { variable window_place {} }
bind . <Configure> {+if {"%W" eq "."} ::host::window_follow}

proc ::host::window_remember_place {} {
    set ::host::window_place [list [winfo rootx .] [winfo rooty .] [winfo width .]]
}

proc ::host::window_follow {} {
    variable window_place
    variable window_tied
    if {[llength $window_place] != 3} { ::host::window_remember_place; return }
    lassign $window_place x0 y0 w0
    set x [winfo rootx .]
    set y [winfo rooty .]
    set w [winfo width .]
    ::host::window_remember_place
    if {$x == $x0 && $y == $y0 && $w == $w0} return
    foreach d [array names window_tied] {
        if {![winfo exists $d] || ![winfo ismapped $d]} continue
        # A dialog on the right follows the right edge; one on the left, the left edge.
        set dx [expr {[winfo rootx $d] >= $x0 + $w0 ? ($x + $w) - ($x0 + $w0) : $x - $x0}]
        lassign [lrange [split [wm geometry $d] +] 1 2] dxpos dypos
        wm geometry $d +[expr {$dxpos + $dx}]+[expr {$dypos + $y - $y0}]
    }
}

# ---- busy feedback -----------------------------------------------------------------------------

# Long work has begun: a busy cursor over every shown toplevel, input held off, and the line.
proc ::host::window_busy_show {line} {
    variable window_busy_held
    variable window_note_before
    if {[llength $window_busy_held] == 0} {
        set window_note_before [list $::host::window_note $::host::window_note_kind]
    }
    foreach w [concat . [winfo children .]] {
        if {[winfo exists $w] && [winfo toplevel $w] eq $w && [winfo class $w] ne "Menu" &&
            [winfo ismapped $w] && [lsearch -exact $window_busy_held $w] < 0 && ![catch {tk busy hold $w}]} {
            lappend window_busy_held $w
        }
    }
    ::host::window_set_note $line busy
    update idletasks
}

proc ::host::window_busy_text {line} {
    set ::host::window_note $line
    update idletasks
}

# The work is over: the cursor and the note as they were (the work may set a note of its own).
proc ::host::window_busy_hide {what} {
    variable window_busy_held
    variable window_note_before
    foreach w $window_busy_held { catch {tk busy forget $w} }
    set window_busy_held {}
    if {[llength $window_note_before] == 2} { ::host::window_set_note {*}$window_note_before 0 }
    set window_note_before {}
}
