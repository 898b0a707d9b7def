# Zel dialog. At top level this script only defines procedures.
proc kzel_dialog {} {
}
