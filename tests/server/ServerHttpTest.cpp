// Bad input of every kind at the HTTP and message level: the right status and reason, no crash,
// nothing of a running match changed; plus keep-alive, limits, time-outs and the log's privacy.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "PegoraVersion.h"
#include "ServerProcess.h"
#include "multiplayer/protocol/PegoraServerBaseParams.h"
#include "multiplayer/protocol/PegoraServerMobileCommandWrapper.h"

namespace server_test {
namespace {

using namespace std::chrono_literals;
// The path that takes commands. The tests below expect 405 for a GET on it and 404 for a longer
// path such as this one with /x added.
const std::string kApi = "/drovikapi/PegoraAPI";

// The parameters go in as text that is already JSON and nothing here checks them, so a case can
// wrap broken, mistyped or incomplete parameters in an otherwise well-formed command.
std::string Envelope(const std::string& cmd, const std::string& params) {
    return PegoraServerMobileCommandWrapper(cmd, params).SerializeDataToJson();
}

// A body that doesn't parse is recorded as a non-fatal failure, and an empty header comes back.
// The calling test therefore runs on, and a loop over many cases still reports the rest of them.
PegoraServerRawResponseHeader HeaderOf(const HttpReply& reply) {
    try {
        return PegoraServerRawResponseHeader::BuildFromRawBytes(reply.body);
    } catch (const PegoraServerMessageError& e) {
        ADD_FAILURE() << "reply is no header: " << e.what() << ": " << reply.body;
        return {};
    }
}

// Two players are put into a running match, its state is noted, a table of bad commands is sent,
// and the state is read again. Several of the bad commands carry the real token of player a, so
// one that took effect by mistake would hit this very match.
TEST(ServerHttpTest, MalformedCommandsAre400WithAReasonAndChangeNothing) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    Player a(server.Port(), MakeToken("a")), b(server.Port(), MakeToken("b"));
    ASSERT_EQ(a.Join().status, "OK");
    ASSERT_EQ(b.Join().status, "OK");
    // The match has to be running before the snapshot is taken. Otherwise the comparison at the
    // end would hold without showing anything.
    ASSERT_TRUE(WaitUntil([&] { return a.Check().matchInfoType == 1; }, 3s));
    const auto before = a.Check();

    const std::string tokenA = a.Token();
    const std::string check = "CmdPegoraCheckOngoingMatchStatus";
    const std::string draft = "CmdPegoraSendTurnDraft";
    // Builds parameters that are valid up to the extra text, so the extra is the one thing a case
    // tests. It is pasted in before the closing brace and must be empty or start with a comma:
    // passing ,"privateCode":1.5 gives
    // {"clientVersion":101,"accountToken":"...","privateCode":1.5}.
    auto params = [&](const std::string& extra) {
        return R"({"clientVersion":101,"accountToken":")" + tokenA + "\"" + extra + "}";
    };
    // Just the start of the reason is compared, so the server may add details after the code
    // without breaking a case.
    struct Case {
        std::string body;
        std::string reasonPrefix;
    };
    // The rows go from the outside in: the JSON text, the fields of the wrapper, the command name,
    // the types of the parameters, the client version and last the token. Command names are
    // case-sensitive, as the all-lower-case row shows. 99999999999 is a whole number but too large
    // for 32 bits, and it is refused as a wrong type just like 1.5. A missing version is treated
    // like an unsupported one, a missing token like an invalid one.
    const std::vector<Case> cases = {
        {"", "MALFORMED_JSON"},
        {"{", "MALFORMED_JSON"},
        {"[]", "MALFORMED_JSON"},
        {"null", "MALFORMED_JSON"},
        {"{\"cmdName\":\"CmdPegoraExitLiveMatch\"", "MALFORMED_JSON"},
        {R"({"cmdName":7})", "WRONG_FIELD_TYPE"},
        {R"({"cmdName":"CmdPegoraExitLiveMatch","jsonContents":{"clientVersion":101}})", "WRONG_FIELD_TYPE"},
        {R"({"cmdName":"CmdPegoraExitLiveMatch","jsonContents":"not json"})", "MALFORMED_JSON"},
        {R"({"cmdName":"CmdPegoraExitLiveMatch"})", "MALFORMED_JSON"},  // no parameters at all
        {R"({"cmdName":"CmdPegoraNuke","jsonContents":"{}"})", "UNKNOWN_COMMAND"},
        {R"({"jsonContents":"{}"})", "UNKNOWN_COMMAND"},
        {Envelope("cmdpegoraexitlivematch", params("")), "UNKNOWN_COMMAND"},
        {Envelope(draft, params(R"(,"hasFinishedTurn":"yes")")), "WRONG_FIELD_TYPE"},
        {Envelope(draft, params(R"(,"currentDraft":["A"])")), "WRONG_FIELD_TYPE"},
        {Envelope("CmdPegoraJoinMatch", params(R"(,"privateCode":"1234")")), "WRONG_FIELD_TYPE"},
        {Envelope("CmdPegoraJoinMatch", params(R"(,"privateCode":99999999999)")), "WRONG_FIELD_TYPE"},
        {Envelope("CmdPegoraJoinMatch", params(R"(,"privateCode":1.5)")), "WRONG_FIELD_TYPE"},
        {Envelope("CmdPegoraExitLiveMatch", R"({"clientVersion":"101","accountToken":"x"})"), "WRONG_FIELD_TYPE"},
        {Envelope("CmdPegoraExitLiveMatch", R"({"clientVersion":100,"accountToken":")" + tokenA + "\"}"),
         "UNSUPPORTED_CLIENT_VERSION"},
        {Envelope("CmdPegoraExitLiveMatch", R"({"accountToken":")" + tokenA + "\"}"), "UNSUPPORTED_CLIENT_VERSION"},
        {Envelope("CmdPegoraExitLiveMatch", R"({"clientVersion":101})"), "INVALID_TOKEN"},
        {Envelope("CmdPegoraExitLiveMatch", R"({"clientVersion":101,"accountToken":""})"), "INVALID_TOKEN"},
        {Envelope("CmdPegoraExitLiveMatch", R"({"clientVersion":101,"accountToken":"two words"})"), "INVALID_TOKEN"},
        {Envelope("CmdPegoraExitLiveMatch", R"({"clientVersion":101,"accountToken":"tab\there"})"), "INVALID_TOKEN"},
        {Envelope("CmdPegoraExitLiveMatch", "{\"clientVersion\":101,\"accountToken\":\"\xc3\xa9t\xc3\xa9\"}"),
         "INVALID_TOKEN"},
        {Envelope("CmdPegoraExitLiveMatch",
                  R"({"clientVersion":101,"accountToken":")" + std::string(129, 'x') + "\"}"),
         "INVALID_TOKEN"},
        {"{\"cmdName\":\"\xff\xfe\"}", "MALFORMED_JSON"},  // not UTF-8
    };
    for (const auto& c : cases) {
        // The body is posted as it stands, so even the rows that are no JSON at all reach the
        // server unchanged.
        const HttpReply reply = PostOnce(server.Port(), kApi, c.body);
        EXPECT_EQ(reply.status, 400) << c.body;
        const auto header = HeaderOf(reply);
        EXPECT_EQ(header.status, "ERROR") << c.body;
        // rfind with position 0 can match only at the very start, which makes this a starts-with
        // test that doesn't search the rest of the reason.
        EXPECT_EQ(header.reason.rfind(c.reasonPrefix, 0), 0u) << c.body << " -> " << header.reason;
    }
    // A token of 128 characters is still a token; missing optional fields take their defaults.
    const HttpReply longToken = PostOnce(
        server.Port(), kApi,
        Envelope(check, R"({"clientVersion":101,"accountToken":")" + std::string(128, '~') + "\"}"));
    // 128 characters is the longest token accepted, as the row with 129 above is refused. The
    // tilde is the last printable ASCII character, so this tries the upper end of the character
    // range as well.
    EXPECT_EQ(longToken.status, 200);
    const HttpReply noDraftFields = PostOnce(server.Port(), kApi, Envelope(draft, params("")));
    EXPECT_EQ(noDraftFields.status, 200);  // an empty draft: refused by the rules, not the reader
    EXPECT_NE(HeaderOf(noDraftFields).reason, "");

    // A draft that slipped through would show up as a changed turn or a longer list of previous
    // turns, and an exit that slipped through would end the match for both players. That is why b
    // is asked too.
    const auto after = a.Check();
    EXPECT_EQ(after.matchInfoType, 1);
    EXPECT_EQ(after.currentTurnNumber, before.currentTurnNumber);
    EXPECT_EQ(after.currentTurnPlayerNumber, before.currentTurnPlayerNumber);
    EXPECT_EQ(after.previousTurns, before.previousTurns);
    EXPECT_EQ(b.Check().matchInfoType, 1);
}

// All requests go to one server process, so the last check also shows that none of the earlier
// ones brought it down.
TEST(ServerHttpTest, PathsMethodsAndHttpLimits) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    const int port = server.Port();
    EXPECT_EQ(GetOnce(port, "/").status, 404);
    EXPECT_EQ(GetOnce(port, "/drovikapi/PegoraAPI/x").status, 404);
    EXPECT_EQ(PostOnce(port, "/healthz", "{}").status, 405);
    const HttpReply getApi = GetOnce(port, kApi);
    EXPECT_EQ(getApi.status, 405);
    // The headers of a reply are looked up by lower-case name. at() throws when the header is
    // missing, which fails the test as well.
    EXPECT_EQ(getApi.headers.at("allow"), "POST");
    EXPECT_EQ(GetOnce(port, "/healthz").status, 200);
    EXPECT_EQ(GetOnce(port, "/metrics").status, 200);
    // HEAD: the headers of GET, no body, and the connection still usable after it.
    {
        HttpConnection c(port);
        // Both requests leave in one write. If a body followed the HEAD reply, its bytes would
        // stand where the second status line is expected, and the checks on the second reply would
        // fail.
        c.SendRaw("HEAD /healthz HTTP/1.1\r\n\r\nGET /healthz HTTP/1.1\r\n\r\n");
        // The HEAD reply's Content-Length describes a body that is not sent: read its head alone.
        HttpReply head;
        // A normal read would trust the Content-Length of 3 and swallow the first three bytes of
        // the next reply as a body.
        c.ReadReplyHeadOnly(head);
        const HttpReply second = c.ReadReply();
        EXPECT_EQ(head.status, 200);
        // Three is the size of the body that GET returns, "ok" and a newline.
        EXPECT_EQ(head.headers.at("content-length"), "3");
        EXPECT_EQ(second.status, 200);
        EXPECT_EQ(second.body, "ok\n");
    }

    // Body over 16 KiB: 413 without reading it; exactly 16 KiB is read (and is no JSON: 400).
    {
        HttpConnection c(port);
        // 16385 is 16 * 1024 + 1, one byte over the limit. No body byte is sent, so the 413 can
        // come only from the announced length.
        c.SendRaw("POST " + kApi + " HTTP/1.1\r\nContent-Length: 16385\r\n\r\n");
        const HttpReply r = c.ReadReply();
        EXPECT_EQ(r.status, 413);
        EXPECT_EQ(HeaderOf(r).reason, "BODY_TOO_LARGE");
        // The connection can't be reused: the announced body was never read, so whatever the
        // client sent next could not be told apart from it.
        EXPECT_TRUE(c.WaitClosed(2s));
    }
    EXPECT_EQ(PostOnce(port, kApi, std::string(16384, ' ')).status, 400);
    // Headers over 8 KiB: 431, also when they never end.
    {
        HttpConnection c(port);
        c.SendRaw("GET /healthz HTTP/1.1\r\nX-Filler: " + std::string(9000, 'x') + "\r\n\r\n");
        EXPECT_EQ(c.ReadReply().status, 431);
    }
    {
        HttpConnection c(port);
        // There is no blank line at the end, so the header block is never complete. The limit has
        // to act on the bytes received so far, or this request would wait for the time-out instead
        // of getting 431.
        c.SendRaw("GET /healthz HTTP/1.1\r\nX-Filler: " + std::string(20000, 'x'));
        EXPECT_EQ(c.ReadReply().status, 431);
    }
    // The request is sent byte for byte, so each row has to bring its own line ends and closing
    // blank line.
    struct Raw {
        std::string request;
        int status;
    };
    // The NUL row gives its length of 35 explicitly (23 bytes of request line, 10 of header, 2 of
    // blank line), because a string built from the bare literal would end at the NUL. Two
    // different Content-Length values are refused rather than one being picked, and a chunked body
    // gets 411. In absolute-form targets the scheme may be in upper case and the query is ignored.
    // A target with a host but no path gives 404, as "/" does, while an empty host is a bad
    // request.
    const std::vector<Raw> raws = {
        {"GARBAGE\r\n\r\n", 400},
        {"get /healthz HTTP/1.1\r\n\r\n", 400},
        {"GET healthz HTTP/1.1\r\n\r\n", 400},
        {"GET /healthz HTTP/2.0\r\n\r\n", 505},
        {"GET /healthz FTP/1.0\r\n\r\n", 400},
        {"POST " + kApi + " HTTP/1.1\r\nContent-Length: ten\r\n\r\n", 400},
        {"POST " + kApi + " HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}", 400},
        {"POST " + kApi + " HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 411},
        {"GET /healthz HTTP/1.1\r\nNo colon here\r\n\r\n", 400},
        {std::string("GET /healthz HTTP/1.1\r\nX-A\0b: 1\r\n\r\n", 35), 400},  // NUL in a header name
        {"GET /healthz HTTP/1.1\r\nX-A(b): 1\r\n\r\n", 400},
        {"GET /healthz HTTP/1.1\r\nX-A: a\x01\r\n\r\n", 400},
        {"GET /healthz HTTP/1.1\r\nX-A: 1\r\n folded\r\n\r\n", 400},
        {"GET /health\xc3\xa9 HTTP/1.1\r\n\r\n", 400},
        // Absolute-form targets are taken as their path (RFC 9112, 3.2.2).
        {"GET http://127.0.0.1:" + std::to_string(port) + "/healthz HTTP/1.1\r\n\r\n", 200},
        {"GET HTTP://pegora.example/healthz?x=1 HTTP/1.1\r\n\r\n", 200},
        {"GET http://pegora.example HTTP/1.1\r\n\r\n", 404},
        {"GET ftp://pegora.example/healthz HTTP/1.1\r\n\r\n", 400},
        {"GET http:///healthz HTTP/1.1\r\n\r\n", 400},
        {"GET pegora.example:80 HTTP/1.1\r\n\r\n", 400},
    };
    // Each row gets a connection of its own, so bytes left over from one, such as the chunked body
    // after the 411, can't be read as the start of the next request.
    for (const auto& raw : raws) {
        HttpConnection c(port);
        c.SendRaw(raw.request);
        EXPECT_EQ(c.ReadReply().status, raw.status) << raw.request;
    }
    // Still serving after all of that.
    EXPECT_EQ(GetOnce(port, "/healthz").status, 200);
}

TEST(ServerHttpTest, KeepAlivePipeliningExpectContinueAndHttp10) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    const int port = server.Port();
    const std::string body = Envelope("CmdPegoraCheckOngoingMatchStatus",
                                      PegoraServerParamsCheckOngoingMatchStatus(MakeToken("k")).SerializeDataToJson());
    // Content-Length is taken from the body itself, so copies of this string can be joined end to
    // end and the server can still find where each request stops.
    const std::string post =
        "POST " + kApi + " HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    HttpConnection c(port);
    // The three posts share one connection, which works only if the server keeps it open after a
    // reply.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.Post(kApi, body).status, 200);
    // Three requests in one write, one of them split: three replies in order, ids counting up.
    c.SendRaw(post + post + post.substr(0, 20));
    // The first 20 bytes of the third request end inside its path, at "POST /drovikapi/Pego". The
    // pause lets them arrive on their own, so the server has to keep a partial request line until
    // the rest comes.
    std::this_thread::sleep_for(50ms);
    c.SendRaw(post.substr(20));
    // Starting at 0 also requires the first id to be positive. The ids need only grow from reply
    // to reply; gaps are allowed.
    int lastId = 0;
    for (int i = 0; i < 3; ++i) {
        const HttpReply r = c.ReadReply();
        ASSERT_EQ(r.status, 200);
        const auto header = HeaderOf(r);
        EXPECT_GT(header.responseId, lastId);
        lastId = header.responseId;
        EXPECT_EQ(header.originalCmdName, "CmdPegoraCheckOngoingMatchStatus");
    }
    // curl's Expect: 100-continue.
    HttpConnection e(port);
    // Only the headers go out at first. The client holds the body back until the interim 100
    // arrives, and the final 200 then comes on the same connection.
    e.SendRaw("POST " + kApi + " HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: " + std::to_string(body.size()) +
              "\r\n\r\n");
    EXPECT_EQ(e.ReadReply().status, 100);
    e.SendRaw(body);
    EXPECT_EQ(e.ReadReply().status, 200);
    // HTTP/1.0 and Connection: close end the connection after the reply.
    HttpConnection old(port);
    // HTTP/1.0 closes by default, so no Connection header is needed here, unlike in the HTTP/1.1
    // request below.
    old.SendRaw("GET /healthz HTTP/1.0\r\n\r\n");
    EXPECT_EQ(old.ReadReply().status, 200);
    EXPECT_TRUE(old.WaitClosed(2s));
    HttpConnection closing(port);
    closing.SendRaw("GET /healthz HTTP/1.1\r\nConnection: close\r\n\r\n");
    const HttpReply r = closing.ReadReply();
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.headers.at("connection"), "close");
    EXPECT_TRUE(closing.WaitClosed(2s));
}

TEST(ServerHttpTest, SlowRequestsAndIdleConnectionsAreDropped) {
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--request-timeout-seconds", "1", "--idle-timeout-seconds", "2"}));
    const int port = server.Port();
    // A request trickling in, never complete: 408 and closed after about a second.
    HttpConnection slow(port);
    // The headers are complete but just 5 of the 100 announced bytes follow, so the time-out has
    // to cover the body as well as the headers.
    slow.SendRaw("POST " + kApi + " HTTP/1.1\r\nContent-Length: 100\r\n\r\n{\"cmd");
    const auto start = std::chrono::steady_clock::now();
    const HttpReply r = slow.ReadReply(4s);
    EXPECT_EQ(r.status, 408);
    EXPECT_TRUE(slow.WaitClosed(2s));
    // The lower bound shows that the server did wait instead of refusing at once. It is a little
    // under the full second because this clock starts only after the request was sent.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 900ms);
    // An idle kept-alive connection stays open for a while, then is closed.
    HttpConnection idle(port);
    EXPECT_EQ(idle.Get("/healthz").status, 200);
    // With an idle time-out of 2 seconds the connection must outlive the first second and be gone
    // within the four after it. The request time-out of 1 second must not apply between requests.
    EXPECT_FALSE(idle.WaitClosed(1s));
    EXPECT_TRUE(idle.WaitClosed(4s));
    // A connection that keeps sending requests is not idle.
    HttpConnection busy(port);
    // The requests are half a second apart, so the last one goes out about 2.5 seconds after the
    // first. That is past the idle time-out of 2 seconds, so the connection survives only if
    // activity restarts the clock.
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(busy.Get("/healthz").status, 200) << i;
        std::this_thread::sleep_for(500ms);
    }
}

TEST(ServerHttpTest, ConnectionsOverTheCapAre503AndTheOthersKeepWorking) {
    ServerProcess server;
    // The limit per address is raised to the total. By default it is a quarter of the total, and
    // this single client would then be refused before the total was reached.
    ASSERT_TRUE(server.Start({"--max-connections", "3", "--max-connections-per-address", "3", "--threads", "1"}));
    const int port = server.Port();
    std::vector<std::unique_ptr<HttpConnection>> open;
    for (int i = 0; i < 3; ++i) {
        open.push_back(std::make_unique<HttpConnection>(port));
        // The answered request proves that the connection has been accepted and holds a place
        // before the next one is opened.
        ASSERT_EQ(open.back()->Get("/healthz").status, 200);
    }
    HttpConnection over(port);
    // Nothing was sent on this connection: the refusal comes unasked, as soon as the connection is
    // made.
    const HttpReply refused = over.ReadReply(2s);
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(HeaderOf(refused).reason, "TOO_MANY_CONNECTIONS");
    EXPECT_EQ(open[0]->Get("/healthz").status, 200);
    open.pop_back();  // a place frees up
    // Tried repeatedly, since the server may notice the closed connection a moment after the
    // client has closed it.
    ASSERT_TRUE(WaitUntil([&] { return GetOnce(port, "/healthz").status == 200; }, 2s));
    EXPECT_NE(GetOnce(port, "/metrics").body.find("pegora_connections_refused_total"), std::string::npos);
}

TEST(ServerHttpTest, RunningOutOfFileDescriptorsRefusesConnectionsWithoutSpinning) {
    ServerProcess server;
    // 48 is below the 60 connections opened later, so the server must run out during the loop. It
    // needs some descriptors for itself, which is why the checks ask for more than 20 served and
    // at least one refused instead of exact numbers.
    server.Process().SetMaxFiles(48);
    ASSERT_TRUE(server.Start({"--threads", "1"}));
    const int port = server.Port();
    std::vector<std::unique_ptr<HttpConnection>> open;
    int served = 0, refused = 0;
    for (int i = 0; i < 60; ++i) {
        open.push_back(std::make_unique<HttpConnection>(port));
        const HttpReply r = open.back()->Get("/healthz");
        if (r.status == 200) ++served;
        else ++refused;  // 503, or closed without a reply
    }
    EXPECT_GT(served, 20);
    EXPECT_GT(refused, 0);
    // Closing the clients lets the server release their descriptors. After that it must accept
    // connections again without a restart.
    open.clear();
    ASSERT_TRUE(WaitUntil([&] { return GetOnce(port, "/healthz").status == 200; }, 3s));
    // Still quick to answer: the event loop is not busy with the refused connections.
    HttpConnection c(port);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(c.Get("/healthz").status, 200);
    // The log line ties the refusals to the lack of descriptors, not to one of the connection
    // limits.
    EXPECT_NE(server.Log().find("out of file descriptors"), std::string::npos) << server.Log();
}

// The tokens are sent along several paths: join, check, draft, exit and a command refused for its
// client version. The log is then searched for them. The results of the later commands don't
// matter, only what they write.
TEST(ServerHttpTest, TokensNeverAppearInTheLogEvenAtDebugLevel) {
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--log-level", "debug"}));
    Player a(server.Port(), MakeToken("secret-a")), b(server.Port(), MakeToken("secret-b"));
    ASSERT_EQ(a.Join(1234).status, "OK");
    ASSERT_EQ(b.Join(1234).status, "OK");
    a.Check();
    b.Draft("XXXX", true);
    a.Exit();
    PostOnce(server.Port(), kApi,
             Envelope("CmdPegoraExitLiveMatch", R"({"clientVersion":100,"accountToken":")" + a.Token() + "\"}"));
    // The server is stopped before the log is read, so that lines written while it shuts down are
    // searched too.
    server.Stop();
    const std::string log = server.Log();
    EXPECT_NE(log.find("CmdPegoraJoinMatch"), std::string::npos) << log;  // debug lines were written
    for (const auto& token : {a.Token(), b.Token()}) {
        EXPECT_EQ(log.find(token), std::string::npos) << log;
        // The first 20 characters are searched for as well, so a token that was merely shortened
        // before logging is also found.
        EXPECT_EQ(log.find(token.substr(0, 20)), std::string::npos) << log;
    }
}

// Three matches are started: one is left, one is won and one goes on. After the keep time one
// match record and three player records must remain, namely players 4 and 5, who are still
// playing, and player 0, who left. Players 1, 2 and 3 are gone.
TEST(ServerHttpTest, FinishedMatchesLeaveNoRecordsBehindInMemory) {
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--finished-keep-seconds", "1"}));
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < 6; ++i) players.push_back(std::make_unique<Player>(server.Port(), MakeToken("gc" + std::to_string(i))));
    // The private codes 6000, 6001 and 6002 fix the pairs: players 0 and 1, 2 and 3, 4 and 5.
    for (int m = 0; m < 3; ++m) {
        ASSERT_EQ(players[2 * m]->Join(6000 + m).status, "OK");
        ASSERT_EQ(players[2 * m + 1]->Join(6000 + m).status, "OK");
    }
    auto metrics = [&] { return GetOnce(server.Port(), "/metrics").body; };
    EXPECT_NE(metrics().find("pegora_store_records{kind=\"match\"} 3"), std::string::npos) << metrics();
    ASSERT_EQ(players[0]->Exit().status, "OK");                               // left
    const auto r = players[2]->Check();
    // Only the player whose turn it is can win now. Player 2's view tells which one that is: if
    // the current number is not its own, the turn belongs to player 3.
    Player& on = r.currentTurnPlayerNumber == r.localPlayerNumber ? *players[2] : *players[3];
    // Drafting the secret code itself as a finished turn wins the match at once. The code comes
    // from player 2's reply, whichever of the two plays it.
    ASSERT_EQ(on.Draft(r.secretCode, true).status, "OK");                   // won
    // The third match goes on; once the keep time is over only its two players and it are left.
    ASSERT_TRUE(WaitUntil([&] { return metrics().find("pegora_store_records{kind=\"match\"} 1") != std::string::npos; }, 5s))
        << metrics();
    // The leaver is remembered (abandonment); the four others are forgotten.
    EXPECT_NE(metrics().find("pegora_store_records{kind=\"player\"} 3"), std::string::npos) << metrics();
    // The clean-up must not touch a match that is still running.
    EXPECT_EQ(players[4]->Check().matchInfoType, 1);
}

TEST(ServerHttpTest, MetricsCountRequestsByCommandStatusAndCodeWithALatencyHistogram) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    Player a(server.Port(), MakeToken("m-a")), b(server.Port(), MakeToken("m-b"));
    ASSERT_EQ(a.Join().status, "OK");
    ASSERT_EQ(b.Join().status, "OK");
    // Asked exactly once, without WaitUntil: every repeated check would be counted, and the
    // metrics below expect a single one.
    EXPECT_EQ(a.Check().matchInfoType, 1);
    // A command refused by the rules still has HTTP code 200 and carries the error in its header,
    // so it is counted as ERROR with code 200. A body that can't be read counts as ERROR with code
    // 400 under the command "unknown".
    EXPECT_EQ(a.Cancel().reason, "NO_MATCH");  // already playing: refused
    PostOnce(server.Port(), kApi, "{");
    GetOnce(server.Port(), "/nowhere");
    // Six requests came before this one: two joins, a check, a cancel, the broken post and the
    // unknown path. The scrape does not count itself, so the histogram must stand at 6.
    const std::string m = GetOnce(server.Port(), "/metrics").body;
    // The newline at the end of a line pins the whole value, so that 1 doesn't also match 10.
    // Entries that start with a newline and end in a space only ask for a sample of that name, as
    // its value differs from run to run.
    for (const char* line : {"pegora_requests_total{command=\"CmdPegoraJoinMatch\",status=\"OK\",code=\"200\"} 2\n",
                             "pegora_requests_total{command=\"CmdPegoraCancelJoin\",status=\"ERROR\",code=\"200\"} 1\n",
                             "pegora_requests_total{command=\"unknown\",status=\"ERROR\",code=\"400\"} 1\n",
                             "pegora_requests_total{command=\"other\",status=\"HTTP\",code=\"404\"} 1\n",
                             "pegora_requests_total{command=\"CmdPegoraCheckOngoingMatchStatus\",status=\"OK\",code=\"200\"} 1\n",
                             "pegora_request_duration_seconds_bucket{le=\"+Inf\"} 6\n",
                             "pegora_request_duration_seconds_count 6\n", "pegora_matches_running 1\n",
                             "pegora_build_info{version=\"" PEGORA_VERSION "\"} 1\n",
                             "# TYPE process_cpu_seconds_total counter\n", "\nprocess_resident_memory_bytes ",
                             "\nprocess_virtual_memory_bytes ", "\nprocess_open_fds ", "\nprocess_max_fds ",
                             "\nprocess_start_time_seconds ", "\nprocess_threads ",
                             "pegora_players_waiting 0\n", "pegora_store_errors_total 0\n", "pegora_store_up 1\n",
                             "# TYPE pegora_request_duration_seconds histogram\n"})
        EXPECT_NE(m.find(line), std::string::npos) << line << "\n" << m;
}

TEST(ServerHttpTest, RepliesLeaveInTheOrderOfTheRequests) {
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--threads", "1"}));
    const int port = server.Port();
    const std::string body = Envelope("CmdPegoraCheckOngoingMatchStatus",
                                      PegoraServerParamsCheckOngoingMatchStatus(MakeToken("o")).SerializeDataToJson());
    const std::string post =
        "POST " + kApi + " HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    // The two valid requests come first, so an error or an interim 100 that is ready sooner must
    // still wait behind their replies.
    struct Case {
        std::string after;  // sent in the same write as two valid requests
        std::vector<int> statuses;
    };
    const std::vector<Case> cases = {
        {"GARBAGE\r\n\r\n", {200, 200, 400}},
        {"POST " + kApi + " HTTP/1.1\r\nContent-Length: 99999\r\n\r\n", {200, 200, 413}},
        {"GET /healthz HTTP/1.1\r\nX: " + std::string(9000, 'x') + "\r\n\r\n", {200, 200, 431}},
        {"POST " + kApi + " HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: " + std::to_string(body.size()) +
             "\r\n\r\n",
         {200, 200, 100}},
    };
    for (const Case& c : cases) {
        HttpConnection conn(port);
        conn.SendRaw(post + post + c.after);
        for (const int expected : c.statuses) EXPECT_EQ(conn.ReadReply().status, expected) << c.after.substr(0, 40);
    }
    // Many pipelined requests, more than one batch takes: every reply, in order.
    HttpConnection many(port);
    std::string burst;
    // Even positions are commands answered in JSON, odd ones are health checks with another
    // content type. The type of each reply therefore shows which request it belongs to.
    for (int i = 0; i < 50; ++i) burst += i % 2 == 0 ? post : "GET /healthz HTTP/1.1\r\n\r\n";
    many.SendRaw(burst + "GARBAGE\r\n\r\n");
    for (int i = 0; i < 50; ++i) {
        const HttpReply r = many.ReadReply();
        ASSERT_EQ(r.status, 200) << i;
        // Compares two truth values, so a JSON reply in an odd place fails just as a missing one
        // in an even place does.
        EXPECT_EQ(r.headers.at("content-type") == "application/json", i % 2 == 0) << i;
    }
    EXPECT_EQ(many.ReadReply().status, 400);
}

// Four threads keep the counters moving while 300 scrapes are taken, each of which must agree with
// itself. After that, two rarer status codes must appear under their own numbers.
TEST(ServerHttpTest, EveryScrapeIsOneSnapshotAndEveryCodeIsCountedByItsNumber) {
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--request-timeout-seconds", "1"}));
    const int port = server.Port();
    // Written by the test thread and read by the four load threads, so it has to be atomic.
    std::atomic<bool> done{false};
    std::vector<std::thread> load;
    for (int t = 0; t < 4; ++t)
        load.emplace_back([&] {
            HttpConnection c(port);
            while (!done) c.Get("/healthz");
        });
    int mismatched = 0;
    HttpConnection scraper(port);
    for (int i = 0; i < 300; ++i) {
        const std::string m = scraper.Get("/metrics").body;
        // Returns the text between the name and the end of its line. The name must include the
        // space after it: for a line ending in "_count 6", the result is "6".
        const auto value = [&](const std::string& name) {
            const std::size_t at = m.find(name);
            return at == std::string::npos ? std::string("absent") : m.substr(at + name.size(), m.find('\n', at) - at - name.size());
        };
        // The +Inf bucket holds every observation, so it equals the count when both come from the
        // same moment. A request finishing between two separate reads would make them differ.
        if (value("pegora_request_duration_seconds_bucket{le=\"+Inf\"} ") != value("pegora_request_duration_seconds_count "))
            ++mismatched;
    }
    // Has to be set before the joins, as the load threads loop until they see it.
    done = true;
    for (auto& t : load) t.join();
    EXPECT_EQ(mismatched, 0);

    HttpConnection v2(port);
    v2.SendRaw("GET /healthz HTTP/2.0\r\n\r\n");
    EXPECT_EQ(v2.ReadReply().status, 505);
    HttpConnection slow(port);
    // The header block is never finished, so the one-second request time-out answers with 408.
    slow.SendRaw("GET /healthz HTTP/1.1\r\n");
    EXPECT_EQ(slow.ReadReply(3s).status, 408);
    const std::string m = GetOnce(port, "/metrics").body;
    for (const char* line : {"pegora_requests_total{command=\"other\",status=\"HTTP\",code=\"505\"} 1\n",
                             "pegora_requests_total{command=\"other\",status=\"HTTP\",code=\"408\"} 1\n"})
        EXPECT_NE(m.find(line), std::string::npos) << line << "\n" << m;
    // No status code may be lumped together under "other"; that label value is meant for commands
    // alone.
    EXPECT_EQ(m.find("code=\"other\""), std::string::npos) << m;
}

TEST(ServerHttpTest, StopsCleanlyOnSigterm) {
    ServerProcess server;
    ASSERT_TRUE(server.Start());
    // A kept-alive connection is left open on purpose: the server must not wait for its clients to
    // leave before it ends, and must still end with 0.
    HttpConnection open(server.Port());
    ASSERT_EQ(open.Get("/healthz").status, 200);
    EXPECT_EQ(server.Process().Stop(), 0);
}

}  // namespace
}  // namespace server_test
