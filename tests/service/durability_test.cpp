#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "tests/service/service_support.h"

namespace vexel::service::testing {
namespace {

using Json = nlohmann::json;

// A port free now, for a service started again and again on the same address.
int freePort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);
    return ntohs(address.sin_port);
}

struct Sent {
    std::string bytes, name, id;
    bool acknowledged = false;
};

// A stream of 1 000 runs (one in ten with a game and a name for the table) sent by four
// clients while the service is killed with SIGKILL at random moments and started again
// on the same file: every run answered 201 or 200 is found after, with its file whole and
// its entry once, and no entry is found of a run that was not answered.
TEST(ScoresDurability, EveryAcknowledgedRunSurvivesKillsAtRandomMoments) {
    TemporaryFolder folder;
    const int port = freePort();
    const std::vector<std::string> arguments{"--listen",   "127.0.0.1:" + std::to_string(port),
                                             "--database", (folder.path() / "scores.db").string(),
                                             "--workers",  "4",
                                             "--rate",     "1000000"};
    std::vector<Sent> runs(1000);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        runs[i].name = i % 10 == 0 ? "Kept" + std::to_string(i) : "";
        runs[i].bytes = recordedRun(1000 + i, runs[i].name);
    }
    auto service = std::make_unique<RunningService>(folder.path(), arguments);
    ASSERT_NE(service->port(), 0);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex refusalsMutex;
    std::string refusals;
    auto sender = [&] {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(30, 0);
        for (std::size_t i; (i = next++) < runs.size();) {
            for (int attempt = 0; attempt < 1000; ++attempt) {
                const httplib::Result result = client.Post("/api/runs", runs[i].bytes, "application/octet-stream");
                if (result && (result->status == 201 || result->status == 200)) {
                    runs[i].id = Json::parse(result->body)["run"];
                    runs[i].acknowledged = true;
                    break;
                }
                if (result && result->status != 503) {
                    failed = true;
                    std::lock_guard<std::mutex> lock(refusalsMutex);
                    refusals += std::to_string(result->status) + " " + result->body;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    };
    std::vector<std::thread> senders;
    for (int i = 0; i < 4; ++i) senders.emplace_back(sender);
    std::mt19937 random(39);
    int kills = 0;
    while (next < runs.size()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + random() % 400));
        service->kill(SIGKILL);
        ++kills;
        service = std::make_unique<RunningService>(folder.path(), arguments);
        ASSERT_NE(service->port(), 0) << "started again after kill " << kills;
    }
    for (std::thread& thread : senders) thread.join();
    EXPECT_FALSE(failed) << "a run was refused otherwise than with 503: " << refusals;
    EXPECT_GT(kills, 5);
    service->kill(SIGKILL);
    service = std::make_unique<RunningService>(folder.path(), arguments);
    std::set<std::string> named;
    for (const Sent& run : runs) {
        ASSERT_TRUE(run.acknowledged);
        const Answer file = service->get("/api/runs/" + run.id);
        ASSERT_EQ(file.status, 200) << run.id;
        EXPECT_EQ(file.body, run.bytes) << run.id;
        if (!run.name.empty()) named.insert(run.name);
    }
    std::set<std::string> listed;
    const Json table = Json::parse(service->get("/api/scores?per=100").body);
    EXPECT_EQ(table["total"], named.size());
    for (const Json& entry : table["entries"]) EXPECT_TRUE(listed.insert(entry["name"]).second) << entry["name"];
    EXPECT_EQ(listed, named);
}

}  // namespace
}  // namespace vexel::service::testing
