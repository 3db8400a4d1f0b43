// The reply to every command: status, reason and the command's result object carried as text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "multiplayer/protocol/PegoraServerCommands.h"
#include "multiplayer/protocol/PegoraServerJson.h"

// The whole reply body. Only a successful check of the ongoing match carries contentsJSON.
class PegoraServerRawResponseHeader {
public:
    // The server's number of this reply.
    std::int32_t responseId = 0;
    // Number of the command answered (the app sends none; the server writes 0).
    std::int32_t originalCmdId = 0;
    // cmdName of the command answered.
    std::string originalCmdName;
    // "OK" on success; any other text is a failure.
    std::string status;
    // On failure, why (an upper snake case code, sometimes followed by ": " and details).
    std::string reason;
    // JSON text of the command's result object (a JSON string on the wire); empty when none.
    std::string contentsJSON;

    // True when the text read had a status field; a reply without one is ignored by the app.
    // Not written: headers made to send always carry a status.
    bool HasStatus() const { return hasStatus_; }
    // True when status is exactly "OK".
    bool IsOk() const { return status == PegoraServerCommands::STATUS_OK; }

    // Compact JSON text of the header. Throws PegoraServerMessageError (NOT_WRITABLE).
    std::string SerializeDataToJson() const { return pegora_protocol_detail::Write(*this); }
    // The header read from a reply body. Throws PegoraServerMessageError (MALFORMED_JSON,
    // WRONG_FIELD_TYPE); unknown fields are ignored, absent ones stay 0 or empty.
    static PegoraServerRawResponseHeader BuildFromRawBytes(std::string_view dataString);

    // The field list shared by the writer and the reader, in writing order.
    template <class V>
    void fields(V& v) {
        v("responseId", responseId);
        v("originalCmdId", originalCmdId);
        v("originalCmdName", originalCmdName);
        v("status", status);
        v("reason", reason);
        v("contentsJSON", contentsJSON);
    }

private:
    bool hasStatus_ = true;
};
