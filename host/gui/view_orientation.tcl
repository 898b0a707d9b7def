# What the view shows over the picture to say where the user is: an orientation widget in the
# top right corner (the world's axes as they point now; a click on an axis's end turns the view
# to look along it) and the grid's spacing in the bottom left corner.
namespace eval ::host {
    # The widget's ends: the view each one turns to, by axis and sign.
    variable orientation_views {x,+ right x,- left y,+ top y,- bottom z,+ front z,- back}
    variable orientation_colours {x #d9534f y #5cb85c z #4a7fd8}
    variable orientation_dim {x #6b3a3a y #3d5e3d z #38496b}
}

# Redraws the widget and the grid's note; the window calls this after every paint with the
# grid's spacing ("" when the grid is off).
proc ::host::window_view_painted {step} {
    if {![winfo exists .view]} return
    ::host::window_orientation_draw
    .view delete grid_note
    if {$step ne ""} {
        .view create text 10 [expr {[winfo height .view] - 10}] -anchor sw -fill #8a93a0 \
            -text "Grid: $step [expr {$step == 1 ? "unit" : "units"}]" -tags grid_note
    }
}

proc ::host::window_orientation_draw {} {
    variable orientation_colours
    variable orientation_dim
    .view delete orient
    set radius 34
    set cx [expr {[winfo width .view] - $radius - 16}]
    set cy [expr {$radius + 16}]
    .view create oval [expr {$cx - $radius - 12}] [expr {$cy - $radius - 12}] \
        [expr {$cx + $radius + 12}] [expr {$cy + $radius + 12}] -fill #30363f -outline #3b424d \
        -tags {orient orient_back}
    # The ends farthest from the eye first, so that the nearer ones cover them.
    set ends {}
    foreach name {x y z} direction [::host::view_axes] {
        lassign $direction dx dy depth
        lappend ends [list $name + $dx $dy $depth] [list $name - [expr {-$dx}] [expr {-$dy}] [expr {-$depth}]]
    }
    foreach end [lsort -real -decreasing -index 4 $ends] {
        lassign $end name sign dx dy depth
        set x [expr {$cx + $radius * $dx}]
        set y [expr {$cy + $radius * $dy}]
        set tags [list orient orient_$name,$sign]
        if {$sign eq "+"} {
            set colour [dict get $orientation_colours $name]
            .view create line $cx $cy $x $y -fill $colour -width 2 -tags [list orient]
            .view create oval [expr {$x - 9}] [expr {$y - 9}] [expr {$x + 9}] [expr {$y + 9}] \
                -fill $colour -outline $colour -tags $tags
            .view create text $x $y -text [string toupper $name] -fill #15181d \
                -font {TkDefaultFont 8 bold} -tags $tags
        } else {
            .view create oval [expr {$x - 7}] [expr {$y - 7}] [expr {$x + 7}] [expr {$y + 7}] \
                -fill [dict get $orientation_dim $name] -outline [dict get $orientation_colours $name] \
                -tags $tags
        }
    }
}

# The view that a press at (x, y) of the view asks for through the widget, or "".
proc ::host::window_orientation_at {x y} {
    variable orientation_views
    # The topmost item there decides.
    foreach item [lreverse [.view find overlapping $x $y $x $y]] {
        foreach tag [.view gettags $item] {
            if {[string match orient_?,? $tag]} {
                return [dict get $orientation_views [string range $tag 7 end]]
            }
        }
    }
    return ""
}

# Where the end of the widget that turns the view to `view` is drawn (for tests and help).
proc ::host::window_orientation_end {view} {
    variable orientation_views
    dict for {end name} $orientation_views {
        if {$name eq $view} {
            lassign [.view bbox orient_$end] x0 y0 x1 y1
            return [list [expr {($x0 + $x1) / 2}] [expr {($y0 + $y1) / 2}]]
        }
    }
    return {}
}
