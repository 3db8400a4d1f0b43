// The Lua functions of the Redis store: one atomic function per command, in one library.
#pragma once

#include <string>

namespace pegora_server::redis_scripts {

// Scripts in the order of RedisStore::Script.
enum Script { CHECK, JOIN, CANCEL, DRAFT, EXIT, STATS, COUNT };

// The source of the library holding every function (for FUNCTION LOAD).
std::string Library();

// The name of one command's function in that library (for FCALL).
std::string FunctionName(Script script);

}  // namespace pegora_server::redis_scripts
