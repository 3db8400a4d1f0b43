// The JSON field visitor: declaration order with base first, compact output, tolerant reading.
#include "platform/Json.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

namespace json = platform::json;

// The fields template is the whole contract with the JSON code: a visitor is called with each name
// and a reference to the member, so one list serves both writing and reading. The initializers
// matter too, because a name absent from the text leaves them in place.
struct Base {
    std::int32_t clientVersion = 101;
    std::string accountToken;
    template <class V>
    void fields(V& v) {
        v("clientVersion", clientVersion);
        v("accountToken", accountToken);
    }
};

struct Join : Base {
    std::int32_t privateCode = 0;
    bool isRematch = false;
    template <class V>
    void fields(V& v) {
        // Join's own fields hides the inherited one, so the base members are visited only through
        // this call. Moved below the others, it would put clientVersion and accountToken last in
        // the output.
        Base::fields(v);
        v("privateCode", privateCode);
        v("isRematch", isRematch);
    }
};

struct Envelope {
    std::string cmdName;
    std::int32_t cmdVersion = 1;
    // A plain string, so a message placed here travels as escaped text, unlike Report's nested,
    // which is written as an object.
    std::string jsonContents;
    template <class V>
    void fields(V& v) {
        v("cmdName", cmdName);
        v("cmdVersion", cmdVersion);
        v("jsonContents", jsonContents);
    }
};

// Covers an integer, a list, a text, an object and a floating number, so the bad texts below can
// give each kind a wrong type.
struct Report {
    std::int32_t matchInfoType = 0;
    std::vector<std::string> previousTurns;
    std::string secretCode;
    Base nested;
    double ratio = 0;
    template <class V>
    void fields(V& v) {
        v("matchInfoType", matchInfoType);
        v("previousTurns", previousTurns);
        v("secretCode", secretCode);
        v("nested", nested);
        v("ratio", ratio);
    }
};

TEST(Json, WritesBaseFieldsFirstInDeclarationOrderCompactly) {
    Join j;
    j.accountToken = "tok";
    // The exact comparison also shows that values still at their defaults, such as 0 and false,
    // are written rather than left out.
    EXPECT_EQ(json::write(j), R"({"clientVersion":101,"accountToken":"tok","privateCode":0,"isRematch":false})");
}

TEST(Json, NestedTextTravelsAsAnEscapedStringAndReadsBackAsText) {
    Join j;
    // The quote is escaped twice: the inner write turns it into \" and the outer write turns that
    // into \\\".
    j.accountToken = "a\"b";
    j.privateCode = 4321;
    Envelope e;
    e.cmdName = "CmdPegoraJoinMatch";
    e.jsonContents = json::write(j);
    const std::string text = json::write(e);
    EXPECT_EQ(text, R"({"cmdName":"CmdPegoraJoinMatch","cmdVersion":1,"jsonContents":"{\"clientVersion\":101,)"
                    R"(\"accountToken\":\"a\\\"b\",\"privateCode\":4321,\"isRematch\":false}"})");
    auto back = json::read<Envelope>(text);
    EXPECT_EQ(back.jsonContents, e.jsonContents);
    auto inner = json::read<Join>(back.jsonContents);
    EXPECT_EQ(inner.accountToken, "a\"b");
    EXPECT_EQ(inner.privateCode, 4321);
}

TEST(Json, ReadsAnyOrderIgnoresUnknownNamesAndKeepsDefaultsForAbsentOrNull) {
    auto r = json::read<Report>(
        R"({"extra":{"deep":[1,2]},"secretCode":"ABCA","previousTurns":["AAAA","BBBB"],"nested":{"accountToken":"x","zzz":1},)"
        R"("matchInfoType":null,"unknownFlag":true})");
    EXPECT_EQ(r.matchInfoType, 0);
    EXPECT_EQ(r.secretCode, "ABCA");
    EXPECT_EQ(r.previousTurns, (std::vector<std::string>{"AAAA", "BBBB"}));
    EXPECT_EQ(r.nested.accountToken, "x");
    // The nested object is present but lacks clientVersion, so the 101 from Base's initializer
    // must survive the read.
    EXPECT_EQ(r.nested.clientVersion, 101);

    auto empty = json::read<Report>("{}");
    EXPECT_EQ(empty.secretCode, "");
    EXPECT_TRUE(empty.previousTurns.empty());
}

TEST(Json, RoundTripKeepsEveryValue) {
    Report r;
    r.matchInfoType = -7;
    r.previousTurns = {"A0B", "ü€"};
    r.secretCode = "line\nbreak\ttab";
    r.nested.accountToken = "tok";
    r.nested.clientVersion = 2147483647;
    // 0.25 has an exact binary form, so comparing with EXPECT_EQ needs no tolerance.
    r.ratio = 0.25;
    auto back = json::read<Report>(json::write(r));
    EXPECT_EQ(back.matchInfoType, r.matchInfoType);
    EXPECT_EQ(back.previousTurns, r.previousTurns);
    EXPECT_EQ(back.secretCode, r.secretCode);
    EXPECT_EQ(back.nested.accountToken, r.nested.accountToken);
    EXPECT_EQ(back.nested.clientVersion, r.nested.clientVersion);
    EXPECT_EQ(back.ratio, r.ratio);
}

TEST(Json, BadTextOrWrongTypesThrowJsonError) {
    const char* bad[] = {
        "",                                   // empty
        "not json",                           // garbage
        R"({"matchInfoType":1)",              // truncated
        "[1,2]",                              // not an object
        "\"text\"",                           // not an object
        R"({"matchInfoType":"1"})",           // string for an integer
        R"({"matchInfoType":1.5})",           // fraction for an integer
        R"({"matchInfoType":2147483648})",    // beyond 32 bits
        R"({"matchInfoType":-2147483649})",   // below 32 bits
        R"({"secretCode":5})",                // number for a string
        R"({"previousTurns":"AAAA"})",        // string for a list
        R"({"previousTurns":["A",1]})",       // wrong item type
        R"({"nested":"{}"})",                 // text for an object
        R"({"ratio":true})",                  // boolean for a number
    };
    for (const char* text : bad) {
        // All texts share one assertion, so the trace is what tells which of them failed.
        SCOPED_TRACE(text);
        EXPECT_THROW(json::read<Report>(text), json::Error);
    }
    // Numbers do not stand in for flags: 1 is refused, not read as true.
    EXPECT_THROW(json::read<Join>(R"({"isRematch":1})"), json::Error);
}

TEST(Json, WritingTextThatIsNotUtf8Throws) {
    Base b;
    // The bytes 0xFF and 0xFE occur in no UTF-8 text, so the writer has to refuse the token.
    b.accountToken = std::string("\xff\xfe", 2);
    EXPECT_THROW(json::write(b), json::Error);
}

}  // namespace
