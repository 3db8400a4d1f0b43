// Tells systemd (a Type=notify unit) when the server is ready, reloading or stopping.
#pragma once

#include <string>

namespace pegora_server {

// Each sends one state to the service manager through sd_notify; without NOTIFY_SOCKET (not run
// by systemd) they do nothing.
void NotifyReady(const std::string& status);
void NotifyReloading();
void NotifyStopping();

}  // namespace pegora_server
