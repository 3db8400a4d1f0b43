// Reading of the reply header, noting whether the reply had a status at all.
#include "multiplayer/protocol/PegoraServerRawResponseHeader.h"

PegoraServerRawResponseHeader PegoraServerRawResponseHeader::BuildFromRawBytes(std::string_view dataString) {
    const platform::json::Value object = pegora_protocol_detail::ParseObject(dataString);
    PegoraServerRawResponseHeader header;
    pegora_protocol_detail::ReadFields(object, header);
    const auto status = object.find("status");
    header.hasStatus_ = status != object.end() && !status->is_null();
    return header;
}
