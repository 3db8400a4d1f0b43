// WebDevice: quitting leaves the page.
#include "platform/web/WebDevice.h"

#include "platform/web/WebWindow.h"

namespace platform::web {

void WebDevice::quit() { leavePage(); }

}  // namespace platform::web
