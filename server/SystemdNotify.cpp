// The sd_notify messages of the server's life: READY=1, RELOADING=1, STOPPING=1.
#include "server/SystemdNotify.h"

#include <systemd/sd-daemon.h>

namespace pegora_server {

void NotifyReady(const std::string& status) { sd_notify(0, ("READY=1\nSTATUS=" + status).c_str()); }

void NotifyReloading() { sd_notify(0, "RELOADING=1"); }

void NotifyStopping() { sd_notify(0, "STOPPING=1"); }

}  // namespace pegora_server
