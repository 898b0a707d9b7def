// A minimal plug-in for the loader's tests: it reports its init record through the host.
#include "zel_host.h"

extern "C" {
HOST_EXPORT int AC3DPluginInit(HostInitRecord *record) {
    windows_message_dialog("init %s", record->plugin_directory);
    return 7;
}
HOST_EXPORT int AC3DPluginExit(void) { return 0; }
HOST_EXPORT const char *AC3DPluginAbout(void) { return "Fake - about"; }
HOST_EXPORT const char *AC3DPluginInfo(void) { return "Fake - info"; }
}
