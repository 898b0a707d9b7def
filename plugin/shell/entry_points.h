// The four entry points that zel.p exports, under their undecorated names.
#pragma once

#include "zel_host.h"

#if defined(__GNUC__)
#define ZEL_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define ZEL_PLUGIN_EXPORT
#endif

extern "C" {
ZEL_PLUGIN_EXPORT int AC3DPluginInit(HostInitRecord *record);
ZEL_PLUGIN_EXPORT int AC3DPluginExit(void);
ZEL_PLUGIN_EXPORT const char *AC3DPluginAbout(void);
ZEL_PLUGIN_EXPORT const char *AC3DPluginInfo(void);
}

namespace zel {

inline constexpr const char *plugin_title = "Zel - version 1.0.1 - Zel developers";
inline constexpr const char *plugin_description =
    "Zel - Zel developers - Applies strands of zel to selected surfaces.\n"
    "Polygonal (tube) hair extrusion derived from earlier work on swept strand tubes for AC3D.";

// The Tcl command that sources zel.tcl from `directory`: the path in one double-quoted word with
// every special character escaped, so that exactly that file is read and no other Tcl runs; a
// leading ~ is kept from meaning a home folder by a leading ./. A new[] text for the caller to
// delete[], or nullptr when memory cannot be had or there is no directory.
char *source_command_text(const char *directory);

// Runs that command; the outcome is not examined.
void source_dialog_script(const char *directory);

}  // namespace zel
