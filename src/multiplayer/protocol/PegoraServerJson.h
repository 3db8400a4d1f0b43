// Reading and writing of the server messages: one compact JSON object per message, strict types.
//
// Every message class lists its fields once in a fields() visitor (see platform/Json.h); these
// helpers walk it to write the fields in declaration order (base class first) and to read fields by
// name in any order, ignoring unknown names and keeping absent or null fields at their defaults.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
#include <cstdint>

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

// Appends `text` as a JSON string: quotes, backslashes and control characters escaped, other
// characters as they are (the output of nlohmann's dump()). Throws NOT_WRITABLE for bytes that are
// not UTF-8.
void AppendJsonString(std::string& out, std::string_view text);

// Visitor that appends each field straight to the output text, with no JSON tree in between (the
// server writes one report per poll of every player). Handles the protocol's field types: flags,
// integers, texts and lists of texts.
class DirectWriter {
public:
    explicit DirectWriter(std::string& out) : out_(out) {}
    template <class F>
    void operator()(const char* name, const F& field) {
        out_ += first_ ? "\"" : ",\"";
        first_ = false;
        out_ += name;
        out_ += "\":";
        Value(field);
    }

private:
    void Value(bool b) { out_ += b ? "true" : "false"; }
    void Value(std::int32_t n) { out_ += std::to_string(n); }
    void Value(const std::string& s) { AppendJsonString(out_, s); }
    void Value(const std::vector<std::string>& list) {
        out_ += '[';
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i > 0) out_ += ',';
            AppendJsonString(out_, list[i]);
        }
        out_ += ']';
    }
    std::string& out_;
    bool first_ = true;
};

// The compact JSON text of message, fields in visiting order; throws NOT_WRITABLE.
template <class T>
std::string Write(const T& message) {
    std::string out;
    out.reserve(256);
    out += '{';
    DirectWriter writer(out);
    // fields() serves reading and writing alike; the writer only reads through it.
    const_cast<T&>(message).fields(writer);
    out += '}';
    return out;
}

}  // namespace pegora_protocol_detail
