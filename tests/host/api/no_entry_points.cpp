// A loadable library that is not a plug-in: it has none of the entry points.
extern "C" __attribute__((visibility("default"))) int host_core_not_a_plugin(void) { return 1; }
