// The current host. The plug-in interface's functions take no context argument, so the one
// host they act on is installed here by the program or by a test.
#include "api/host_context.h"

namespace zel::host {

namespace {
HostContext *current = nullptr;
}

HostContext *current_host() { return current; }
void set_current_host(HostContext *host) { current = host; }

}  // namespace zel::host
