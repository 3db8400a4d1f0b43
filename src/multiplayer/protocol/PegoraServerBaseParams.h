// Parameter objects of the five commands: the common base (version and player token) and one class
// per command, each writing the base fields first and then its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "multiplayer/protocol/PegoraServerCommands.h"
#include "multiplayer/protocol/PegoraServerJson.h"

// Fields every command carries. The server knows a player only by accountToken.
class PegoraServerBaseParams {
public:
    // 101 (CLIENT_COMM_VERSION) in parameters made here; 0 when read from a text that lacks it.
    std::int32_t clientVersion = 0;
    // The device identifier; the player's only identity.
    std::string accountToken;

    // Empty parameters, as the reader starts from (every field at 0 or empty).
    PegoraServerBaseParams() = default;
    // Parameters to send: clientVersion is set to 101.
    explicit PegoraServerBaseParams(std::string accountToken)
        : clientVersion(PegoraServerCommands::CLIENT_COMM_VERSION), accountToken(std::move(accountToken)) {}
    virtual ~PegoraServerBaseParams() = default;
    PegoraServerBaseParams(const PegoraServerBaseParams&) = default;
    PegoraServerBaseParams& operator=(const PegoraServerBaseParams&) = default;
    PegoraServerBaseParams(PegoraServerBaseParams&&) = default;
    PegoraServerBaseParams& operator=(PegoraServerBaseParams&&) = default;

    // Compact JSON text with the fields of the actual parameter class, base fields first.
    // Throws PegoraServerMessageError (NOT_WRITABLE) for a token that is not UTF-8.
    virtual std::string SerializeDataToJson() const { return pegora_protocol_detail::Write(*this); }
    // Reads the base fields only (a reader of any command's parameters may use it to check the
    // version and token first). Throws PegoraServerMessageError.
    static PegoraServerBaseParams BuildFromRawBytes(std::string_view dataString) {
        return pegora_protocol_detail::Read<PegoraServerBaseParams>(dataString);
    }

    // The field list shared by the writer and the reader, in writing order.
    template <class V>
    void fields(V& v) {
        v("clientVersion", clientVersion);
        v("accountToken", accountToken);
    }
};

// Declares the two message operations of a parameter class whose fields() lists base then own.
#define PEGORA_SERVER_PARAMS_MESSAGE(ClassName)                                                   \
    std::string SerializeDataToJson() const override { return pegora_protocol_detail::Write(*this); } \
    static ClassName BuildFromRawBytes(std::string_view dataString) {                             \
        return pegora_protocol_detail::Read<ClassName>(dataString);                               \
    }

// Check of the ongoing match (also the once-a-second update of a running one). No own fields.
class PegoraServerParamsCheckOngoingMatchStatus : public PegoraServerBaseParams {
public:
    using PegoraServerBaseParams::PegoraServerBaseParams;
    PEGORA_SERVER_PARAMS_MESSAGE(PegoraServerParamsCheckOngoingMatchStatus)
};

// Join: a public match (privateCode 0), a private one (privateCode >= 1000), or a rematch.
class PegoraServerParamsJoinMatch : public PegoraServerBaseParams {
public:
    // 0 asks for any opponent; a number of at least 1000 asks for the player who sends the same.
    std::int32_t privateCode = 0;
    // True when asked from the end panel of a finished match.
    bool isRematch = false;

    PegoraServerParamsJoinMatch() = default;
    // A join to send, with clientVersion 101.
    PegoraServerParamsJoinMatch(std::string accountToken, std::int32_t privateCode, bool isRematch)
        : PegoraServerBaseParams(std::move(accountToken)), privateCode(privateCode), isRematch(isRematch) {}
    PEGORA_SERVER_PARAMS_MESSAGE(PegoraServerParamsJoinMatch)

    template <class V>
    void fields(V& v) {
        PegoraServerBaseParams::fields(v);
        v("privateCode", privateCode);
        v("isRematch", isRematch);
    }
};

// Cancel of a join while waiting for an opponent. No own fields.
class PegoraServerParamsCancelJoin : public PegoraServerBaseParams {
public:
    using PegoraServerBaseParams::PegoraServerBaseParams;
    PEGORA_SERVER_PARAMS_MESSAGE(PegoraServerParamsCancelJoin)
};

// The pins of the sender's current turn so far; with hasFinishedTurn true it ends the turn.
class PegoraServerParamsSendCurrentTurnDraft : public PegoraServerBaseParams {
public:
    // The pins as a round string: one colour character per hole, '0' for an empty hole.
    std::string currentDraft;
    // True when the player pressed the finish button.
    bool hasFinishedTurn = false;

    PegoraServerParamsSendCurrentTurnDraft() = default;
    // A draft to send, with clientVersion 101.
    PegoraServerParamsSendCurrentTurnDraft(std::string accountToken, std::string currentDraft, bool hasFinishedTurn)
        : PegoraServerBaseParams(std::move(accountToken)), currentDraft(std::move(currentDraft)),
          hasFinishedTurn(hasFinishedTurn) {}
    PEGORA_SERVER_PARAMS_MESSAGE(PegoraServerParamsSendCurrentTurnDraft)

    template <class V>
    void fields(V& v) {
        PegoraServerBaseParams::fields(v);
        v("currentDraft", currentDraft);
        v("hasFinishedTurn", hasFinishedTurn);
    }
};

// Leaving a running match (the leaver loses). No own fields.
class PegoraServerParamsExitLiveMatch : public PegoraServerBaseParams {
public:
    using PegoraServerBaseParams::PegoraServerBaseParams;
    PEGORA_SERVER_PARAMS_MESSAGE(PegoraServerParamsExitLiveMatch)
};

#undef PEGORA_SERVER_PARAMS_MESSAGE
