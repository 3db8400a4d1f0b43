// The browser edition's files served by --web-root: types, gzip siblings, cache lifetimes, ETags,
// methods, and every way a target could reach a file outside the folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "ServerProcess.h"
#include "server/StaticFiles.h"

namespace server_test {
namespace {

using namespace std::chrono_literals;
using pegora_server::StaticFiles;

// Serves a temporary folder through a real server process and checks the answers over sockets; the
// last test calls the name and path checks of StaticFiles directly. WebFolder lays out files,
// links and a secret beside the folder, and Request sends raw request text, so odd targets go out
// exactly as written. Tests declare WebFolder before the server, so its files exist at the start
// and are removed after the server has stopped. The constant's max-age is 365 days in seconds.
const char* const kImmutable = "public, max-age=31536000, immutable";

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A built page in <tmp>/web and a file beside the folder that must never be served.
struct WebFolder {
    TempDir dir;
    std::string root = dir.Path() + "/web";
    WebFolder() {
        ::mkdir(root.c_str(), 0755);
        ::mkdir((root + "/sub").c_str(), 0755);
        WriteFile(root + "/index.html", "<!doctype html><title>Pegora</title>");
        WriteFile(root + "/pegora.3f9a0c1b.wasm", std::string("\0asm\1\0\0\0", 8));
        // This is plain text, not real gzip data, so a matching body shows that the server sends
        // the stored sibling as it is and doesn't compress the file itself.
        WriteFile(root + "/pegora.3f9a0c1b.wasm.gz", "gzipped wasm");
        WriteFile(root + "/pegora-77aa00ff.js", "var Module;");
        WriteFile(root + "/loader.js", "load();");
        WriteFile(root + "/loader.js.gz", "gzipped loader");
        WriteFile(root + "/pegora.data", "DATA");
        WriteFile(root + "/icon.png", "\x89PNG");
        WriteFile(root + "/logo.svg", "<svg/>");
        WriteFile(root + "/manifest.json", "{}");
        WriteFile(root + "/.hidden", "hidden");
        WriteFile(root + "/sub/index.html", "<p>sub</p>");
        WriteFile(dir.Path() + "/secret.txt", "SECRET");
        ::mkdir((dir.Path() + "/web-private").c_str(), 0755);
        // The folder's name begins with "web" like the root's, so a check that only compares path
        // prefixes as text would let /../web-private/key.txt through.
        WriteFile(dir.Path() + "/web-private/key.txt", "SECRET");
        [[maybe_unused]] int a = ::symlink((dir.Path() + "/secret.txt").c_str(), (root + "/out.txt").c_str());
        [[maybe_unused]] int b = ::symlink((root + "/logo.svg").c_str(), (root + "/inside.svg").c_str());
        [[maybe_unused]] int c = ::symlink(dir.Path().c_str(), (root + "/up").c_str());
        // A ".gz" sibling that leads out of the folder is not taken.
        [[maybe_unused]] int d = ::symlink((dir.Path() + "/secret.txt").c_str(), (root + "/icon.png.gz").c_str());
    }
};

HttpReply Request(int port, const std::string& method, const std::string& target, const std::string& headers = "") {
    HttpConnection c(port);
    c.SendRaw(method + " " + target + " HTTP/1.1\r\nHost: x\r\n" + headers + "\r\n");
    // A HEAD reply states a Content-Length but sends no body, so ReadReply would wait for bytes
    // that never come.
    if (method == "HEAD") {
        HttpReply r;
        c.ReadReplyHeadOnly(r);
        return r;
    }
    return c.ReadReply();
}

TEST(ServerWebRootTest, FilesComeWithTheirTypeEncodingAndCacheLifetime) {
    WebFolder web;
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--web-root", web.root}));
    const int port = server.Port();
    struct Case {
        std::string target;
        bool gzip;
        std::string type, cache, encoding, body;
    };
    // Files with a usable .gz sibling appear with and without gzip on offer, and the type follows
    // the requested name either way. pegora-77aa00ff.js is asked for with gzip but has no sibling,
    // so it comes plain with no encoding header.
    const std::vector<Case> cases = {
        {"/", false, "text/html; charset=utf-8", "no-cache", "", "<!doctype html><title>Pegora</title>"},
        {"/index.html?v=2", false, "text/html; charset=utf-8", "no-cache", "", "<!doctype html><title>Pegora</title>"},
        {"/sub/", false, "text/html; charset=utf-8", "no-cache", "", "<p>sub</p>"},
        {"/pegora.3f9a0c1b.wasm", false, "application/wasm", kImmutable, "", std::string("\0asm\1\0\0\0", 8)},
        {"/pegora.3f9a0c1b.wasm", true, "application/wasm", kImmutable, "gzip", "gzipped wasm"},
        {"/pegora-77aa00ff.js", true, "text/javascript; charset=utf-8", kImmutable, "", "var Module;"},
        {"/loader.js", true, "text/javascript; charset=utf-8", "no-cache", "gzip", "gzipped loader"},
        {"/loader.js", false, "text/javascript; charset=utf-8", "no-cache", "", "load();"},
        {"/pegora.data", true, "application/octet-stream", "no-cache", "", "DATA"},
        {"/icon.png", true, "image/png", "no-cache", "", "\x89PNG"},  // its .gz leads outside
        {"/logo.svg", false, "image/svg+xml", "no-cache", "", "<svg/>"},
        {"/inside.svg", false, "image/svg+xml", "no-cache", "", "<svg/>"},  // a link that stays inside
        {"/manifest.json", false, "application/json", "no-cache", "", "{}"},
        {"/logo%2esvg", false, "image/svg+xml", "no-cache", "", "<svg/>"},
    };
    for (const auto& c : cases) {
        const HttpReply r = Request(port, "GET", c.target, c.gzip ? "Accept-Encoding: br, gzip;q=0.8\r\n" : "");
        ASSERT_EQ(r.status, 200) << c.target;
        EXPECT_EQ(r.headers.at("content-type"), c.type) << c.target;
        EXPECT_EQ(r.headers.at("cache-control"), c.cache) << c.target;
        EXPECT_EQ(r.headers.count("content-encoding") ? r.headers.at("content-encoding") : "", c.encoding) << c.target;
        // Vary is expected on plain answers too; without it a shared cache could hand the gzip
        // form to a client that can't read it.
        EXPECT_EQ(r.headers.at("vary"), "Accept-Encoding") << c.target;
        EXPECT_EQ(r.body, c.body) << c.target;
    }
    // gzip refused by weight 0 gets the plain file.
    EXPECT_EQ(Request(port, "GET", "/loader.js", "Accept-Encoding: gzip;q=0, identity\r\n").body, "load();");

    // HEAD: the headers and length of GET, no body; the connection goes on after it.
    const HttpReply head = Request(port, "HEAD", "/pegora.3f9a0c1b.wasm", "Accept-Encoding: gzip\r\n");
    EXPECT_EQ(head.status, 200);
    // 12 is the length of "gzipped wasm"; the plain file has 8 bytes, so the length must describe
    // the form that GET would send.
    EXPECT_EQ(head.headers.at("content-length"), "12");
    EXPECT_EQ(head.headers.at("content-encoding"), "gzip");

    // The page revalidates: its ETag answers 304 without a body; a changed file a new 200.
    const HttpReply page = Request(port, "GET", "/");
    const std::string etag = page.headers.at("etag");
    const HttpReply same = Request(port, "GET", "/", "If-None-Match: " + etag + "\r\n");
    EXPECT_EQ(same.status, 304);
    EXPECT_EQ(same.headers.at("cache-control"), "no-cache");
    EXPECT_EQ(same.body, "");
    // The header may list several tags, and If-None-Match compares weakly, so W/ before the tag
    // still matches.
    EXPECT_EQ(Request(port, "GET", "/", "If-None-Match: \"other\", W/" + etag + "\r\n").status, 304);
    WriteFile(web.root + "/index.html", "<!doctype html><title>Pegora 2</title>");
    const HttpReply changed = Request(port, "GET", "/", "If-None-Match: " + etag + "\r\n");
    EXPECT_EQ(changed.status, 200);
    EXPECT_EQ(changed.body, "<!doctype html><title>Pegora 2</title>");
    // The plain and the gzip form of one file are told apart.
    EXPECT_NE(Request(port, "GET", "/loader.js").headers.at("etag"),
              Request(port, "GET", "/loader.js", "Accept-Encoding: gzip\r\n").headers.at("etag"));

    // Only GET and HEAD; the endpoints stay as they are beside the files.
    const HttpReply post = Request(port, "POST", "/index.html", "Content-Length: 0\r\n");
    EXPECT_EQ(post.status, 405);
    EXPECT_EQ(post.headers.at("allow"), "GET, HEAD");
    EXPECT_EQ(GetOnce(port, "/healthz").body, "ok\n");
    EXPECT_EQ(GetOnce(port, "/metrics").status, 200);
    EXPECT_EQ(GetOnce(port, "/drovikapi/PegoraAPI").status, 405);
    Player a(port, MakeToken("web-a"));
    EXPECT_EQ(a.Join().status, "OK");
    EXPECT_NE(GetOnce(port, "/metrics").body.find("command=\"web\""), std::string::npos);
}

TEST(ServerWebRootTest, LargeFilesArriveWholeAndInOrderOnPipelinedAndParallelConnections) {
    WebFolder web;
    std::string big(3 << 20, '\0');
    // Varied bytes reveal a lost, repeated or swapped piece, which a file of zeros would hide.
    // Index 1 gives 2654435761 >> 13 = 324027, whose low byte is 187; index 2 gives 119.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>((i * 2654435761u) >> 13);
    WriteFile(web.root + "/pegora.0badc0de.data", big);
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--web-root", web.root}));
    const int port = server.Port();
    // Three GETs and a HEAD in one write: larger than any socket buffer, so sent in many pieces.
    HttpConnection c(port);
    const std::string get = "GET /pegora.0badc0de.data HTTP/1.1\r\n\r\n";
    // Replies to pipelined requests must come in request order. The short /healthz stands between
    // two large files, so a reply that overtakes would be read in the wrong place.
    c.SendRaw(get + "HEAD /pegora.0badc0de.data HTTP/1.1\r\n\r\n" + get + "GET /healthz HTTP/1.1\r\n\r\n" + get);
    EXPECT_EQ(c.ReadReply(10s).body == big, true);
    HttpReply head;
    // If the server sent a body after HEAD, its bytes would be taken for the next status line and
    // the following reads would fail.
    c.ReadReplyHeadOnly(head);
    EXPECT_EQ(head.headers.at("content-length"), std::to_string(big.size()));
    EXPECT_EQ(c.ReadReply(10s).body == big, true);
    EXPECT_EQ(c.ReadReply(10s).body, "ok\n");
    EXPECT_EQ(c.ReadReply(10s).body == big, true);
    // Several clients at once get the same bytes.
    std::vector<std::thread> readers;
    std::atomic<int> whole{0};
    for (int i = 0; i < 6; ++i)
        readers.emplace_back([&] {
            HttpConnection r(port);
            r.SendRaw(get);
            if (r.ReadReply(10s).body == big) ++whole;
        });
    for (auto& t : readers) t.join();
    EXPECT_EQ(whole, 6);
}

TEST(ServerWebRootTest, NoTargetReachesAFileOutsideTheFolder) {
    WebFolder web;
    ServerProcess server;
    ASSERT_TRUE(server.Start({"--web-root", web.root}));
    const int port = server.Port();
    // Targets that climb out come in literal, percent-encoded and linked forms. The others include
    // a hidden name, dot and empty segments, bad escapes and control bytes, some of them refused
    // although they would stay inside. /sub is a real folder but gives 404 without its final
    // slash, while /sub/ serves its page.
    const std::vector<std::string> targets = {
        "/../secret.txt",        "/sub/../../secret.txt",  "/%2e%2e/secret.txt",       "/%2E%2E%2Fsecret.txt",
        "/..%2fsecret.txt",      "/sub%2f..%2f..%2fsecret.txt", "/out.txt",          "/up/secret.txt",
        "/up/web-private/key.txt", "/../web-private/key.txt", "/.hidden",                "/sub/./index.html",
        "/sub//index.html",      "/index.html%00.png",     "/a%0ab",                   "/%",
        "/%zz",                  "/%5c..%5csecret.txt",    "/sub",                     "/missing.js",
        "/index.html/",          "/%2e",                   "/sub/%2e%2e/%2e%2e/secret.txt",
    };
    for (const auto& target : targets) {
        const HttpReply r = Request(port, "GET", target);
        EXPECT_EQ(r.status, 404) << target;
        EXPECT_EQ(r.body.find("SECRET"), std::string::npos) << target;
    }
    // Bytes the request line cannot carry are refused before any path is looked at.
    HttpConnection nul(port);
    // 46 is the full count: 15 bytes up to /index.html, the zero byte, 17 for /../../secret.txt, 9
    // for the space and HTTP/1.1, and 4 for the line ends. Without it the string would end at the
    // zero byte.
    nul.SendRaw(std::string("GET /index.html\0/../../secret.txt HTTP/1.1\r\n\r\n", 46));
    const HttpReply r = nul.ReadReply();
    EXPECT_NE(r.status, 200);
    EXPECT_EQ(r.body.find("SECRET"), std::string::npos);
    EXPECT_EQ(GetOnce(port, "/").status, 200);
}

TEST(ServerWebRootTest, AWebRootThatIsNoFolderStopsTheStart) {
    WebFolder web;
    for (const std::string& root : {web.dir.Path() + "/none", web.root + "/index.html"}) {
        // ChildProcess is used directly because ServerProcess::Start fails the test when the
        // server doesn't come up, which is the result wanted here.
        ChildProcess p;
        ASSERT_TRUE(p.Start({PEGORA_SERVER_BINARY, "--listen", "127.0.0.1:0", "--web-root", root},
                            web.dir.Path() + "/err.log"));
        EXPECT_FALSE(p.ReadLine(5s).has_value()) << root;  // never says it listens
        // Stop gives -1 for a child it had to kill, so 2 must be the server's own exit code.
        EXPECT_EQ(p.Stop(), 2) << root;
        EXPECT_NE(ReadFile(web.dir.Path() + "/err.log").find("--web-root"), std::string::npos);
    }
}

TEST(StaticFilesTest, HashedNamesAndSafePaths) {
    struct Name {
        const char* name;
        bool hashed;
    };
    // A hashed name has a stem, a dot, hyphen or underscore, a run of hex digits (8 and 16 here)
    // and then an extension. Among the refused names, 3f9a0c1b.js has no stem, 3f9a0c1 has seven
    // digits, 3f9a0c1g a non-hex letter, and pegora.js.3f9a0c1b no extension after the hash.
    for (const Name& n : {Name{"pegora.3f9a0c1b.wasm", true}, Name{"app-0123456789abcdef.js", true},
                          Name{"a/b/x_DEADBEEF.png", true}, Name{"pegora.js", false}, Name{"3f9a0c1b.js", false},
                          Name{"pegora.3f9a0c1.wasm", false}, Name{"pegora.3f9a0c1g.wasm", false},
                          Name{"index.html", false}, Name{"pegora.js.3f9a0c1b", false}})
        EXPECT_EQ(StaticFiles::IsHashedName(n.name), n.hashed) << n.name;
    EXPECT_EQ(StaticFiles::SafeRelativePath("/"), "index.html");
    EXPECT_EQ(StaticFiles::SafeRelativePath("/a/b.js?x=1#y"), "a/b.js");
    EXPECT_EQ(StaticFiles::SafeRelativePath("/a%20b.js"), "a b.js");
    EXPECT_EQ(StaticFiles::SafeRelativePath("*"), "");
    // An empty result means the target is refused. The checks apply to the decoded text: %2e%2e
    // counts as .. and %5c as a backslash, whereas %20 above is a permitted space.
    EXPECT_EQ(StaticFiles::SafeRelativePath("/a/%2e%2e/b"), "");
    EXPECT_EQ(StaticFiles::SafeRelativePath("/a%5cb"), "");
    EXPECT_EQ(StaticFiles::SafeRelativePath("/a%7fb"), "");
}

}  // namespace
}  // namespace server_test
