// Reading and writing of the server messages: one compact JSON object per message, strict types.
//
// Every message class lists its fields once in a fields() visitor (see platform/Json.h); these
// helpers walk it to write the fields in declaration order (base class first) and to read fields by
// name in any order, ignoring unknown names and keeping absent or null fields at their defaults,
// with the protocol's error kinds.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Json.h"

// Why a message could not be read or written.
enum class PegoraServerMessageErrorKind {
    MALFORMED_JSON,    // the text is not JSON, or not a JSON object
    WRONG_FIELD_TYPE,  // a field holds a value of another type, or an integer out of 32-bit range
    NOT_WRITABLE,      // a text field holds bytes that are not UTF-8 (writing only)
};

// Raised by BuildFromRawBytes and SerializeDataToJson of every message; what() says which field.
class PegoraServerMessageError : public std::runtime_error {
public:
    PegoraServerMessageError(PegoraServerMessageErrorKind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}
    // What went wrong, for callers that answer differently per kind (the server's reasons).
    PegoraServerMessageErrorKind kind() const { return kind_; }

private:
    PegoraServerMessageErrorKind kind_;
};

namespace pegora_protocol_detail {

// The parsed JSON object of a message text; throws MALFORMED_JSON for anything else.
platform::json::Value ParseObject(std::string_view text);

// Fills the fields of message from an already parsed object; throws WRONG_FIELD_TYPE.
template <class T>
void ReadFields(const platform::json::Value& object, T& message) {
    try {
        platform::json::detail::Reader reader(object, "");
        message.fields(reader);
    } catch (const platform::json::Error& e) {
        throw PegoraServerMessageError(PegoraServerMessageErrorKind::WRONG_FIELD_TYPE, e.what());
    }
}

// A new message read from text: default-constructed (0, false, empty), then the fields present.
template <class T>
T Read(std::string_view text) {
    T message{};
    ReadFields(ParseObject(text), message);
    return message;
}

// The compact JSON text of message, fields in visiting order (platform::json::write); throws
// NOT_WRITABLE for a text field that is not UTF-8.
template <class T>
std::string Write(const T& message) {
    try {
        return platform::json::write(message);
    } catch (const platform::json::Error& e) {
        throw PegoraServerMessageError(PegoraServerMessageErrorKind::NOT_WRITABLE, e.what());
    }
}

}  // namespace pegora_protocol_detail
