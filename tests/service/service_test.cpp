#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <future>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "replay/replay_file.h"
#include "tests/service/service_support.h"

namespace vexel::service::testing {
namespace {

using Json = nlohmann::json;

// A raw connection to the service, for what a well-behaved client never sends.
class RawConnection {
public:
    explicit RawConnection(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        timeval wait{20, 0};
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~RawConnection() { ::close(socket_); }
    bool connected() const { return connected_; }
    // Whether the service closed the connection (an end or a reset), without waiting.
    bool closedByService() {
        char byte;
        const ssize_t got = ::recv(socket_, &byte, 1, MSG_DONTWAIT | MSG_PEEK);
        return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }
    bool send(const std::string& bytes) {
        return ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // The service's answer: its headers and body, or what came before it closed the
    // connection (or 20 s passed).
    std::string answer() {
        std::string said;
        char buffer[4096];
        for (ssize_t got; !whole(said) && (got = ::recv(socket_, buffer, sizeof buffer, 0)) > 0;)
            said.append(buffer, static_cast<std::size_t>(got));
        return said;
    }

private:
    static bool whole(const std::string& said) {
        const std::size_t end = said.find("\r\n\r\n");
        if (end == std::string::npos) return false;
        const std::size_t length = said.find("Content-Length: ");
        if (length == std::string::npos || length > end) return true;
        return said.size() >= end + 4 + std::stoul(said.substr(length + 16));
    }
    int socket_;
    bool connected_ = false;
};

std::string statusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }

class ServiceTest : public ::testing::Test {
protected:
    void start(std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.end(), {"--database", (folder.path() / "scores.db").string()});
        service = std::make_unique<RunningService>(folder.path(), arguments);
        ASSERT_NE(service->port(), 0) << "the service did not start";
    }
    Json json(const Answer& answer) { return Json::parse(answer.body, nullptr, false); }

    TemporaryFolder folder;
    std::unique_ptr<RunningService> service;
};

TEST_F(ServiceTest, ARunThatChecksGivesItsEntriesOnceAndItsFileBack) {
    start({"--workers", "2"});
    const std::string run = fixture("game_to_end.rpl");
    const Answer first = service->post("/api/runs", run);
    ASSERT_EQ(first.status, 201) << first.body;
    const Json sent = json(first);
    ASSERT_EQ(sent["entries"].size(), 1u) << first.body;
    const Json& entry = sent["entries"][0];
    EXPECT_EQ(entry["name"], "Fixture");
    EXPECT_EQ(entry["score"], 253);
    EXPECT_EQ(entry["lines"], 0);
    EXPECT_EQ(entry["level"], 1);
    EXPECT_EQ(entry["rank"], 1);
    EXPECT_EQ(entry["ranked"], false);
    EXPECT_GT(entry["duration"].get<double>(), 0);
    EXPECT_TRUE(entry.contains("played"));
    const std::string id = sent["run"];
    EXPECT_EQ(entry["run"], id);
    const Answer again = service->post("/api/runs", run);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(json(again)["run"], id);
    EXPECT_EQ(json(service->get("/api/scores"))["total"], 1) << "the same run twice is one entry";
    const Answer file = service->get("/api/runs/" + id);
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.body, run);
    // A run without a game to its end is kept with no entry.
    const Answer noGame = service->post("/api/runs", fixture("pause_codes.rpl"));
    EXPECT_EQ(noGame.status, 201) << noGame.body;
    EXPECT_EQ(json(noGame)["entries"].size(), 0u);
}

// Each check starts from a fresh game, as `vexel --check` does: a run without a game,
// checked right after a run with one by the same single worker, still comes out as
// recorded (its exit shows score 0, not the score the game before left).
TEST_F(ServiceTest, EachCheckStartsFromAFreshGame) {
    start({"--workers", "1"});
    const std::string runs[] = {recordedRun(5, "Named"), recordedRun(6, ""), recordedRun(7, "Again"), recordedRun(8, "")};
    for (const std::string& run : runs) {
        const Answer answer = service->post("/api/runs", run);
        EXPECT_EQ(answer.status, 201) << answer.body;
    }
}

// Every crafted replay is refused with the check's verdict in words; the service goes on.
TEST_F(ServiceTest, CraftedRunsAreRefusedWithTheVerdict) {
    start();
    const std::string good = fixture("game_to_end.rpl");
    auto changed = [&](auto change) {
        replay::ReplayReading reading = replay::decodeReplay(good);
        change(reading.log);
        return replay::encodeReplay(reading.log);
    };
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x10;
    const struct {
        const char* what;
        std::string body;
        const char* says;
    } cases[] = {
        {"no replay at all", "<html>hello</html>", "cannot replay"},
        {"an empty body", "", "cannot replay"},
        {"cut in half", good.substr(0, good.size() / 2), "cannot replay"},
        {"a byte changed", flipped, ""},
        {"another picture file", changed([](auto& log) { log.pictureDigest ^= 1; }), "another picture file"},
        {"another score at the game's end", changed([](auto& log) { log.checkpoints[0].score += 100; }), "diverged"},
        {"a key taken out", changed([](auto& log) { log.keys.pop_back(); }), "diverged"},
        {"another seed", changed([](auto& log) { log.seeds[0] ^= 1; }), "diverged"},
        {"another name in the table written", changed([](auto& log) {
             for (auto& file : log.files)
                 if (file.operation == replay::FileOperation::write)
                     file.contents.replace(file.contents.find("Fixture"), 7, "Cheater");
         }),
         "otherwise than recorded"},
        {"a run claiming billions of passes", changed([](auto& log) {
             for (int block = 0; block < 1'000'000; ++block) log.paceMillis.push_back(0);
             log.steps = log.paceMillis.size() * replay::paceSteps;
         }),
         "diverged"},
    };
    for (const auto& c : cases) {
        const Answer answer = service->post("/api/runs", c.body);
        EXPECT_EQ(answer.status, 422) << c.what << ": " << answer.body;
        const std::string verdict = json(answer).value("verdict", "");
        EXPECT_NE(verdict.find(c.says), std::string::npos) << c.what << ": " << verdict;
    }
    EXPECT_EQ(json(service->get("/api/scores"))["total"], 0);
    EXPECT_EQ(service->post("/api/runs", good).status, 201) << "the service goes on";
}

// A check past its deadline is killed; the worker is started again for the next run.
TEST_F(ServiceTest, ACheckPastItsDeadlineIsKilledAndTheNextRunIsChecked) {
    start({"--workers", "1", "--check-seconds", "0", "--micros-per-pass", "0.0001"});
    const Answer late = service->post("/api/runs", fixture("game_to_end.rpl"));
    EXPECT_EQ(late.status, 422);
    EXPECT_NE(json(late).value("verdict", "").find("past its deadline"), std::string::npos) << late.body;
    service.reset();
    start({"--workers", "1"});
    EXPECT_EQ(service->post("/api/runs", fixture("game_to_end.rpl")).status, 201);
}

// A worker with too little memory for a check loses that check alone.
TEST_F(ServiceTest, AWorkerOutOfMemoryLosesOnlyThatCheck) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address checker reserves more address space than a worker's bound allows";
#endif
    start({"--workers", "1", "--worker-memory", "64", "--body-limit", "20000000"});
    // The most keys a file of the largest size holds: more memory than the worker has.
    replay::ReplayLog log = replay::decodeReplay(fixture("game_to_end.rpl")).log;
    log.keys.assign((replay::replayFileLimit - 4096) / 3, {0, 'a', 0});
    const Answer answer = service->post("/api/runs", replay::encodeReplay(log));
    EXPECT_EQ(answer.status, 422) << answer.body;
    const std::string verdict = json(answer).value("verdict", "");
    EXPECT_TRUE(verdict.find("memory") != std::string::npos || verdict.find("signal") != std::string::npos) << verdict;
    EXPECT_EQ(service->get("/healthz").status, 200);
    EXPECT_EQ(service->post("/api/runs", fixture("game_to_end.rpl")).status, 201);
}

TEST_F(ServiceTest, BodiesPastTheLimitAreRefusedBeforeTheyAreRead) {
    start({"--body-limit", "10000"});
    EXPECT_EQ(service->post("/api/runs", std::string(10001, 'x')).status, 413);
    // A length announced past the limit is refused on the headers alone.
    RawConnection announced(service->port());
    ASSERT_TRUE(announced.send("POST /api/runs HTTP/1.1\r\nHost: x\r\nContent-Length: 1000000000\r\n\r\n"));
    EXPECT_EQ(statusLine(announced.answer()), "HTTP/1.1 413 Payload Too Large");
    // Chunks without a length, refused once they pass it.
    RawConnection chunked(service->port());
    std::string chunks = "POST /api/runs HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (int i = 0; i < 11; ++i) chunks += "3e8\r\n" + std::string(1000, 'x') + "\r\n";
    ASSERT_TRUE(chunked.send(chunks));
    EXPECT_EQ(statusLine(chunked.answer()), "HTTP/1.1 413 Payload Too Large");
}

TEST_F(ServiceTest, ASlowSenderIsCutOff) {
    start({"--read-timeout", "1"});
    const auto before = std::chrono::steady_clock::now();
    RawConnection stalled(service->port());
    ASSERT_TRUE(stalled.send("POST /api/runs HTTP/1.1\r\nHost: x\r\nContent-Length: 5000\r\n\r\nVEXELRPL"));
    const std::string said = stalled.answer();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(15)) << "closed by the read timeout";
    EXPECT_TRUE(said.empty() || statusLine(said).find(" 408 ") != std::string::npos ||
                statusLine(said).find(" 400 ") != std::string::npos)
        << said;
    RawConnection silent(service->port());
    const std::string nothing = silent.answer();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
    EXPECT_EQ(service->get("/healthz").status, 200);
}

// A header sent a byte a second never lets one read wait past the read timeout; the
// whole header has its own deadline, past which the connection is closed.
TEST_F(ServiceTest, AHeaderSentAByteASecondIsCutAtItsDeadline) {
    start({"--read-timeout", "5", "--header-timeout", "2"});
    RawConnection slow(service->port());
    ASSERT_TRUE(slow.send("GET /api/scores HTTP/1.1\r\nHost: x\r\nX-Slow: "));
    const auto began = std::chrono::steady_clock::now();
    bool cut = false;
    for (int second = 0; second < 20 && !cut; ++second) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        cut = slow.closedByService() || !slow.send("a");
    }
    EXPECT_TRUE(cut) << "still open after 20 s of a byte a second";
    EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::seconds(2)) << "cut before its deadline";
    EXPECT_EQ(service->get("/healthz").status, 200);
}

// Connections past the bound are answered 503 at once, also one that sends nothing (its
// request is not waited for), and closed.
TEST_F(ServiceTest, ConnectionsPastTheBoundAreAnswered503) {
    start({"--connections", "2", "--read-timeout", "10"});
    RawConnection first(service->port()), second(service->port());
    ASSERT_TRUE(first.connected() && second.connected());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const Answer third = service->get("/api/scores");
    EXPECT_EQ(third.status, 503) << third.body;
    EXPECT_FALSE(third.retryAfter.empty());
    const auto before = std::chrono::steady_clock::now();
    RawConnection silent(service->port());
    const std::string said = silent.answer();
    EXPECT_EQ(statusLine(said), "HTTP/1.1 503 Service Unavailable") << said;
    EXPECT_NE(said.find("Retry-After: 1\r\n"), std::string::npos) << said;
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10)) << "answered before the read timeout";
    EXPECT_TRUE(silent.closedByService());
}

TEST_F(ServiceTest, AFloodFromOneAddressIsAnswered429) {
    start({"--rate", "5"});
    int limited = 0;
    std::string retryAfter;
    for (int i = 0; i < 40; ++i) {
        const Answer answer = service->get("/api/scores");
        if (answer.status == 429) {
            ++limited;
            retryAfter = answer.retryAfter;
        }
    }
    EXPECT_GT(limited, 0);
    EXPECT_FALSE(retryAfter.empty());
    EXPECT_EQ(service->get("/healthz").status, 200) << "the load balancer's probe is not limited";
}

TEST_F(ServiceTest, AFullQueueIsAnswered503) {
    start({"--workers", "1", "--queue", "0"});
    const std::string longRun = recordedLongRun(90);
    auto slow = std::async(std::launch::async, [&] { return service->post("/api/runs", longRun); });
    // Sent while the long run is checked: the one worker is taken and no run may wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Answer refused = service->post("/api/runs", fixture("game_to_end.rpl"));
    EXPECT_EQ(refused.status, 503) << refused.body;
    EXPECT_FALSE(refused.retryAfter.empty());
    EXPECT_EQ(slow.get().status, 201);
    EXPECT_EQ(service->post("/api/runs", fixture("game_to_end.rpl")).status, 201);
}

TEST_F(ServiceTest, OddPathsIdsAndMethods) {
    start();
    const std::string id(64, 'a');
    const struct {
        const char* method;
        std::string path;
        int status;
    } cases[] = {
        {"GET", "/api/runs/" + id, 404},
        {"GET", "/api/runs/" + std::string(64, 'A'), 400},
        {"GET", "/api/runs/../../etc/passwd", 404},
        {"GET", "/api/runs/" + id + "/x", 404},
        {"GET", "/api/runs/%27%20OR%201=1", 400},
        {"GET", "/api/runs/", 400},
        {"GET", "/api/nothing", 404},
        {"GET", "/api/scores?period=year", 400},
        {"GET", "/api/scores?page=0", 400},
        {"GET", "/api/scores?per=1000", 400},
        {"GET", "/api/scores?page=-1", 400},
        {"GET", "/api/scores?period=week&page=2&per=5", 200},
        {"DELETE", "/api/scores", 405},
        {"PUT", "/api/runs", 405},
        {"GET", "/api/runs", 405},
        {"GET", "/api/tickets", 405},
        {"POST", "/healthz", 405},
        {"POST", "/", 405},
        {"PATCH", "/api/runs/" + id, 405},
    };
    for (const auto& c : cases) EXPECT_EQ(service->request(c.method, c.path).status, c.status) << c.method << " " << c.path;
}

TEST_F(ServiceTest, TheTableCarriesAnETagAndAnswers304WhileUnchanged) {
    start();
    const Answer first = service->get("/api/scores");
    ASSERT_EQ(first.status, 200);
    ASSERT_FALSE(first.etag.empty());
    EXPECT_EQ(service->get("/api/scores", first.etag).status, 304);
    ASSERT_EQ(service->post("/api/runs", fixture("game_to_end.rpl")).status, 201);
    const Answer changed = service->get("/api/scores", first.etag);
    EXPECT_EQ(changed.status, 200);
    EXPECT_NE(changed.etag, first.etag);
}

// Names with markup and SQL, typed in the game: kept as the game wrote them, encoded in
// JSON, escaped in the page.
TEST_F(ServiceTest, NamesAreKeptAsTypedAndEscapedInThePage) {
    start();
    const std::string names[] = {"<script>x()", "'; DROP TABLE runs", "a&b\"c'd", "Robert'); --"};
    std::uint64_t seed = 100;
    for (const std::string& name : names) {
        const Answer answer = service->post("/api/runs", recordedRun(++seed, name));
        ASSERT_EQ(answer.status, 201) << name << ": " << answer.body;
        ASSERT_EQ(json(answer)["entries"].size(), 1u) << name;
        EXPECT_EQ(json(answer)["entries"][0]["name"], name);
    }
    const Answer page = service->get("/");
    EXPECT_EQ(page.body.find("<script>"), std::string::npos);
    EXPECT_NE(page.body.find("&lt;script&gt;x()"), std::string::npos);
    EXPECT_NE(page.body.find("a&amp;b&quot;c&#39;d"), std::string::npos);
    EXPECT_EQ(json(service->get("/api/scores"))["total"], std::size(names));
}

// A ticket gives a seed and an id. The run dealt its seed, sent once as long after the
// ticket as it lasted, is ranked; a run of another seed, one sent sooner than it lasted
// and another run of the seed after the ranked one are kept unranked.
TEST_F(ServiceTest, ARunPlayedAfterItsTicketIsRankedAndNoOtherIs) {
    start();
    const Answer ticket = service->post("/api/tickets", "");
    ASSERT_EQ(ticket.status, 201);
    const auto issued = std::chrono::steady_clock::now();
    EXPECT_EQ(json(ticket)["id"].get<std::string>().size(), 32u);
    const std::uint64_t seed = std::stoull(json(ticket)["seed"].get<std::string>());
    EXPECT_NE(std::stoull(json(service->post("/api/tickets", ""))["seed"].get<std::string>()), seed);
    const std::string ranked = recordedSession(seed, {"Ranked"}).back();
    const std::chrono::milliseconds lasted(replay::coveredMillis(replay::decodeReplay(ranked).log));
    ASSERT_GT(lasted.count(), 10'000);
    auto rankedOf = [&](const std::string& run) {
        const Answer answer = service->post("/api/runs", run);
        EXPECT_EQ(answer.status, 201) << answer.body;
        EXPECT_EQ(json(answer)["entries"].size(), 1u) << answer.body;
        return json(answer)["entries"][0].value("ranked", false);
    };
    EXPECT_FALSE(rankedOf(recordedSession(seed, {"Early"}).back())) << "sent sooner after the ticket than it lasted";
    const std::string otherSeed = recordedSession(seed + 1, {"Elsewhere"}).back();
    std::this_thread::sleep_until(issued + lasted + std::chrono::milliseconds(100));
    EXPECT_FALSE(rankedOf(otherSeed)) << "another seed";
    EXPECT_TRUE(rankedOf(ranked));
    EXPECT_FALSE(rankedOf(recordedSession(seed, {"Again"}).back())) << "another run of the ticket's seed";
}

// A client sends the run so far after each game with a name: each game is one entry,
// listed again with its rank in the answers for the longer runs of its session.
TEST_F(ServiceTest, ASessionSentGameByGameGivesEachGameOnce) {
    start();
    const std::vector<std::string> runs = recordedSession(77, {"First", "Second"});
    ASSERT_EQ(runs.size(), 3u);
    std::vector<Json> answers;
    for (const std::string& run : runs) {
        const Answer answer = service->post("/api/runs", run);
        ASSERT_EQ(answer.status, 201) << answer.body;
        answers.push_back(json(answer));
    }
    EXPECT_NE(answers[0]["verdict"].get<std::string>().find("cut"), std::string::npos) << answers[0]["verdict"];
    ASSERT_EQ(answers[0]["entries"].size(), 1u);
    EXPECT_EQ(answers[0]["entries"][0]["name"], "First");
    ASSERT_EQ(answers[1]["entries"].size(), 2u);
    EXPECT_EQ(answers[1]["entries"][0], answers[0]["entries"][0]) << "the first game as it was kept";
    EXPECT_EQ(answers[1]["entries"][1]["name"], "Second");
    EXPECT_EQ(answers[2]["entries"], answers[1]["entries"]) << "the whole run: no game of its own";
    EXPECT_EQ(json(service->get("/api/scores"))["total"], 2);
}

// A full disk under the store: runs are refused with 507 and Retry-After, nothing of them
// is kept, the table, the runs' files and the health are still served, and once there is
// space again the run is taken. The store on a small tmpfs filled up where this test may
// mount one (as root), and in any case under a file-size limit the service is given.
TEST_F(ServiceTest, AFullDiskRefusesRunsWith507AndStillServesTheTable) {
    SmallDisk disk(512 << 10);
    const bool onTmpfs = disk.unavailable().empty();
    const struct {
        const char* way;
        bool tmpfs;
    } ways[] = {{"a small tmpfs filled", true}, {"a file-size limit", false}};
    for (const auto& way : ways) {
        if (way.tmpfs && !onTmpfs) {
            std::printf("not tested here with %s: %s\n", way.way, disk.unavailable().c_str());
            continue;
        }
        std::printf("tested with %s\n", way.way);
        const std::filesystem::path store = way.tmpfs ? disk.path() : folder.path() / way.way;
        std::filesystem::create_directories(store);
        RunningService running(store, {"--database", (store / "scores.db").string()});
        ASSERT_NE(running.port(), 0) << way.way;
        const Answer first = running.post("/api/runs", fixture("game_to_end.rpl"));
        ASSERT_EQ(first.status, 201) << way.way << ": " << first.body;
        const std::string id = json(first)["run"];
        if (way.tmpfs) {
            std::FILE* filler = std::fopen((store / "filler").c_str(), "wb");
            ASSERT_NE(filler, nullptr);
            const std::string block(4096, 'f');
            while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
            }
            std::fclose(filler);
        } else {
            ASSERT_TRUE(running.limitFileSize(std::filesystem::file_size(store / "scores.db-wal")));
        }
        const std::string second = recordedSession(31, {"Full"}).back();
        const Answer refused = running.post("/api/runs", second);
        EXPECT_EQ(refused.status, 507) << way.way << ": " << refused.body;
        EXPECT_FALSE(refused.retryAfter.empty()) << way.way;
        EXPECT_NE(refused.body.find("disk is full"), std::string::npos) << way.way << ": " << refused.body;
        EXPECT_EQ(json(running.get("/api/scores"))["total"], 1) << way.way;
        EXPECT_EQ(running.get("/api/runs/" + id).body, fixture("game_to_end.rpl")) << way.way;
        EXPECT_EQ(running.get("/").status, 200) << way.way;
        EXPECT_EQ(running.get("/healthz").status, 200) << way.way;
        EXPECT_NE(running.get("/metrics").body.find("vexel_runs_refused_total{reason=\"disk_full\"} 1\n"), std::string::npos)
            << way.way;
        if (way.tmpfs)
            std::filesystem::remove(store / "filler");
        else
            ASSERT_TRUE(running.limitFileSize(std::nullopt));
        const Answer taken = running.post("/api/runs", second);
        EXPECT_EQ(taken.status, 201) << way.way << ": " << taken.body;
        EXPECT_EQ(json(running.get("/api/scores"))["total"], 2) << way.way;
    }
}

// The CORS headers of an answer (and Vary), as "name: value" lines in order of name.
std::string corsOf(const Answer& answer) {
    std::vector<std::string> lines;
    for (const auto& [name, value] : answer.headers)
        if (name.starts_with("Access-Control-") || name == "Vary") lines.push_back(name + ": " + value + "\n");
    std::sort(lines.begin(), lines.end());
    std::string said;
    for (const std::string& line : lines) said += line;
    return said;
}

// Pages of the origins named may call the API from a browser: their preflights and
// requests get exactly the CORS headers they need; any other origin, or a service
// started without the option, gets none.
TEST_F(ServiceTest, OnlyTheOriginsAllowedGetCorsHeaders) {
    start({"--allow-origin", "https://vexel.example", "--allow-origin", "http://localhost:8000"});
    const std::string preflight =
        "Access-Control-Allow-Headers: Content-Type\nAccess-Control-Allow-Methods: GET, POST\n"
        "Access-Control-Allow-Origin: https://vexel.example\nAccess-Control-Expose-Headers: Retry-After\n"
        "Access-Control-Max-Age: 600\nVary: Origin\n";
    const std::string allowed =
        "Access-Control-Allow-Origin: https://vexel.example\nAccess-Control-Expose-Headers: Retry-After\nVary: Origin\n";
    const std::string run = fixture("game_to_end.rpl");
    const struct {
        const char* method;
        std::string path, origin, body;
        int status;
        std::string cors;
    } cases[] = {
        {"OPTIONS", "/api/runs", "https://vexel.example", "", 204, preflight},
        {"OPTIONS", "/api/tickets", "https://vexel.example", "", 204, preflight},
        {"OPTIONS", "/api/scores", "https://vexel.example", "", 204, preflight},
        {"OPTIONS", "/api/runs/" + std::string(64, 'a'), "https://vexel.example", "", 204, preflight},
        {"POST", "/api/runs", "https://vexel.example", run, 201, allowed},
        {"POST", "/api/tickets", "https://vexel.example", "", 201, allowed},
        {"GET", "/api/scores", "http://localhost:8000", "", 200,
         "Access-Control-Allow-Origin: http://localhost:8000\nAccess-Control-Expose-Headers: Retry-After\nVary: Origin\n"},
        {"GET", "/api/runs/" + std::string(64, 'a'), "https://vexel.example", "", 404, allowed},
        {"OPTIONS", "/api/runs", "https://evil.example", "", 204, "Vary: Origin\n"},
        {"GET", "/api/scores", "https://evil.example", "", 200, "Vary: Origin\n"},
        {"GET", "/api/scores", "https://vexel.example.evil", "", 200, "Vary: Origin\n"},
        {"GET", "/api/scores", "", "", 200, "Vary: Origin\n"},
        {"GET", "/healthz", "https://vexel.example", "", 200, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::string>> headers;
        if (!c.origin.empty()) headers.emplace_back("Origin", c.origin);
        const Answer answer = service->request(c.method, c.path, headers, c.body);
        EXPECT_EQ(answer.status, c.status) << c.method << " " << c.path << " from " << c.origin << ": " << answer.body;
        EXPECT_EQ(corsOf(answer), c.cors) << c.method << " " << c.path << " from " << c.origin;
    }
    service.reset();
    start();
    for (const char* method : {"OPTIONS", "GET"}) {
        const Answer answer = service->request(method, "/api/scores", {{"Origin", "https://vexel.example"}});
        EXPECT_EQ(corsOf(answer), "") << method << " without --allow-origin";
    }
}

// With the game's page named, the table at / links each entry to it, the run's id in
// the query, the whole link escaped as an attribute.
TEST_F(ServiceTest, TheTablePageLinksEachRunToTheGamesPage) {
    const std::string id = [&] {
        start();
        return json(service->post("/api/runs", fixture("game_to_end.rpl")))["run"].get<std::string>();
    }();
    const struct {
        std::string game, link;
    } cases[] = {
        {"/play/", "<a href=\"/play/?run=" + id + "\">watch</a>"},
        {"https://vexel.example/?lang=en", "<a href=\"https://vexel.example/?lang=en&amp;run=" + id + "\">watch</a>"},
        {"/x\"><script>y()</script>", "<a href=\"/x&quot;&gt;&lt;script&gt;y()&lt;/script&gt;?run=" + id + "\">watch</a>"},
    };
    for (const auto& c : cases) {
        service.reset();
        start({"--game", c.game});
        const std::string page = service->get("/").body;
        EXPECT_NE(page.find(c.link), std::string::npos) << c.game << ":\n" << page;
        EXPECT_EQ(page.find("<script>"), std::string::npos) << c.game;
    }
    service.reset();
    start();
    EXPECT_EQ(service->get("/").body.find("watch"), std::string::npos) << "no game's page named";
}

TEST_F(ServiceTest, HealthAndMetrics) {
    start();
    EXPECT_EQ(service->get("/healthz").status, 200);
    service->post("/api/runs", fixture("game_to_end.rpl"));
    service->post("/api/runs", "junk");
    const std::string metrics = service->get("/metrics").body;
    EXPECT_NE(metrics.find("vexel_runs_checked_total{verdict=\"identical\"} 1\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("vexel_runs_checked_total{verdict=\"unreadable\"} 1\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("vexel_check_seconds_count 2\n"), std::string::npos) << metrics;
    EXPECT_NE(metrics.find("vexel_check_queue_length 0\n"), std::string::npos) << metrics;
}

}  // namespace
}  // namespace vexel::service::testing
