// The command envelope: the one JSON object posted for every command, parameters carried as text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "multiplayer/protocol/PegoraServerCommands.h"
#include "multiplayer/protocol/PegoraServerJson.h"

// {"cmdName":...,"cmdVersion":1,"jsonContents":"<parameter object as escaped JSON text>"}.
class PegoraServerMobileCommandWrapper {
public:
    // The command's name (PegoraServerCommands::SERVER_COMMAND_*).
    std::string cmdName;
    // Always 1 in a command made here; 0 when read from a text that lacks it.
    std::int32_t cmdVersion = 0;
    // The JSON text of the command's parameter object (a JSON string on the wire, not an object).
    std::string jsonContents;

    // An empty envelope, as the reader starts from (every field at 0 or empty).
    PegoraServerMobileCommandWrapper() = default;
    // A command to send: cmdVersion is set to 1.
    PegoraServerMobileCommandWrapper(std::string_view cmdName, std::string jsonContents)
        : cmdName(cmdName), cmdVersion(PegoraServerCommands::COMMAND_VERSION),
          jsonContents(std::move(jsonContents)) {}

    // Compact JSON text of the envelope. Throws PegoraServerMessageError (NOT_WRITABLE).
    std::string SerializeDataToJson() const { return pegora_protocol_detail::Write(*this); }
    // The envelope read from a JSON text. Throws PegoraServerMessageError (MALFORMED_JSON,
    // WRONG_FIELD_TYPE); jsonContents is not looked into here.
    static PegoraServerMobileCommandWrapper BuildFromRawBytes(std::string_view dataString) {
        return pegora_protocol_detail::Read<PegoraServerMobileCommandWrapper>(dataString);
    }

    // The field list shared by the writer and the reader, in writing order.
    template <class V>
    void fields(V& v) {
        v("cmdName", cmdName);
        v("cmdVersion", cmdVersion);
        v("jsonContents", jsonContents);
    }
};
