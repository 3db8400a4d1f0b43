// Parsing of a message text into a JSON object, with the protocol's error kinds.
#include "multiplayer/protocol/PegoraServerJson.h"

namespace pegora_protocol_detail {

// Parser exceptions are rethrown as the protocol's own error type, so callers need to catch only
// that one. Empty text already fails in the parse; text such as [1] or null parses and is refused
// by the object check.
platform::json::Value ParseObject(std::string_view text) {
    platform::json::Value value;
    try {
        value = platform::json::Value::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        throw PegoraServerMessageError(PegoraServerMessageErrorKind::MALFORMED_JSON,
                                       std::string("invalid JSON: ") + e.what());
    }
    if (!value.is_object())
        throw PegoraServerMessageError(PegoraServerMessageErrorKind::MALFORMED_JSON,
                                       std::string("JSON text is not an object but ") + value.type_name());
    return value;
}

}  // namespace pegora_protocol_detail
