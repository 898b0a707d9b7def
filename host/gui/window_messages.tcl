# What the window said: every note of the status bar and every message of the host and the
# plug-in (texture and reader warnings, the plug-in's boxes), with the time it was said, in
# Help > Messages. The status bar shows the first line of the note, whole when it fits, else
# cut with an ellipsis; the whole text is kept here.
namespace eval ::host {
    # {time kind text} for each, oldest first.
    variable window_messages {}
    variable window_note_shown ""
}

# At most this many are kept: the oldest go first.
set ::host::window_messages_kept 2000

proc ::host::window_log {kind text} {
    variable window_messages
    if {$text eq ""} return
    lappend window_messages [list [clock format [clock seconds] -format %H:%M:%S] $kind $text]
    set extra [expr {[llength $window_messages] - $::host::window_messages_kept}]
    if {$extra > 0} { set window_messages [lrange $window_messages $extra end] }
    if {[winfo exists .messages]} { ::host::window_messages_fill }
}

# The note as the status bar shows it: its first line, and an ellipsis where it is cut or goes
# on below.
proc ::host::window_fit_note {args} {
    set lines [split $::host::window_note \n]
    set first [lindex $lines 0]
    set more [expr {[llength [lsearch -all -not -exact [lrange $lines 1 end] ""]] > 0}]
    set shown [expr {$more ? "$first \u2026" : $first}]
    if {[winfo exists .status.note] && [winfo width .status.note] > 1} {
        set font [.status.note cget -font]
        if {$font eq ""} { set font [ttk::style lookup TLabel -font] }
        if {$font eq ""} { set font TkDefaultFont }
        set room [expr {[winfo width .status.note] - 4}]
        if {[font measure $font $shown] > $room} {
            # The longest start of the line that fits with the ellipsis.
            set low 0
            set high [string length $first]
            while {$low < $high} {
                set mid [expr {($low + $high + 1) / 2}]
                if {[font measure $font "[string range $first 0 [expr {$mid - 1}]]\u2026"] <= $room} {
                    set low $mid
                } else {
                    set high [expr {$mid - 1}]
                }
            }
            set shown "[string trimright [string range $first 0 [expr {$low - 1}]]]\u2026"
        }
    }
    set ::host::window_note_shown $shown
}
trace add variable ::host::window_note write ::host::window_fit_note

# Help > Messages: the list, newest last, with Clear and Close.
proc ::host::window_messages_window {} {
    set w .messages
    if {[::host::window_raise $w]} return
    toplevel $w
    wm title $w "Zel Messages"
    ttk::frame $w.list
    text $w.list.text -width 90 -height 20 -wrap word -yscrollcommand [list $w.list.bar set] \
        -borderwidth 0 -highlightthickness 0 -padx 6 -pady 4
    ttk::scrollbar $w.list.bar -orient vertical -command [list $w.list.text yview]
    $w.list.text tag configure time -foreground gray40
    $w.list.text tag configure warning -foreground #8a5200
    $w.list.text tag configure error -foreground #b00020
    $w.list.text tag configure body -lmargin1 0 -lmargin2 72
    pack $w.list.bar -side right -fill y
    pack $w.list.text -side left -fill both -expand 1
    ttk::frame $w.buttons
    ttk::button $w.buttons.clear -text Clear -command {set ::host::window_messages {}; ::host::window_messages_fill}
    ttk::button $w.buttons.close -text Close -command [list destroy $w]
    pack $w.buttons.close $w.buttons.clear -side right -padx 4 -pady 4
    pack $w.buttons -side bottom -fill x
    pack $w.list -side top -fill both -expand 1
    bind $w <Escape> [list destroy $w]
    ::host::window_messages_fill
}

proc ::host::window_messages_fill {} {
    set t .messages.list.text
    $t configure -state normal
    $t delete 1.0 end
    if {[llength $::host::window_messages] == 0} { $t insert end "Nothing was said yet." time }
    foreach m $::host::window_messages {
        lassign $m time kind text
        set tags [expr {$kind in {warning error} ? [list body $kind] : {body}}]
        $t insert end "$time  " [list time body] $text $tags "\n" body
    }
    $t configure -state disabled
    $t see end
}
