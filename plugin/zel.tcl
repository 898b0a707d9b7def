# zel.tcl - the Zel dialog.
#
# The plug-in sources this file at start-up and its Tools menu item "Zel..." runs kzel_dialog.
# The dialog talks to the plug-in only through its three commands:
#   kzel_go                 the nineteen values of one run (a preview run or the final apply)
#   kzel_sync_realtime      the realtime switch's new state, 0 or 1
#   kzel_set_save_options   the save-settings switch's state, 0 or 1
# It uses plain Tk widgets and Tcl 8.4 commands only, so it runs unchanged in the modeller.
#
# At top level this file only defines procedures: sourcing it without Tk creates nothing.
#
# State, in two global arrays that outlive the window, so values persist between openings:
#   kzel(NAME)      the parameters, as the user typed them (see kzel_parameters)
#   kzel_ui(KEY)    realtime, save, seed_typed, seed_picked (the realtime switch chose the
#                   seed), seed_note, pending (the id of a scheduled preview run),
#                   quiet (1 while the dialog itself writes a parameter), delay (ms),
#                   note (the dialog's message line: why the preview waits), running (1 while
#                   a preview run is in the plug-in), again (a preview was asked for meanwhile),
#                   after_run (what else waits for that run to end: apply, close, the switch),
#                   drag (the number field being dragged: name, last x, pixels left over)
#
# A preview run can take long on some models. Changes made meanwhile reach the dialog when the
# run is over (or during it, in a host that lets events through): they give one more preview
# with the values as they are then, never one per keystroke, and never a run inside a run.

# The parameters in kzel_go's argument order. For each: name, default, kind (number,
# integer or switch), group and label. Arguments 16 and 17 (realtime, kind of run) are not
# parameters; they come from the dialog's state and are put in by kzel_arguments.
proc kzel_parameters {} {
    return {
        density      1600   number  roots     "Density (strands per square unit)"
        placement    100    number  roots     "% random placement"
        segments     3      integer shape     "Segments per strand"
        length       0.5    number  shape     "Strand length"
        rlength      0      number  shape     "% random length"
        thickness    0.01   number  look      "Strand thickness"
        rthickness   0      number  look      "% random thickness"
        sides        1      integer look      "Sides per strand"
        rotate       1      switch  look      "Randomly rotate strands"
        direction    20     number  direction "% random direction"
        gravityx     0      number  direction "Gravity X"
        gravityy     20     number  direction "Gravity Y"
        gravityz     0      number  direction "Gravity Z"
        maximum      100000 integer roots     "Maximum strands"
        depth        0.01   number  shape     "Root depth"
        seed         0      integer seed      "Random seed"
        duplicates   1      switch  roots     "Remove duplicate roots"
    }
}

# The groups as the dialog shows them, each with the parameters it holds, in display order.
proc kzel_groups {} {
    return {
        roots     "Roots"     {density placement duplicates maximum}
        shape     "Shape"     {segments length rlength depth}
        look      "Look"      {thickness rthickness sides rotate}
        direction "Direction" {direction gravityx gravityy gravityz}
        seed      "Seed"      {seed}
    }
}

# How the number fields step (spin arrows, Up and Down in the field, a drag on its label): name, the lowest value a step goes to, and the step.
proc kzel_steps {} {
    return {
        density 0 100  placement 0 10  segments 1 1  length 0 0.1  rlength 0 10
        thickness 0 0.005  rthickness 0 10  sides 1 1  direction 0 10
        gravityx "" 10  gravityy "" 10  gravityz "" 10  maximum 1 1000  depth "" 0.005  seed 0 1
    }
}

# Pixels of a drag on a label for one step.
proc kzel_drag_pixels {} { return 4 }

# Gives every parameter and dialog state its default, once per session.
proc kzel_init_values {} {
    global kzel kzel_ui
    foreach {name value kind group label} [kzel_parameters] {
        if {![info exists kzel($name)]} { set kzel($name) $value }
    }
    foreach {key value} {realtime 0 save 0 seed_typed 0 seed_picked 0 seed_note "" pending ""
                         quiet 0 delay 250 drag_delay 60 note "" running 0 again 0 after_run ""
                         drag ""} {
        if {![info exists kzel_ui($key)]} { set kzel_ui($key) $value }
    }
}

# The nineteen arguments of kzel_go; preview is 1 for a preview run, 0 for the final apply.
proc kzel_arguments {preview} {
    global kzel kzel_ui
    set args {}
    foreach name {density placement segments length rlength thickness rthickness sides rotate
                  direction gravityx gravityy gravityz maximum depth} {
        lappend args [string trim $kzel($name)]
    }
    lappend args [expr {$kzel_ui(realtime) ? 1 : 0}] [expr {$preview ? 1 : 0}]
    lappend args [string trim $kzel(seed)] [expr {$kzel(duplicates) ? 1 : 0}]
    return $args
}

# Whether every value reads as the number its kind asks for. A preview is made only then, so
# a half-typed value (an empty field, a lone minus sign) never pops up a message.
proc kzel_values_ok {} {
    return [expr {[kzel_first_unreadable] == ""}]
}

# The label of the first value that does not read as the number its kind asks for, or "".
proc kzel_first_unreadable {} {
    global kzel
    foreach {name value kind group label} [kzel_parameters] {
        set text [string trim $kzel($name)]
        switch -- $kind {
            number  { if {![string is double -strict $text]} { return $label } }
            integer { if {![string is integer -strict $text]} { return $label } }
        }
    }
    return ""
}

# ---- the window ---------------------------------------------------------------------------

# Opens the dialog, or raises it when it is open already.
proc kzel_dialog {} {
    global kzel_ui
    kzel_init_values
    if {[winfo exists .kzel]} {
        wm deiconify .kzel
        raise .kzel
        return
    }
    set kzel_ui(note) ""
    toplevel .kzel
    wm title .kzel "Zel"
    wm resizable .kzel 0 0
    wm protocol .kzel WM_DELETE_WINDOW kzel_close

    kzel_build_groups .kzel
    kzel_build_switches .kzel
    kzel_build_buttons .kzel
    kzel_build_note .kzel

    trace add variable ::kzel write kzel_parameter_changed
    bind .kzel <Destroy> {if {"%W" == ".kzel"} kzel_forget_window}
    # Return applies, Escape closes, wherever the focus is in the dialog.
    bind .kzel <Return> kzel_apply
    bind .kzel <KP_Enter> kzel_apply
    bind .kzel <Escape> kzel_close
}

# One labelled frame per group, two columns of groups.
proc kzel_build_groups {w} {
    global kzel
    array set label {}
    array set kind {}
    foreach {name value k group text} [kzel_parameters] {
        set label($name) $text
        set kind($name) $k
    }
    frame $w.groups
    set column 0
    set row 0
    foreach {group title names} [kzel_groups] {
        set f $w.groups.$group
        labelframe $f -text $title -padx 6 -pady 4
        set r 0
        foreach name $names {
            if {$kind($name) == "switch"} {
                checkbutton $f.$name -text $label($name) -variable kzel($name) -onvalue 1 -offvalue 0
                grid $f.$name -row $r -column 0 -columnspan 2 -sticky w
            } else {
                label $f.l$name -text $label($name) -anchor w -cursor sb_h_double_arrow
                spinbox $f.$name -textvariable kzel($name) -width 9 -justify right \
                    -command [list kzel_step $name %d 1]
                kzel_bind_steps $f.l$name $f.$name $name
                grid $f.l$name -row $r -column 0 -sticky w
                grid $f.$name -row $r -column 1 -sticky e -padx 2 -pady 1
            }
            incr r
        }
        if {$group == "look"} {
            label $f.hint -text "sides: 1 lines, 2 ribbons, 3 or more tubes" -anchor w -fg gray35
            grid $f.hint -row $r -column 0 -columnspan 2 -sticky w
        }
        if {$group == "direction"} {
            label $f.hint -text "Gravity pulls against its axis: Y 20 bends strands down, -20 up." \
                -anchor w -justify left -fg gray35 -wraplength 220
            grid $f.hint -row $r -column 0 -columnspan 2 -sticky w
        }
        if {$group == "seed"} {
            label $f.note -textvariable kzel_ui(seed_note) -anchor w -justify left -fg gray35 \
                -wraplength 240
            grid $f.note -row $r -column 0 -columnspan 2 -sticky w
            incr r
            frame $f.seedbuttons
            button $f.newseed -text "New seed" -command kzel_new_seed
            button $f.eachrun -text "New each run" -command kzel_seed_each_run
            pack $f.newseed $f.eachrun -in $f.seedbuttons -side left -padx 2
            grid $f.seedbuttons -row $r -column 0 -columnspan 2 -sticky e -pady 2
            kzel_seed_note
        }
        grid columnconfigure $f 0 -weight 1
        grid $f -row $row -column $column -sticky nsew -padx 4 -pady 3
        incr column
        if {$column == 2} {
            set column 0
            incr row
        }
    }
    pack $w.groups -side top -fill both -expand 1
}

# The realtime switch (its path is what the plug-in invokes) and the save-settings switch.
proc kzel_build_switches {w} {
    frame $w.frmrealtime
    checkbutton $w.frmrealtime.kzel_realtime -text "Realtime preview" \
        -variable kzel_ui(realtime) -onvalue 1 -offvalue 0 -command kzel_realtime_changed
    checkbutton $w.frmrealtime.save -text "Save settings in the object's data" \
        -variable kzel_ui(save) -onvalue 1 -offvalue 0 -command kzel_save_changed
    pack $w.frmrealtime.kzel_realtime $w.frmrealtime.save -side left -padx 6
    pack $w.frmrealtime -side top -fill x -pady 2
}

proc kzel_build_buttons {w} {
    frame $w.buttons
    button $w.buttons.apply -text "Apply" -width 8 -command kzel_apply
    button $w.buttons.close -text "Close" -width 8 -command kzel_close
    pack $w.buttons.close $w.buttons.apply -side right -padx 6 -pady 6
    pack $w.buttons -side bottom -fill x
}

# The message line above the buttons: while realtime is on, why the preview waits.
proc kzel_build_note {w} {
    label $w.note -textvariable kzel_ui(note) -anchor w -justify left -fg #b00020 -wraplength 560
    pack $w.note -side bottom -fill x -padx 8 -after $w.buttons
}

# ---- what the controls do -----------------------------------------------------------------

# Every write to a parameter: remember whether the user set the seed, and while realtime is on
# schedule one preview run. A burst of changes (typing, several values) gives one run.
proc kzel_parameter_changed {array name op} {
    global kzel_ui
    if {$kzel_ui(quiet)} {
        if {$name == "seed"} { set kzel_ui(seed_typed) 0 }
    } elseif {$name == "seed"} {
        set kzel_ui(seed_typed) 1
        set kzel_ui(seed_picked) 0
    }
    if {$name == "seed"} { kzel_seed_note }
    if {$kzel_ui(realtime)} { kzel_schedule_preview }
}

# Typing waits for a pause. A drag keeps the run it has scheduled, so that previews follow the
# drag as fast as they are made: one run at a time, the next with the values of when it starts.
proc kzel_schedule_preview {} {
    global kzel_ui
    if {$kzel_ui(drag) != ""} {
        if {$kzel_ui(pending) == ""} { set kzel_ui(pending) [after $kzel_ui(drag_delay) kzel_preview] }
        return
    }
    if {$kzel_ui(pending) != ""} { after cancel $kzel_ui(pending) }
    set kzel_ui(pending) [after $kzel_ui(delay) kzel_preview]
}

# ---- stepping the number fields -------------------------------------------------------------

# The spin arrows, Up and Down in the field, and a drag on its label. (The wheel is left to the
# host, which may zoom its view with it.)
proc kzel_bind_steps {label field name} {
    bind $field <Key-Up> "[list kzel_step $name up 1]; break"
    bind $field <Key-Down> "[list kzel_step $name down 1]; break"
    bind $label <ButtonPress-1> [list kzel_drag_start $name %X]
    bind $label <B1-Motion> [list kzel_drag_move $name %X %s]
    bind $label <ButtonRelease-1> [list kzel_drag_end $name %X %s]
}

# Steps a value up or down `count` steps (a fraction of a step for a number). A value that does
# not read as a number is left as it is; a step stops at the lowest value the field takes.
proc kzel_step {name direction count} {
    global kzel
    set size ""
    foreach {n low by} [kzel_steps] {
        if {$n == $name} {
            set lowest $low
            set size $by
        }
    }
    if {$size == ""} { return }
    set kind integer
    foreach {n value k group label} [kzel_parameters] {
        if {$n == $name} { set kind $k }
    }
    set text [string trim $kzel($name)]
    if {![string is double -strict $text]} { return }
    if {$direction == "down"} { set count [expr {-$count}] }
    if {$kind == "integer"} {
        set new [expr {wide(round($text + $size * $count))}]
    } else {
        set new [kzel_round [expr {$text + $size * $count}] $size]
    }
    if {$lowest != "" && $new < $lowest} { set new $lowest }
    if {$new != $text} { set kzel($name) $new }
}

# A number as a field shows it: to the places of its step and a few more for fine steps,
# without trailing zeros, so that 0.1 + 0.2 reads 0.3.
proc kzel_round {value size} {
    set places 0
    if {[regexp {\.([0-9]+)$} $size -> fraction]} { set places [string length $fraction] }
    set text [format "%.*f" [expr {$places + 2}] $value]
    if {[string first . $text] >= 0} {
        set text [string trimright [string trimright $text 0] .]
    }
    if {$text == "-0"} { set text 0 }
    return $text
}

proc kzel_drag_start {name x} {
    global kzel_ui
    set kzel_ui(drag) [list $name $x 0]
}

# Every few pixels right a step up, left a step down; with Shift a tenth of a step (a number's).
proc kzel_drag_move {name x state} {
    global kzel_ui
    if {[llength $kzel_ui(drag)] != 3 || [lindex $kzel_ui(drag) 0] != $name} { return }
    set last [lindex $kzel_ui(drag) 1]
    set pixels [expr {[lindex $kzel_ui(drag) 2] + $x - $last}]
    set per [kzel_drag_pixels]
    set steps [expr {$pixels >= 0 ? $pixels / $per : -((-$pixels) / $per)}]
    set kzel_ui(drag) [list $name $x [expr {$pixels - $steps * $per}]]
    if {$steps == 0} { return }
    set fine [expr {($state & 1) != 0}]
    if {$fine} {
        foreach {n value k group label} [kzel_parameters] {
            if {$n == $name && $k == "integer"} { set fine 0 }
        }
    }
    set count [expr {abs($steps) * ($fine ? 0.1 : 1)}]
    kzel_step $name [expr {$steps > 0 ? "up" : "down"}] $count
}

proc kzel_drag_end {name x state} {
    global kzel_ui
    kzel_drag_move $name $x $state
    set kzel_ui(drag) ""
}

proc kzel_cancel_preview {} {
    global kzel_ui
    if {$kzel_ui(pending) != ""} {
        after cancel $kzel_ui(pending)
        set kzel_ui(pending) ""
    }
}

# Whether a preview run is scheduled but has not run yet.
proc kzel_preview_pending {} {
    global kzel_ui
    return [expr {[info exists kzel_ui(pending)] && $kzel_ui(pending) != ""}]
}

# One preview run with the values as they are now. While a value does not read as a number
# the message line says so, and that the view still shows the last preview. Asked for while a
# run is going on, it waits for that run to end and then runs once with the values of then.
proc kzel_preview {} {
    global kzel_ui
    set kzel_ui(pending) ""
    if {$kzel_ui(running)} {
        set kzel_ui(again) 1
        return
    }
    if {!$kzel_ui(realtime) || ![winfo exists .kzel]} { return }
    set unreadable [kzel_first_unreadable]
    if {$unreadable != ""} {
        set kzel_ui(note) "$unreadable: not a number; the preview waits."
        return
    }
    set kzel_ui(note) ""
    set kzel_ui(running) 1
    set failed [catch {eval [linsert [kzel_arguments 1] 0 kzel_go]} result]
    set kzel_ui(running) 0
    kzel_run_over
    if {$failed} { return -code error $result }
}

# After a preview run: what waited for it, in the order asked, then one more preview if one
# was asked for meanwhile (a change schedules one too; scheduling again keeps it to one run).
proc kzel_run_over {} {
    global kzel_ui
    set waiting $kzel_ui(after_run)
    set kzel_ui(after_run) ""
    foreach command $waiting { uplevel #0 $command }
    if {$kzel_ui(again)} {
        set kzel_ui(again) 0
        if {$kzel_ui(realtime)} { kzel_schedule_preview }
    }
}

# Whether `command` must wait for the preview run going on; it then runs once the run is over.
proc kzel_wait_for_run {command} {
    global kzel_ui
    if {!$kzel_ui(running)} { return 0 }
    if {[lsearch -exact $kzel_ui(after_run) $command] < 0} { lappend kzel_ui(after_run) $command }
    return 1
}

# The realtime switch changed (by a click, or by the plug-in's invoke when nothing is selected).
proc kzel_realtime_changed {} {
    global kzel kzel_ui
    if {[kzel_wait_for_run kzel_realtime_changed]} { return }
    if {!$kzel_ui(realtime)} {
        kzel_cancel_preview
        set kzel_ui(note) ""
        kzel_sync_realtime 0
        return
    }
    kzel_sync_realtime 1
    # The plug-in switches realtime straight back off when nothing is selected.
    if {!$kzel_ui(realtime)} { return }
    # The preview and the final apply must grow the same hair, so a realtime session never runs
    # with seed 0 (a new seed every run) unless the user typed the 0.
    if {[string trim $kzel(seed)] == "0" && !$kzel_ui(seed_typed)} {
        kzel_new_seed
        set kzel_ui(seed_picked) 1
        kzel_seed_note
    }
    kzel_schedule_preview
}

proc kzel_save_changed {} {
    global kzel_ui
    kzel_set_save_options [expr {$kzel_ui(save) ? 1 : 0}]
}

# A fresh non-zero seed; with realtime on the change makes a preview like any other.
proc kzel_new_seed {} {
    global kzel kzel_ui
    set kzel_ui(quiet) 1
    set kzel_ui(seed_picked) 0
    set kzel(seed) [expr {int(rand() * 999999) + 1}]
    set kzel_ui(quiet) 0
}

# Back to a new seed for every run: a 0 as if typed, which a realtime session keeps.
proc kzel_seed_each_run {} {
    global kzel
    set kzel(seed) 0
}

# The line under the seed: what the seed there does.
proc kzel_seed_note {} {
    global kzel kzel_ui
    set seed [string trim $kzel(seed)]
    if {$seed == "0"} {
        set kzel_ui(seed_note) "0: a new seed every run, so each Apply grows other hair than the last preview."
    } elseif {$kzel_ui(seed_picked)} {
        set kzel_ui(seed_note) "Chosen for the realtime preview, so that Apply grows the hair it shows.\
            New each run: back to 0."
    } else {
        set kzel_ui(seed_note) "The same seed grows the same hair."
    }
}

# The final apply. In realtime mode the plug-in keeps the result and releases the grab; the
# dialog then switches realtime off, which also cleans up if the apply made nothing.
proc kzel_apply {} {
    global kzel_ui
    if {[kzel_wait_for_run kzel_apply]} { return }
    kzel_cancel_preview
    set kzel_ui(note) ""
    eval [linsert [kzel_arguments 0] 0 kzel_go]
    if {$kzel_ui(realtime)} {
        set kzel_ui(realtime) 0
        kzel_sync_realtime 0
    }
}

# Close: realtime off first (the plug-in removes the preview and releases the grab), then go.
proc kzel_close {} {
    global kzel_ui
    if {[kzel_wait_for_run kzel_close]} { return }
    kzel_cancel_preview
    if {$kzel_ui(realtime)} {
        set kzel_ui(realtime) 0
        kzel_sync_realtime 0
    }
    if {[winfo exists .kzel]} { destroy .kzel }
}

# The window went away (Close, or destroyed some other way): stop listening to changes.
proc kzel_forget_window {} {
    global kzel_ui
    if {[kzel_wait_for_run kzel_forget_window]} { return }
    kzel_cancel_preview
    trace remove variable ::kzel write kzel_parameter_changed
    if {$kzel_ui(realtime)} {
        set kzel_ui(realtime) 0
        kzel_sync_realtime 0
    }
}
