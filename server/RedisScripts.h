// The Lua scripts of the Redis store: one atomic script per command, sharing one prelude.
#pragma once

#include <string>

namespace pegora_server::redis_scripts {

// Scripts in the order of RedisStore::Script.
enum Script { CHECK, JOIN, CANCEL, DRAFT, EXIT, STATS, COUNT };

// The whole source of one script (prelude + body).
std::string Source(Script script);

}  // namespace pegora_server::redis_scripts
