# A user's session as a table: each row does what the user does (clicks, drags, keys, menus,
# the dialog) and states what the scene, the title and the status bar must show afterwards.
# head.ac: a cube "head" (six faces: front, back, right, left, top, bottom) on a "ground".
source [file join [file dirname [info script]] common.tcl]

set dir $::env(ZEL_TEST_OUTPUT)
set saved [file join $dir user_actions.ac]
file delete $saved
# The answers to "save the changes?", taken in turn; each question asked is kept.
set ::answers {}
set ::questions {}
proc ::host::ask_save {text} {
    lappend ::questions $text
    set answer [lindex $::answers 0]
    set ::answers [lrange $::answers 1 end]
    return $answer
}

proc top_face {} { return [project 0 0.5 0] }
proc ground_point {} { return [project 1.5 -1 1.5] }
proc top_corners {} {
    set out {}
    foreach {x z} {-0.5 -0.5 0.5 -0.5 0.5 0.5 -0.5 0.5} { lappend out [project $x 0.5 $z] }
    return $out
}
# Posting a menu runs its -postcommand, which fills the Select menu.
proc menu_select {label} {
    uplevel #0 [.menubar.select cget -postcommand]
    .menubar.select invoke $label
}
# File > Open as the menu does it, with the file dialog's answer given.
proc open_file {path} {
    rename ::tk_getOpenFile ::test_real_tk_getOpenFile
    proc ::tk_getOpenFile {args} [list return $path]
    ::host::window_open_dialog
    rename ::tk_getOpenFile {}
    rename ::test_real_tk_getOpenFile ::tk_getOpenFile
}
proc apply_hair {} {
    open_dialog
    .kzel.buttons.apply invoke
    settle
    .kzel.buttons.close invoke
    update
}

set counts "2 objects, 12 vertices, 7 surfaces"
# what | action | objects | title | status bar counts | note (glob)
set rows [list \
    [list "the model opens" {} \
        {head ground} "Zel - head.ac" "$counts, 0 selected" "Opened *head.ac in *"] \
    [list "a click on the ground selects its face" {click [ground_point]} \
        {head ground} "Zel - head.ac" "$counts, 1 selected" "Selected surface 1 of 1 of ground"] \
    [list "a click on the head's top selects that face instead" {click [top_face]} \
        {head ground} "Zel - head.ac" "$counts, 1 selected" "Selected surface 5 of 6 of head"] \
    [list "shift-click adds the ground" {click [ground_point] 1} \
        {head ground} "Zel - head.ac" "$counts, 2 selected" "Selected surface 1 of 1 of ground"] \
    [list "shift-click on it again takes it away" {click [ground_point] 1} \
        {head ground} "Zel - head.ac" "$counts, 1 selected" "Unselected surface 1 of 1 of ground"] \
    [list "a click on nothing selects nothing" {click {5 5}} \
        {head ground} "Zel - head.ac" "$counts, 0 selected" "Nothing there*"] \
    [list "a right drag around the top face takes every face with a corner inside, hidden or not:\
           the top, the four sides and the ground, whose far corner lies behind the head" \
        {drag 3 {*}[rectangle_around [top_corners]]} \
        {head ground} "Zel - head.ac" "$counts, 6 selected" "6 surfaces in the rectangle"] \
    [list "a small rectangle around the front face's centre takes that face alone" \
        {drag 3 {*}[rectangle_around [list [project 0 0 0.5]] 6]} \
        {head ground} "Zel - head.ac" "$counts, 1 selected" "1 surface in the rectangle"] \
    [list "Ctrl+Shift+drag around a corner of the ground adds the ground" \
        {drag 1 {*}[rectangle_around [list [project 2 -1 2]] 6] 5} \
        {head ground} "Zel - head.ac" "$counts, 2 selected" "1 surface in the rectangle"] \
    [list "Ctrl+A selects all" {key <Control-a>} \
        {head ground} "Zel - head.ac" "$counts, 7 selected" "*"] \
    [list "Ctrl+Shift+A selects none" {key <Control-A> } \
        {head ground} "Zel - head.ac" "$counts, 0 selected" "*"] \
    [list "the Select menu selects the head by its name" {menu_select head} \
        {head ground} "Zel - head.ac" "$counts, 6 selected" "*"] \
    [list "an apply adds hair and marks the title" {apply_hair} \
        {head ground {}} "Zel - *head.ac" "3 objects, *, 6 selected" "Applied: hair with * vertices, * surfaces in *"] \
    [list "Ctrl+Z undoes it: back to the saved state" {key <Control-z>} \
        {head ground} "Zel - head.ac" "$counts, 6 selected" "Undid zel"] \
    [list "Ctrl+Shift+Z redoes it" {key <Control-Z> } \
        {head ground {}} "Zel - *head.ac" "3 objects, *, 6 selected" "Redid zel"] \
    [list "Save As names the new file in the title" {host::window_save_file $saved} \
        {head ground {}} "Zel - user_actions.ac" "3 objects, *" "Saved $saved"] \
    [list "Undo after the save is a change again" {key <Control-z>} \
        {head ground} "Zel - *user_actions.ac" "$counts, 6 selected" "Undid zel"] \
    [list "Quit asks; Cancel keeps the window and the changes" {set ::answers cancel; ::host::window_quit} \
        {head ground} "Zel - *user_actions.ac" "$counts, 6 selected" "Undid zel"] \
    [list "Open asks too; Discard opens the saved file" \
        {set ::answers discard; open_file $saved} \
        {head ground {}} "Zel - user_actions.ac" "3 objects, *, 0 selected" "Opened *"] \
    [list "the Select menu offers the hair, unnamed in the file" {menu_select (unnamed)} \
        {head ground {}} "Zel - user_actions.ac" "3 objects, *, 0 selected" "*"] \
]

foreach row $rows {
    lassign $row what action objects title status note
    uplevel #0 $action
    update
    check_eq "$what: the objects" [host::objects] $objects
    check_eq "$what: the title" [wm title .] $title
    check "$what: the counts ($::host::window_status)" {[string match "$status;*" $::host::window_status]}
    check "$what: the note ($::host::window_note)" {[string match $note $::host::window_note]}
}
check_eq "Quit and Open asked once each" [llength $::questions] 2
check "saying what would be lost" {[string match "The changes to user_actions.ac are not saved.*quitting?" [lindex $::questions 0]]}
check "and before what" {[string match "*before opening another model?" [lindex $::questions 1]]}

# The last: a quit with changes, answered Save, writes the file and ends the program.
proc objects_in_file {path} {
    set f [open $path]
    set n [regexp -all -line {^OBJECT poly$} [read $f]]
    close $f
    return $n
}
host::select #0
apply_hair
check_eq "the file has three objects" [objects_in_file $saved] 3
set ::answers save
::host::window_quit
check_eq "Save wrote the fourth" [objects_in_file $saved] 4
check_eq "the title is clean" [wm title .] "Zel - user_actions.ac"
pass
