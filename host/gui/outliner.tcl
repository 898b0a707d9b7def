# The outliner at the left of the view: the scene's objects as a tree with their kind and
# surface counts, hair marked. A click on an object selects its surfaces as the Select menu does; a
# click in the Shown column shows or hides it. View > Outliner (O) shows or hides the panel.
namespace eval ::host {
    # The rows as last shown, to rebuild the tree only when the objects changed.
    variable outline_shown {}
    variable window_outliner 1
}

proc ::host::outliner_build {} {
    ttk::frame .outliner
    ttk::label .outliner.title -text "Objects" -anchor w
    ttk::treeview .outliner.tree -columns {kind surfaces shown} -selectmode browse \
        -yscrollcommand {.outliner.scroll set} -height 10
    ttk::scrollbar .outliner.scroll -orient vertical -command {.outliner.tree yview}
    set t .outliner.tree
    $t heading #0 -text Name -anchor w
    $t column #0 -width 140 -stretch 1
    foreach {column text width} {kind Kind 62 surfaces Surfaces 80 shown Shown 64} {
        $t heading $column -text $text -anchor [expr {$column eq "kind" ? "w" : "e"}]
        $t column $column -width $width -stretch 0 -anchor [expr {$column eq "kind" ? "w" : "e"}]
    }
    $t column shown -anchor center
    $t heading shown -anchor center
    $t tag configure hair -foreground #1d6fa5
    $t tag configure preview -foreground #1d6fa5 -background #e4f3fa
    $t tag configure hidden -foreground gray55
    # Deep trees keep room for their names.
    ttk::style configure Treeview -indent 12
    pack .outliner.title -side top -fill x -padx 4 -pady {4 2}
    pack .outliner.scroll -side right -fill y
    pack .outliner.tree -side left -fill both -expand 1
    pack .outliner -side left -fill y -before .view
    bind $t <ButtonPress-1> {::host::outliner_click %x %y; break}
}

# Shows or hides the panel (View > Outliner).
proc ::host::outliner_show {on} {
    if {![winfo exists .outliner]} return
    if {$on} {
        pack .outliner -side left -fill y -before .view
        ::host::outliner_refresh
    } else {
        pack forget .outliner
    }
}

# The tree again when the objects, their counts, selection or visibility changed. The window
# calls this whenever the status bar changes.
proc ::host::outliner_refresh {} {
    variable outline_shown
    if {![winfo exists .outliner.tree] || ![winfo ismapped .outliner]} return
    set rows [::host::window_outline]
    if {$rows eq $outline_shown} return
    set outline_shown $rows
    set t .outliner.tree
    set open {}
    foreach item [$t children {}] { ::host::outliner_open_items $t $item open }
    set first [expr {[winfo exists $t] ? [lindex [$t yview] 0] : 0}]
    $t delete [$t children {}]
    # The parent of each depth: the last item made one level up.
    set parents [list {}]
    foreach row $rows {
        set depth [dict get $row depth]
        set parent [lindex $parents [expr {$depth - 1}]]
        set kind [dict get $row kind]
        set name [dict get $row name]
        if {$name eq ""} { set name [expr {$kind in {hair preview} ? "(hair)" : "(unnamed)"}] }
        set tags [list $kind]
        if {[dict get $row hidden]} { lappend tags hidden }
        # Items are named obj0, obj1, ... after the objects' references #0, #1, ...
        set item [$t insert $parent end -id obj[string range [dict get $row reference] 1 end] \
            -text $name -tags $tags \
            -values [list $kind [dict get $row surfaces] [expr {[dict get $row hidden] ? "no" : "yes"}]] \
            -open [expr {"obj[string range [dict get $row reference] 1 end]" ni $open}]]
        set parents [lrange $parents 0 $depth]
        lappend parents $item
        if {[dict get $row selected] > 0} { $t selection add $item }
    }
    $t yview moveto $first
}

# The items that the user closed stay closed when the tree is made again.
proc ::host::outliner_open_items {t item varName} {
    upvar 1 $varName closed
    if {[llength [$t children $item]] > 0 && ![$t item $item -open]} { lappend closed $item }
    foreach c [$t children $item] { ::host::outliner_open_items $t $c closed }
}

# A click on an object: in the Shown column it shows or hides it; on the open mark it opens or
# closes its branch; elsewhere it selects its surfaces, as the Select menu does.
proc ::host::outliner_click {x y} {
    set t .outliner.tree
    set item [$t identify item $x $y]
    if {$item eq ""} return
    set column [$t identify column $x $y]
    if {[$t identify element $x $y] in {Treeitem.indicator indicator}} {
        $t item $item -open [expr {![$t item $item -open]}]
        return
    }
    set reference "#[string range $item 3 end]"
    if {$column eq "#3"} {
        set shown [expr {[lindex [$t item $item -values] 2] eq "yes"}]
        ::host::window_try [list ::host::window_show_object $reference [expr {!$shown}]]
        ::host::window_set_note "[expr {$shown ? "Hid" : "Showed"}] [$t item $item -text]" info
        ::host::outliner_refresh
        return
    }
    ::host::outliner_select $reference [$t item $item -text]
}

# Selects the object's surfaces (the Select menu's command) and says so.
proc ::host::outliner_select {reference name} {
    set n [::host::select $reference]
    ::host::window_set_note "Selected [::host::window_count $n surface surfaces] of $name" info
    ::host::outliner_refresh
}
