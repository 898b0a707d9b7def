# Every entry of every menu runs a command that exists, and File > Export glTF writes the scene.
source [file join [file dirname [info script]] common.tcl]

foreach menu [winfo children .menubar] {
    uplevel #0 [$menu cget -postcommand]
    for {set i 0} {$i <= [$menu index end]} {incr i} {
        if {[$menu type $i] ne "command"} continue
        set command [lindex [$menu entrycget $i -command] 0]
        check "the command of '[$menu entrycget $i -label]'" {[llength [info commands $command]] == 1}
    }
}

# File > Export glTF..., with the file dialog's answer given.
set out [file join $::env(ZEL_TEST_OUTPUT) menu_export.glb]
file delete $out
rename ::tk_getSaveFile ::test_real_tk_getSaveFile
proc ::tk_getSaveFile {args} [list return $out]
.menubar.file invoke "Export glTF..."
rename ::tk_getSaveFile {}
rename ::test_real_tk_getSaveFile ::tk_getSaveFile
check_eq "messages" $::test_messages {}
set f [open $out rb]
check_eq "the file's first bytes" [read $f 4] glTF
close $f
pass
