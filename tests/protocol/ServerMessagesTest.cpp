// The server messages: field order and compact form on writing, tolerant and strict reading,
// and the parameter and report texts carried as JSON strings inside the envelope and the header.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "multiplayer/protocol/PegoraServerBaseParams.h"
#include "multiplayer/protocol/PegoraServerMobileCommandWrapper.h"
#include "multiplayer/protocol/PegoraServerRawResponseHeader.h"
#include "multiplayer/protocol/PegoraServerRawResponseInnerCheckOngoingMatchStatus.h"

namespace {

using Kind = PegoraServerMessageErrorKind;

// Comparing whole strings pins the order of the fields, their names and the lack of spaces in one
// check. No case passes a client version, so the 101 in each expected text comes from the
// parameter classes themselves.
TEST(ServerMessagesTest, EveryParameterClassWritesBaseFieldsFirstThenItsOwn) {
    struct Case {
        // Held through the base so that objects of different parameter classes fit in one list.
        std::unique_ptr<PegoraServerBaseParams> params;
        const char* json;
    };
    // Filled with push_back because a Case holds a unique_ptr and can't be copied out of a braced
    // initializer list.
    std::vector<Case> cases;
    cases.push_back({std::make_unique<PegoraServerParamsCheckOngoingMatchStatus>("tok"),
                     R"({"clientVersion":101,"accountToken":"tok"})"});
    // Zero and false are still written out: a private code of 0 appears as "privateCode":0 instead
    // of being dropped as a default.
    cases.push_back({std::make_unique<PegoraServerParamsJoinMatch>("tok", 0, false),
                     R"({"clientVersion":101,"accountToken":"tok","privateCode":0,"isRematch":false})"});
    cases.push_back({std::make_unique<PegoraServerParamsJoinMatch>("tok", 4321, true),
                     R"({"clientVersion":101,"accountToken":"tok","privateCode":4321,"isRematch":true})"});
    cases.push_back({std::make_unique<PegoraServerParamsCancelJoin>("tok"),
                     R"({"clientVersion":101,"accountToken":"tok"})"});
    cases.push_back({std::make_unique<PegoraServerParamsSendCurrentTurnDraft>("tok", "A0BB", true),
                     R"({"clientVersion":101,"accountToken":"tok","currentDraft":"A0BB","hasFinishedTurn":true})"});
    cases.push_back({std::make_unique<PegoraServerParamsExitLiveMatch>("tok"),
                     R"({"clientVersion":101,"accountToken":"tok"})"});
    for (const auto& c : cases) {
        // Written through the base, as the client's one send operation does.
        EXPECT_EQ(c.params->SerializeDataToJson(), c.json);
    }
}

// The parameters travel as text within text, so a reader needs two parses: one for the envelope,
// then one for the string found in jsonContents.
TEST(ServerMessagesTest, EnvelopeCarriesParametersAsAJsonStringAndReadsThemBackAsText) {
    const PegoraServerParamsJoinMatch join("tok", 0, false);
    const PegoraServerMobileCommandWrapper command(PegoraServerCommands::SERVER_COMMAND_JOIN_MATCH,
                                                   join.SerializeDataToJson());
    // The constructor was given a name and contents only, so the version 1 is its own default. An
    // envelope read from text without the field gets 0 instead, as the next test shows.
    EXPECT_EQ(command.cmdVersion, 1);
    const std::string text = command.SerializeDataToJson();
    // In these raw literals a backslash is an ordinary character, so each \" below is two
    // characters of the real output: the inner quotes escaped once by the envelope.
    EXPECT_EQ(text,
              R"({"cmdName":"CmdPegoraJoinMatch","cmdVersion":1,"jsonContents":)"
              R"("{\"clientVersion\":101,\"accountToken\":\"tok\",\"privateCode\":0,\"isRematch\":false}"})");

    // Reading the envelope removes that one level of escaping, which is why jsonContents must
    // equal the parameter text exactly and can go straight into the second read.
    const auto back = PegoraServerMobileCommandWrapper::BuildFromRawBytes(text);
    EXPECT_EQ(back.cmdName, "CmdPegoraJoinMatch");
    EXPECT_EQ(back.cmdVersion, 1);
    EXPECT_EQ(back.jsonContents, join.SerializeDataToJson());
    const auto params = PegoraServerParamsJoinMatch::BuildFromRawBytes(back.jsonContents);
    EXPECT_EQ(params.clientVersion, 101);
    EXPECT_EQ(params.accountToken, "tok");
    EXPECT_EQ(params.privateCode, 0);
    EXPECT_FALSE(params.isRematch);
}

TEST(ServerMessagesTest, ReaderTakesAnyOrderIgnoresUnknownNamesAndDefaultsAbsentOrNullFields) {
    // Four tolerances in one text: the fields are out of order, an unknown name holds a nested
    // object, accountToken is null and clientVersion is absent.
    const auto draft = PegoraServerParamsSendCurrentTurnDraft::BuildFromRawBytes(
        R"({"hasFinishedTurn":true,"extra":{"deep":[1,2]},"currentDraft":"CC","accountToken":null})");
    EXPECT_TRUE(draft.hasFinishedTurn);
    EXPECT_EQ(draft.currentDraft, "CC");
    EXPECT_EQ(draft.accountToken, "");
    EXPECT_EQ(draft.clientVersion, 0);  // absent: 0, not the 101 of a made-to-send object

    // An empty object is a valid message with nothing but defaults, whereas an empty text is an
    // error of kind MALFORMED_JSON.
    const auto command = PegoraServerMobileCommandWrapper::BuildFromRawBytes("{}");
    EXPECT_EQ(command.cmdVersion, 0);
    EXPECT_EQ(command.cmdName, "");
    EXPECT_EQ(command.jsonContents, "");
}

// The report is first held to a literal text, then sent through the header and back. The literal
// catches a field that is misnamed or misplaced in the same way by both writer and reader, which a
// round trip alone would let through.
TEST(ServerMessagesTest, ReportRoundTripsEveryFieldInsideTheHeader) {
    PegoraServerRawResponseInnerCheckOngoingMatchStatus report;
    report.matchInfoType = MATCH_INFO_RUNNING;
    report.matchTotalTime = 75;
    report.turnTimeLeft = 12;
    report.currentTurnNumber = 3;
    report.secretCode = "ABCD";
    report.previousTurns = {"AAAA", "BB00"};
    report.availablePinsShift = 5;
    report.finishedVictoryPlayerNum = 0;
    // The two player numbers differ, 2 and 1, so swapping them would change the text.
    report.localPlayerNumber = 2;
    report.currentTurnPlayerNumber = 1;
    report.currentTurnDraft = "A000";
    EXPECT_EQ(report.SerializeDataToJson(),
              R"({"matchInfoType":1,"matchTotalTime":75,"turnTimeLeft":12,"currentTurnNumber":3,)"
              R"("secretCode":"ABCD","previousTurns":["AAAA","BB00"],"availablePinsShift":5,)"
              R"("finishedVictoryPlayerNum":0,"localPlayerNumber":2,"currentTurnPlayerNumber":1,)"
              R"("currentTurnDraft":"A000"})");

    PegoraServerRawResponseHeader header;
    header.responseId = 7;
    header.originalCmdName = "CmdPegoraCheckOngoingMatchStatus";
    header.status = "OK";
    header.contentsJSON = report.SerializeDataToJson();
    const std::string text = header.SerializeDataToJson();
    // Searching backwards from position 0 can match only at the very start, so the result is 0 for
    // a matching prefix and npos otherwise. originalCmdId and reason were never set, and they are
    // still written, as 0 and "".
    EXPECT_EQ(text.rfind(R"({"responseId":7,"originalCmdId":0,"originalCmdName":"CmdPegoraCheckOngoingMatchStatus",)"
                         R"("status":"OK","reason":"","contentsJSON":"{\"matchInfoType\":1,)", 0), 0u)
        << text;

    const auto headerBack = PegoraServerRawResponseHeader::BuildFromRawBytes(text);
    EXPECT_TRUE(headerBack.HasStatus());
    EXPECT_TRUE(headerBack.IsOk());
    const auto back = PegoraServerRawResponseInnerCheckOngoingMatchStatus::BuildFromRawBytes(headerBack.contentsJSON);
    // Comparing the two texts covers all the written fields at once, including those the prefix
    // check above stops short of.
    EXPECT_EQ(back.SerializeDataToJson(), report.SerializeDataToJson());
}

TEST(ServerMessagesTest, HeaderWithoutStatusOrContentsReadsAsNoText) {
    // A missing status is not an error while reading. It shows up as HasStatus() being false, with
    // IsOk() false as well.
    const auto header = PegoraServerRawResponseHeader::BuildFromRawBytes(R"({"responseId":3,"somethingNew":"x"})");
    EXPECT_FALSE(header.HasStatus());
    EXPECT_FALSE(header.IsOk());
    EXPECT_EQ(header.contentsJSON, "");
    EXPECT_EQ(header.reason, "");

    // An ERROR reply does have a status, so HasStatus() and IsOk() together tell a refusal by the
    // server from a reply that carries no status.
    const auto failed = PegoraServerRawResponseHeader::BuildFromRawBytes(
        R"({"status":"ERROR","reason":"ABANDONED_MATCHES"})");
    EXPECT_TRUE(failed.HasStatus());
    EXPECT_FALSE(failed.IsOk());
    EXPECT_EQ(failed.reason, PegoraServerCommands::REASON_ABANDONED_MATCHES);
}

// Two kinds are told apart: text that is not a JSON object at all, and an object in which a known
// field holds the wrong type of value.
TEST(ServerMessagesTest, UnreadableTextsRaiseTheirKindOfError) {
    struct Case {
        const char* text;
        Kind kind;
    };
    // "[1,2]" and "\"{}\"" are valid JSON, yet they count as malformed because the top level must
    // be an object. Numbers are not bent to fit: 4294967296 is 2^32, which would wrap to 0 in 32
    // bits, and 1.5 would lose its fraction, so both are refused. contentsJSON must be a string,
    // even when the nested object would be readable.
    const Case cases[] = {
        {"", Kind::MALFORMED_JSON},
        {"{\"status\":", Kind::MALFORMED_JSON},
        {"[1,2]", Kind::MALFORMED_JSON},
        {"\"{}\"", Kind::MALFORMED_JSON},
        {"<html>502</html>", Kind::MALFORMED_JSON},
        {R"({"status":1})", Kind::WRONG_FIELD_TYPE},
        {R"({"responseId":"7"})", Kind::WRONG_FIELD_TYPE},
        {R"({"responseId":4294967296})", Kind::WRONG_FIELD_TYPE},
        {R"({"responseId":1.5})", Kind::WRONG_FIELD_TYPE},
        {R"({"contentsJSON":{"matchInfoType":1}})", Kind::WRONG_FIELD_TYPE},
    };
    for (const auto& c : cases) {
        // Caught by hand because the kind has to be inspected, not just the exception type.
        // ADD_FAILURE doesn't end the test, so the remaining cases still run.
        try {
            PegoraServerRawResponseHeader::BuildFromRawBytes(c.text);
            ADD_FAILURE() << "read without error: " << c.text;
        } catch (const PegoraServerMessageError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.text << ": " << e.what();
        }
    }
    try {
        // The elements of a list are checked too: "AB" is fine, the 3 after it is not, and the
        // message must name the field.
        PegoraServerRawResponseInnerCheckOngoingMatchStatus::BuildFromRawBytes(R"({"previousTurns":["AB",3]})");
        ADD_FAILURE() << "a number in the list of turns was read";
    } catch (const PegoraServerMessageError& e) {
        EXPECT_EQ(e.kind(), Kind::WRONG_FIELD_TYPE);
        EXPECT_NE(std::string(e.what()).find("previousTurns"), std::string::npos) << e.what();
    }
    try {
        // The word "true" in quotes is not converted to a flag.
        PegoraServerParamsJoinMatch::BuildFromRawBytes(R"({"isRematch":"true"})");
        ADD_FAILURE() << "a text read as a flag";
    } catch (const PegoraServerMessageError& e) {
        EXPECT_EQ(e.kind(), Kind::WRONG_FIELD_TYPE);
    }
}

TEST(ServerMessagesTest, TextThatIsNotUtf8CannotBeWritten) {
    // The byte 0xFF never occurs in UTF-8. The object accepts it without complaint, and the error
    // comes when the text is written.
    const PegoraServerParamsCheckOngoingMatchStatus params(std::string("to\xff" "k"));
    try {
        params.SerializeDataToJson();
        ADD_FAILURE() << "wrote a token that is not UTF-8";
    } catch (const PegoraServerMessageError& e) {
        EXPECT_EQ(e.kind(), Kind::NOT_WRITABLE);
    }
}

TEST(ServerMessagesTest, TextsWithQuotesAndNonAsciiSurviveTheTextInText) {
    // The token mixes a quote, a backslash, a slash and a two-byte character. Its quote is escaped
    // twice on the way out: " becomes \" in the parameters and then \\\" in the envelope.
    const PegoraServerParamsSendCurrentTurnDraft draft("t\"o\\k/\xc3\xa9", "AB", false);
    const PegoraServerMobileCommandWrapper command(PegoraServerCommands::SERVER_COMMAND_SEND_CURRENT_TURN_DRAFT,
                                                   draft.SerializeDataToJson());
    // The two reads undo the escaping in reverse order, envelope first.
    const auto back = PegoraServerParamsSendCurrentTurnDraft::BuildFromRawBytes(
        PegoraServerMobileCommandWrapper::BuildFromRawBytes(command.SerializeDataToJson()).jsonContents);
    EXPECT_EQ(back.accountToken, draft.accountToken);
    EXPECT_EQ(back.currentDraft, "AB");
}

}  // namespace

namespace {

// The same fields put into the JSON library's own tree and written by it: the reference the direct
// writer is held to.
class LibraryTree {
public:
    // Keeps a reference, so the tree must outlive the visitor.
    explicit LibraryTree(nlohmann::ordered_json& out) : out_(out) {}
    template <class F>
    void operator()(const char* name, const F& field) {
        // The assignment picks the JSON type from the C++ type of the field. The ordered tree
        // keeps insertion order, so the order in which fields() visits becomes the order in the
        // text.
        out_[name] = field;
    }

private:
    nlohmann::ordered_json& out_;
};

template <class T>
std::string libraryJson(const T& message) {
    // Starts as an object because a default-constructed tree is null and would be written as such
    // if no field were visited.
    nlohmann::ordered_json tree = nlohmann::ordered_json::object();
    LibraryTree visitor(tree);
    // The cast lets fields() be called on a const message. The visitor takes each field by const
    // reference and doesn't change it.
    const_cast<T&>(message).fields(visitor);
    // Without an indent argument dump() writes the compact form, and it throws on strings that are
    // not UTF-8, which the last loop of the test below relies on.
    return tree.dump();
}

// The message writer appends text directly; its output must be exactly what a JSON library writes
// for the same fields, whatever the texts hold.
TEST(ServerMessagesTest, WriterOutputEqualsTheJsonLibrarysForAwkwardTexts) {
    // The text with a NUL inside is given its length, 3 + 1 + 6 = 10, because construction from a
    // plain literal would stop at the NUL.
    const std::vector<std::string> texts = {"",
                                            "plain",
                                            "quote\" backslash\\ slash/",
                                            std::string("controls \x01\x08\x09\x0a\x0c\x0d\x1f\x7f", 16),
                                            std::string("nul\0inside", 10),
                                            "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb2",  // é € 🎲
                                            "{\"nested\":\"json\"}"};
    for (const auto& text : texts) {
        PegoraServerRawResponseInnerCheckOngoingMatchStatus report;
        report.secretCode = text;
        // The same text goes through the list writer as well as the plain string fields, with an
        // ordinary element between the two copies to show that the separators hold.
        report.previousTurns = {text, "AB", text};
        report.currentTurnDraft = text;
        // The smallest 32-bit int, spelled as a subtraction because 2147483648 alone doesn't fit
        // an int. Together with the largest value below it tests both ends of the number writer.
        report.matchInfoType = -2147483647 - 1;
        report.turnTimeLeft = 2147483647;
        EXPECT_EQ(report.SerializeDataToJson(), libraryJson(report)) << text;
        PegoraServerParamsJoinMatch join(text, -5, true);
        EXPECT_EQ(join.SerializeDataToJson(), libraryJson(join)) << text;
    }
    // Bytes that are not UTF-8, however they are broken, are refused rather than written.
    for (const std::string bad : {"\x80", "\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82", "a\xffz"}) {
        // In order: a lone continuation byte, a lead byte with nothing after it, an overlong
        // slash, the surrogate U+D800, a code point above U+10FFFF, a three-byte sequence cut
        // after two, and an invalid byte between letters.
        PegoraServerParamsCheckOngoingMatchStatus params(bad);
        EXPECT_THROW(params.SerializeDataToJson(), PegoraServerMessageError) << bad;
        // The library must refuse the same bytes, which shows that the writer is no stricter than
        // its reference here.
        EXPECT_THROW(libraryJson(params), nlohmann::json::exception) << bad;
    }
}

}  // namespace
