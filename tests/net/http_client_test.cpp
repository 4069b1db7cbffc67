// The Linux HTTP client and `vexel --send` against real HTTP servers on this machine: one
// that answers as the scores service does, one that takes connections and never answers,
// and a port nothing listens on.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/net/http_client.h"

namespace vexel::testing {
namespace {

// A socket listening on 127.0.0.1 at a free port, closed at the end; nothing accepts
// from it, so a connection is made (the system completes it) and never answered.
class SilentPort {
public:
    // fd_ is already open or -1 here, as member initializers run before this body. sin_port stays
    // zero, so the system picks a free port. On a failure the constructor returns early and port_
    // stays 0, which a test must check for before it uses the port.
    SilentPort() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        // The order matters and the first failure ends the chain: getsockname can report the
        // chosen port only after bind. It overwrites address, and the port comes back in network
        // byte order, hence ntohs below.
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd_, 8) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    ~SilentPort() {
        if (fd_ >= 0) close(fd_);
    }
    // A copy would hold the same descriptor, and both destructors would close it.
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    int port() const { return port_; }

private:
    int fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int port_ = 0;
};

// A port where nothing listens: a free one, taken and given back.
int closedPort() {
    int port = 0;
    {
        // The inner block makes the destructor close the socket before the function returns; the
        // number is copied out first. If the socket could not be set up, the result is 0.
        SilentPort taken;
        port = taken.port();
    }
    return port;
}

// A server answering as the scores service does, each answer at a path of its own:
// /kept, /refused, /large, /busy (then /api/runs), and /long, an answer past the client's
// limit. What it was last sent is kept.
class Service : public ::testing::Test {
protected:
    // The handlers run on the server's side while the test waits in the client. Only /kept writes
    // received_ and contentType_; the other paths leave them as they were.
    void SetUp() override {
        server_.Post("/kept/api/runs", [this](const httplib::Request& request, httplib::Response& response) {
            received_ = request.body;
            contentType_ = request.get_header_value("Content-Type");
            response.status = 201;
            // These values come back in the words of --send: score 253 and rank 2 are read there
            // as "253 points" and "place 2". The two raw strings join into one JSON text.
            response.set_content(R"({"run": "00ff", "entries": [{"game": 1, "name": "Ann", "score": 253, "lines": 4,)"
                                 R"( "level": 1, "rank": 2, "ranked": false}]})",
                                 "application/json");
        });
        server_.Post("/refused/api/runs", [](const httplib::Request&, httplib::Response& response) {
            response.status = 422;
            // In a raw string \n is a backslash and an n, so the JSON carries an escaped line
            // break, not a bare one.
            response.set_content(R"({"run": "00ff", "verdict": "cannot replay: the file is cut short\n"})",
                                 "application/json");
        });
        server_.Post("/large/api/runs", [](const httplib::Request&, httplib::Response& response) {
            response.status = 413;
            response.set_content(R"({"error": "the run is past the limit"})", "application/json");
        });
        server_.Post("/busy/api/runs", [](const httplib::Request&, httplib::Response& response) {
            response.status = 503;
            response.set_header("Retry-After", "7");
            response.set_content(R"({"error": "busy"})", "application/json");
        });
        server_.Get("/long", [](const httplib::Request&, httplib::Response& response) {
            // One byte past the limit, the shortest answer that must be turned down.
            response.set_content(std::string(net::maxAnswerBytes + 1, 'x'), "text/plain");
        });
        server_.Get("/healthz",
                    [](const httplib::Request&, httplib::Response& response) { response.set_content("ok", "text/plain"); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        // A failure here leaves SetUp before the thread starts, which is why TearDown asks
        // joinable first.
        ASSERT_GT(port_, 0);
        // Bound already: connections wait in the queue until the thread takes them.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    void TearDown() override {
        // stop makes listen_after_bind return; without it the join would wait for ever.
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Written by the /kept handler before its answer goes out, so a test reads them only once its
    // request has been answered.
    std::string received_, contentType_;
};

TEST_F(Service, APostSendsItsBodyWholeAndReadsTheAnswer) {
    using namespace std::string_literals;
    // The s suffix keeps the zero byte: the string has 11 bytes, where a plain C string would end
    // after the 4 of VXRP. The zero, 0x01 and 0xff show that the body is not handled as text.
    const std::string run = "VXRP\0\x01\xff run"s;
    const net::HttpAnswer answer = net::post(url("/kept/api/runs"), run, "application/octet-stream");
    EXPECT_EQ(answer.status, 201) << answer.error;
    EXPECT_EQ(received_, run);
    EXPECT_EQ(contentType_, "application/octet-stream");
    EXPECT_NE(answer.body.find(R"("rank": 2)"), std::string::npos) << answer.body;

    const net::HttpAnswer health = net::get(url("/healthz"));
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body, "ok");
}

TEST_F(Service, RefusalsKeepTheirStatusBodyAndRetryAfter) {
    struct Case {
        const char* path;
        int status;
        const char* inBody;
        const char* retryAfter;
    };
    // An empty inBody is found in any body, so /nowhere checks only the status, the missing
    // Retry-After and the empty error.
    const Case cases[] = {
        {"/refused/api/runs", 422, "cut short", ""},
        {"/large/api/runs", 413, "past the limit", ""},
        {"/busy/api/runs", 503, "busy", "7"},
        {"/nowhere", 404, "", ""},
    };
    for (const Case& c : cases) {
        const net::HttpAnswer answer = net::post(url(c.path), "run", "application/octet-stream");
        EXPECT_EQ(answer.status, c.status) << c.path << ": " << answer.error;
        EXPECT_NE(answer.body.find(c.inBody), std::string::npos) << c.path << ": " << answer.body;
        EXPECT_EQ(answer.retryAfter, c.retryAfter) << c.path;
        // A refusal is still an answer: error stays empty and the status tells what happened.
        EXPECT_EQ(answer.error, "") << c.path;
    }
}

TEST_F(Service, AnAnswerPastTheLimitIsNoAnswer) {
    const net::HttpAnswer answer = net::get(url("/long"));
    // The server answers with success, yet a body cut at the limit must not pass for a whole one.
    EXPECT_FALSE(answer.reached());
    EXPECT_NE(answer.error.find("longer than the client reads"), std::string::npos) << answer.error;
}

TEST(HttpClient, NotReachedSaysWhy) {
    // Lives to the end of the test, so its port is still listening when its case runs.
    const SilentPort silent;
    ASSERT_GT(silent.port(), 0);
    struct Case {
        std::string url;
        const char* why;
    };
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/api/runs", "connect"},
        {"http://127.0.0.1:" + std::to_string(silent.port()) + "/api/runs", "timed out"},
        {"ftp://127.0.0.1/run", "must start with http:// or https://"},
        {"127.0.0.1:8650", "must start with http:// or https://"},
        {"http:///api/runs", "names no host"},
        {"http://:80/", "names no host"},
        {"http://host name/", "space"},
        {"http://[::1/", "URL"},
    };
    // Limits given here in place of the default, because the silent port's case ends only when
    // time runs out.
    const net::HttpLimits limits{1000, 1500};
    for (const Case& c : cases) {
        const net::HttpAnswer answer = net::post(c.url, "run", "application/octet-stream", limits);
        EXPECT_FALSE(answer.reached()) << c.url;
        EXPECT_NE(answer.error.find(c.why), std::string::npos) << c.url << ": " << answer.error;
    }
}

// `vexel --send` as a player runs it: the exit code, and the words on its two outputs.
struct Sent {
    // Stays -1 when the program could not be started or did not exit by itself; no case expects
    // that value.
    int code = -1;
    std::string words;
};
Sent send(const std::string& arguments) {
    Sent sent;
    std::string command = VEXEL_PROGRAM;
    // popen reads standard output only, so standard error is joined to it. The arguments reach the
    // shell unquoted, so a path in them must hold no spaces.
    command.append(" ").append(arguments).append(" 2>&1");
    FILE* out = popen(command.c_str(), "r");
    if (out == nullptr) return sent;
    char buffer[512];
    // Reads to the end before pclose, so the program can write all it has to say. n is the count
    // really read, and the last piece may be shorter than the buffer.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) sent.words.append(buffer, n);
    const int status = pclose(out);
    sent.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return sent;
}

TEST_F(Service, SendingARunSaysItsPlaceOrWhyNot) {
    const std::string run = (std::filesystem::path(VEXEL_SOURCE_DIR) / "tests" / "replays" / "game_to_end.rpl").string();
    struct Case {
        std::string arguments;
        int code;
        const char* said;
    };
    // Exit code 0 means taken, 1 refused by the service, 2 not sent or put off. The /refused/ case
    // has a slash at its end and must still arrive at /refused/api/runs. The 7 seconds come from
    // the Retry-After header. The last case names a directory as the run, which exists but cannot
    // be read as a file.
    const Case cases[] = {
        {"--send " + run + " --to " + url("/kept"), 0, "game 1: Ann, 253 points, 4 lines, level 1: place 2"},
        {"--send " + run + " --to " + url("/refused/"), 1, "refused: cannot replay: the file is cut short"},
        {"--send " + run + " --to " + url("/large"), 1, "refused: the run is longer than the service takes"},
        {"--send " + run + " --to " + url("/busy"), 2, "busy; try again in 7 seconds"},
        {"--send " + run + " --to http://127.0.0.1:" + std::to_string(closedPort()), 2, "not reached"},
        {"--send " + run + " --to 127.0.0.1:8650", 2, "must start with http://"},
        {"--send " + run, 2, "--send needs --to URL"},
        {"--send /nonexistent/run.rpl --to " + url("/kept"), 2, "cannot send /nonexistent/run.rpl"},
        {"--send " + std::string(VEXEL_SOURCE_DIR) + " --to " + url("/kept"), 2, "cannot be read"},
    };
    for (const Case& c : cases) {
        received_.clear();
        const Sent sent = send(c.arguments);
        EXPECT_EQ(sent.code, c.code) << c.arguments << "\n" << sent.words;
        EXPECT_NE(sent.words.find(c.said), std::string::npos) << c.arguments << "\n" << sent.words;
    }
    // Sent once more because the loop empties received_ before each case, and its last cases send
    // nothing.
    send("--send " + run + " --to " + url("/kept"));
    std::FILE* file = std::fopen(run.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Room for 1 MiB, then cut to the count read; the comparison needs a run file no longer than
    // that.
    std::string bytes(1 << 20, '\0');
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    EXPECT_EQ(received_, bytes) << "the run's file is sent as it is";
}

// `vexel --replay URL`: a fetch that fails, or bytes that are no replay, are refused in
// one line with exit code 2 before any window opens.
TEST_F(Service, AReplayAtAnAddressIsFetchedOrRefusedInOneLine) {
    // The first address has no GET handler and gives a 404. /healthz is fetched well, but its "ok"
    // is no replay, so the message names the address without "cannot fetch".
    const struct {
        std::string url;
        std::string said;
    } cases[] = {
        {url("/api/runs/00"), "cannot replay: cannot fetch http://127.0.0.1:"},
        {url("/long"), "the answer is longer than the client reads"},
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/api/runs/00", "cannot fetch"},
        {url("/healthz"), "cannot replay: " + url("/healthz") + ": "},
    };
    for (const auto& c : cases) {
        const Sent sent = send("--replay " + c.url);
        EXPECT_EQ(sent.code, 2) << c.url << "\n" << sent.words;
        // rfind from position 0 matches only at the very start.
        EXPECT_EQ(sent.words.rfind("vexel: ", 0), 0u) << sent.words;
        EXPECT_NE(sent.words.find(c.said), std::string::npos) << c.url << "\n" << sent.words;
        // The first line break must be the last character. For empty words both sides would be
        // npos and agree, but the check of the "vexel: " start fails then.
        EXPECT_EQ(sent.words.find('\n'), sent.words.size() - 1) << "one line: " << sent.words;
    }
}

}  // namespace
}  // namespace vexel::testing
