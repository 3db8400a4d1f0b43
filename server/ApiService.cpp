// Routing, command decoding and replies of the match server.
#include "server/ApiService.h"

#include <chrono>
#include <random>

#include "multiplayer/protocol/PegoraServerBaseParams.h"
#include "multiplayer/protocol/PegoraServerCommands.h"
#include "multiplayer/protocol/PegoraServerMobileCommandWrapper.h"
#include "multiplayer/protocol/PegoraServerRawResponseHeader.h"
#include "server/Log.h"
#include "server/RuleBook.h"

namespace pegora_server {

namespace {

using Commands = PegoraServerCommands;

// Reasons of requests refused before they reach the store (HTTP 400 and the HTTP layer's own).
constexpr const char* MALFORMED_JSON = "MALFORMED_JSON";
// UNKNOWN_COMMAND and INTERNAL_ERROR go out bare, the other reasons here with ": " and details
// after them, so compare the part before the first colon.
constexpr const char* WRONG_FIELD_TYPE = "WRONG_FIELD_TYPE";
constexpr const char* UNKNOWN_COMMAND = "UNKNOWN_COMMAND";
constexpr const char* UNSUPPORTED_CLIENT_VERSION = "UNSUPPORTED_CLIENT_VERSION";
constexpr const char* INVALID_TOKEN = "INVALID_TOKEN";
constexpr const char* INTERNAL_ERROR = "INTERNAL_ERROR";

// One generator per thread, seeded at that thread's first call, so drawing needs no lock.
std::mt19937_64& ThreadRandom() {
    thread_local std::mt19937_64 random{std::random_device{}()};
    return random;
}

// Printable ASCII of a text that may quote the client's bytes (the parser's messages do): the
// reason must itself be writable JSON, and a log reader should not get control characters.
std::string Printable(std::string_view text, std::size_t maxLength = 300) {
    std::string out;
    for (const char c : text.substr(0, maxLength)) out += (c >= ' ' && c <= '~') ? c : '?';
    return out;
}

// Gives for example "MALFORMED_JSON: jsonContents: ..." where the middle part tells which of the
// two JSON layers failed. Error kinds other than WRONG_FIELD_TYPE are reported as MALFORMED_JSON.
std::string ErrorReason(const PegoraServerMessageError& e, std::string_view where) {
    const char* code = e.kind() == PegoraServerMessageErrorKind::WRONG_FIELD_TYPE ? WRONG_FIELD_TYPE : MALFORMED_JSON;
    return std::string(code) + ": " + std::string(where) + ": " + Printable(e.what());
}

// "/healthz?x=1" gives "/healthz". The result is a view into target, so it must not outlive the
// request.
std::string_view PathOf(std::string_view target) {
    const auto q = target.find('?');
    return q == std::string_view::npos ? target : target.substr(0, q);
}

}  // namespace

std::int32_t ApiService::NextResponseId() {
    // Counts 1, 2, ... per node; after 2^31 - 1 it starts again at 1.
    std::int32_t id = responseIds_.load(std::memory_order_relaxed);
    std::int32_t next;
    do {
        // A failed exchange reloads id with the current counter, so next is worked out afresh on
        // each turn and two threads cannot take the same step. The test for INT32_MAX comes before
        // the addition because id + 1 would overflow there.
        next = id == INT32_MAX ? 1 : id + 1;
    } while (!responseIds_.compare_exchange_weak(id, next, std::memory_order_relaxed));
    return next;
}

// Fills in status, content type and body, but leaves extraHeaders alone, so callers add their own
// headers separately. httpStatus and the status inside the JSON are independent: a command the
// store refuses travels as HTTP 200 with an error status inside.
void ApiService::Reply(HttpResponse& response, int httpStatus, std::string_view cmdName, std::string_view status,
                       std::string reason, std::string contents) {
    PegoraServerRawResponseHeader header;
    header.responseId = NextResponseId();
    header.originalCmdName = std::string(cmdName);
    header.status = std::string(status);
    header.reason = std::move(reason);
    header.contentsJSON = std::move(contents);
    response.status = httpStatus;
    response.contentType = "application/json";
    try {
        response.body = header.SerializeDataToJson();
    } catch (const PegoraServerMessageError& e) {
        // Every text above is ASCII or checked UTF-8; should one not be, still answer.
        PEGORA_LOG(ERROR, std::string("cannot write reply: ") + e.what());
        // Replaces the HTTP status set above, and the body is a fixed text so that nothing here
        // has to be serialized again. Its responseId 0 is a number the wrap in NextResponseId
        // skips.
        response.status = 500;
        response.body = R"({"responseId":0,"originalCmdId":0,"originalCmdName":"","status":"ERROR","reason":"INTERNAL_ERROR","contentsJSON":""})";
    }
}

// For errors where no command was decoded, hence the empty command name. A status without a case
// keeps its own number and gets the reason BAD_REQUEST, as 400 does.
void ApiService::FillHttpError(int status, HttpResponse& response) {
    const char* reason = "BAD_REQUEST";
    switch (status) {
        case 408: reason = "REQUEST_TIMEOUT"; break;
        case 411: reason = "LENGTH_REQUIRED"; break;
        case 413: reason = "BODY_TOO_LARGE"; break;
        case 431: reason = "HEADERS_TOO_LARGE"; break;
        case 503: reason = "TOO_MANY_CONNECTIONS"; break;
        case 505: reason = "HTTP_VERSION_NOT_SUPPORTED"; break;
        case 500: reason = INTERNAL_ERROR; break;
        default: break;
    }
    Reply(response, status, "", Commands::STATUS_ERROR, reason, "");
}

// Works in three passes: route and decode each request, run the gathered commands in one store
// call, then write their replies and count everything. Slots and exchanges share an index. For a
// health check, a valid join and a broken body, the slots' op values are -1, 0 and -1, and just
// the join waits for its reply from the store.
void ApiService::HandleBatch(std::vector<HttpExchange>& exchanges) {
    const auto started = std::chrono::steady_clock::now();
    struct Slot {
        RequestKind kind = RequestKind::OTHER;
        Metrics::Status status = Metrics::Status::HTTP;
        int op = -1;  // index into ops when the store runs it
    };
    std::vector<Slot> slots(exchanges.size());
    std::vector<StoreOp> ops;
    ops.reserve(exchanges.size());
    for (std::size_t i = 0; i < exchanges.size(); ++i) {
        const HttpRequest& request = exchanges[i].request;
        HttpResponse& response = exchanges[i].response;
        const std::string_view path = PathOf(request.target);
        Slot& slot = slots[i];
        if (path != Commands::API_PATH) {
            HandleOther(request, path, response, slot.kind);
            continue;
        }
        // Set before decoding, so that a body whose command name cannot be read is still counted
        // as an unknown command with an error. DecodeCommand narrows the kind once it knows the
        // name, and FinishCommand sets the final status for commands that ran.
        slot.kind = RequestKind::UNKNOWN_COMMAND;
        slot.status = Metrics::Status::ERROR;
        if (request.method != "POST") {
            Reply(response, 405, "", Commands::STATUS_ERROR, "METHOD_NOT_ALLOWED", "");
            response.extraHeaders = "Allow: POST\r\n";
            continue;
        }
        StoreOp op;
        // The order matters: AllowJoin reads the kind and token that DecodeCommand fills in.
        // Whichever returns false has already written the reply, so the slot keeps -1 and is not
        // answered twice.
        if (DecodeCommand(request.body, response, slot.kind, op) && AllowJoin(op, request, response)) {
            slot.op = static_cast<int>(ops.size());
            ops.push_back(std::move(op));
        }
    }
    if (!ops.empty()) {
        // Pointers are taken after the last push_back; taken earlier, they could dangle if ops
        // grew.
        std::vector<StoreOp*> pointers;
        for (auto& op : ops) pointers.push_back(&op);
        try {
            store_.RunBatch(pointers);
        } catch (const std::exception& e) {
            PEGORA_LOG(ERROR, std::string("store failed: ") + e.what());
            // An exception fails the batch as a whole: this overwrites the reply of each command,
            // including one the store may have filled in before it threw.
            for (auto& op : ops) op.reply = StoreReply::Unavailable();
        }
        for (std::size_t i = 0; i < exchanges.size(); ++i)
            if (slots[i].op >= 0) FinishCommand(ops[static_cast<std::size_t>(slots[i].op)], exchanges[i].response, slots[i].status);
    }
    // Every request of the batch waited for the whole batch: that is its time to reply.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    for (std::size_t i = 0; i < exchanges.size(); ++i)
        metrics_.CountRequest(slots[i].kind, slots[i].status, exchanges[i].response.status, seconds);
}

// True lets the command go on; false means the 429 reply is already written. Without a limiter,
// joins are not limited, and other commands pass untouched.
bool ApiService::AllowJoin(const StoreOp& op, const HttpRequest& request, HttpResponse& response) {
    if (joinLimiter_ == nullptr || op.kind != StoreOp::Kind::JOIN) return true;
    // The steady clock does not jump when the system time is changed. Its epoch is arbitrary, so
    // these milliseconds are good for differences, not as a date.
    const std::int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count();
    int retryAfter = 0;
    const JoinLimiter::Verdict verdict = joinLimiter_->TryJoin(op.token, request.clientAddress, nowMs, retryAfter);
    if (verdict == JoinLimiter::Verdict::ALLOWED) return true;
    metrics_.CountJoinRefused(verdict == JoinLimiter::Verdict::TOKEN_LIMIT ? Metrics::JoinLimit::TOKEN
                                                                          : Metrics::JoinLimit::ADDRESS);
    // An HTTP error status: the app shows its server-error toast for it, as for any failed join.
    Reply(response, 429, Commands::SERVER_COMMAND_JOIN_MATCH, Commands::STATUS_ERROR, "RATE_LIMITED", "");
    response.extraHeaders = "Retry-After: " + std::to_string(retryAfter) + "\r\n";
    return false;
}

void ApiService::HandleOther(const HttpRequest& request, std::string_view path, HttpResponse& response,
                             RequestKind& kind) {
    // These two paths are tested before the web files, so a web file with the same path is not
    // reachable.
    if (path == "/healthz" || path == "/metrics") {
        kind = path == "/healthz" ? RequestKind::HEALTHZ : RequestKind::METRICS;
        if (request.method != "GET" && request.method != "HEAD") {
            response.status = 405;
            response.contentType = "text/plain";
            response.body = "method not allowed\n";
            response.extraHeaders = "Allow: GET, HEAD\r\n";
        } else if (kind == RequestKind::HEALTHZ) {
            const bool up = store_.Healthy();
            response.status = up ? 200 : 503;
            response.contentType = "text/plain";
            response.body = up ? "ok\n" : "store unavailable\n";
        } else {
            // Rendered during the first pass of HandleBatch, so the figures do not yet include the
            // requests of the current batch, this one among them.
            const StoreStats stats = store_.Stats();
            // The content type of the Prometheus text format. This branch does not set
            // response.status: the value the caller passed in is what goes out and is counted.
            response.contentType = "text/plain; version=0.0.4";
            response.body = metrics_.Render(stats, stats.ok);
        }
        return;
    }
    if (webFiles_ != nullptr) {
        kind = RequestKind::WEB;
        webFiles_->Serve(request, response);
        return;
    }
    kind = RequestKind::OTHER;
    response.status = 404;
    response.contentType = "text/plain";
    response.body = "not found\n";
}

// Decodes two layers: the body is a wrapper with a command name, and its jsonContents is JSON text
// parsed in turn. On false the error reply is written and op may be half filled, so it must be
// dropped. On true op is ready for the store and no reply exists yet.
bool ApiService::DecodeCommand(std::string_view body, HttpResponse& response, RequestKind& kind, StoreOp& op) {
    PegoraServerMobileCommandWrapper command;
    try {
        command = PegoraServerMobileCommandWrapper::BuildFromRawBytes(body);
    } catch (const PegoraServerMessageError& e) {
        Reply(response, 400, "", Commands::STATUS_ERROR, ErrorReason(e, "command"), "");
        return false;
    }
    const std::string& name = command.cmdName;
    // The kind is settled before the parameters are read, so a join with bad parameters is still
    // counted as a join.
    if (name == Commands::SERVER_COMMAND_CHECK_HAS_ONGOING_MATCH) kind = RequestKind::CHECK;
    else if (name == Commands::SERVER_COMMAND_JOIN_MATCH) kind = RequestKind::JOIN;
    else if (name == Commands::SERVER_COMMAND_CANCEL_JOIN) kind = RequestKind::CANCEL;
    else if (name == Commands::SERVER_COMMAND_SEND_CURRENT_TURN_DRAFT) kind = RequestKind::DRAFT;
    else if (name == Commands::SERVER_COMMAND_EXIT_LIVE_MATCH) kind = RequestKind::EXIT;
    else {
        Reply(response, 400, "", Commands::STATUS_ERROR, UNKNOWN_COMMAND, "");
        return false;
    }

    // Each command's own parameter class; the base fields are checked the same way for all.
    PegoraServerBaseParams base;
    try {
        if (kind == RequestKind::JOIN) {
            auto join = PegoraServerParamsJoinMatch::BuildFromRawBytes(command.jsonContents);
            // The join's own fields are taken out first, because base keeps just the common ones.
            op.privateCode = join.privateCode;
            op.isRematch = join.isRematch;
            base = std::move(join);
        } else if (kind == RequestKind::DRAFT) {
            auto draft = PegoraServerParamsSendCurrentTurnDraft::BuildFromRawBytes(command.jsonContents);
            op.draft = std::move(draft.currentDraft);
            op.hasFinishedTurn = draft.hasFinishedTurn;
            base = std::move(draft);
        } else {
            base = PegoraServerBaseParams::BuildFromRawBytes(command.jsonContents);
        }
    } catch (const PegoraServerMessageError& e) {
        Reply(response, 400, name, Commands::STATUS_ERROR, ErrorReason(e, "jsonContents"), "");
        return false;
    }
    // An exact match is required, so a newer client is refused as well as an older one.
    if (base.clientVersion != Commands::CLIENT_COMM_VERSION) {
        Reply(response, 400, name, Commands::STATUS_ERROR,
              std::string(UNSUPPORTED_CLIENT_VERSION) + ": clientVersion " + std::to_string(base.clientVersion) +
                  ", this server speaks " + std::to_string(Commands::CLIENT_COMM_VERSION),
              "");
        return false;
    }
    // Checked before the token is moved into op, so the join limiter, the store and the debug log
    // get tokens that passed this test.
    if (!rulebook::IsValidToken(base.accountToken)) {
        Reply(response, 400, name, Commands::STATUS_ERROR,
              std::string(INVALID_TOKEN) + ": accountToken must be 1 to 128 printable ASCII characters without spaces",
              "");
        return false;
    }
    op.token = std::move(base.accountToken);
    switch (kind) {
        case RequestKind::CHECK: op.kind = StoreOp::Kind::CHECK; break;
        case RequestKind::JOIN: op.kind = StoreOp::Kind::JOIN; break;
        case RequestKind::CANCEL: op.kind = StoreOp::Kind::CANCEL; break;
        case RequestKind::DRAFT: op.kind = StoreOp::Kind::DRAFT; break;
        // The name checks above let five kinds through, so what is left here is EXIT. A new
        // command needs its own case, or it would run as an exit.
        default: op.kind = StoreOp::Kind::EXIT; break;
    }
    // CHECK and JOIN carry a fresh seed into the store; the other kinds keep the seed StoreOp
    // starts with.
    if (op.kind == StoreOp::Kind::CHECK || op.kind == StoreOp::Kind::JOIN) op.seed = rulebook::DrawSeed(ThreadRandom());
    return true;
}

void ApiService::FinishCommand(const StoreOp& op, HttpResponse& response, Metrics::Status& status) {
    // Indexed by the numeric value of StoreOp::Kind, so the names must stay in the order of that
    // enum, and a new kind needs an entry here.
    static const char* const kNames[] = {"CmdPegoraCheckOngoingMatchStatus", "CmdPegoraJoinMatch",
                                         "CmdPegoraCancelJoin", "CmdPegoraSendTurnDraft", "CmdPegoraExitLiveMatch"};
    const char* name = kNames[static_cast<int>(op.kind)];
    const StoreReply& result = op.reply;
    switch (result.outcome) {
        case StoreReply::Outcome::OK:
            status = Metrics::Status::OK;
            Reply(response, 200, name, Commands::STATUS_OK, "",
                  result.hasReport ? result.report.SerializeDataToJson() : std::string());
            break;
        case StoreReply::Outcome::REFUSED:
            status = Metrics::Status::ERROR;
            Reply(response, 200, name, Commands::STATUS_ERROR, result.reason, "");
            break;
        case StoreReply::Outcome::STORE_UNAVAILABLE:
            status = Metrics::Status::ERROR;
            // Called for each command, not each batch: a failed batch of eight commands calls it
            // eight times.
            metrics_.CountStoreError();
            Reply(response, 503, name, Commands::STATUS_ERROR, reasons::STORE_UNAVAILABLE, "");
            break;
    }
    // Tested first so that the line is not built when debug logging is off. The line carries the
    // result of TokenTag rather than the token as received.
    if (Log::Enabled(LogLevel::DEBUG)) {
        std::string line = std::string(name) + " " + TokenTag(op.token) + " -> ";
        if (result.outcome == StoreReply::Outcome::OK) line += "OK";
        else if (result.outcome == StoreReply::Outcome::REFUSED) line += "ERROR " + result.reason;
        else line += std::string("ERROR ") + reasons::STORE_UNAVAILABLE;
        if (result.hasReport) line += " matchInfoType=" + std::to_string(result.report.matchInfoType);
        Log::Write(LogLevel::DEBUG, line);
    }
}

}  // namespace pegora_server
