// The standard process_* metrics of a Prometheus client library, read from /proc for this process.
#pragma once

#include <string>

namespace pegora_server {

// The process_* block of /metrics: CPU seconds, resident and virtual memory, open and maximum file
// descriptors, threads and start time. A value /proc cannot give is left out.
std::string RenderProcessMetrics();

}  // namespace pegora_server
