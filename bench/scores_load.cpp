// The load of the scores service's benchmark, from outside the service:
//   scores_load serve FILE PORT             serves FILE's bytes at every GET, on the same
//                                           HTTP library: the floor the table is judged by
//   scores_load get PORT PATH CLIENTS SECONDS
//                                           CLIENTS clients, each on its own kept-alive
//                                           connection, GET PATH as fast as they can;
//                                           prints "REQUESTS_PER_SECOND P50_MS P99_MS FAILED"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace {

using Clock = std::chrono::steady_clock;

int serve(const char* file, int port) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    httplib::Server server;
    server.new_task_queue = [] { return new httplib::ThreadPool(128); };
    server.set_keep_alive_max_count(1000);
    server.set_tcp_nodelay(true);
    server.Get(".*", [&](const httplib::Request&, httplib::Response& response) {
        response.set_header("ETag", "\"same\"");
        response.set_content(bytes, "application/json");
    });
    return server.listen("127.0.0.1", port) ? 0 : 1;
}

int load(int port, const std::string& path, int clients, double seconds) {
    std::mutex mutex;
    std::vector<double> latencies;
    std::atomic<long> failed{0};
    const Clock::time_point end = Clock::now() +
                                  std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            std::vector<double> mine;
            while (Clock::now() < end) {
                const Clock::time_point start = Clock::now();
                const httplib::Result result = client.Get(path.c_str());
                if (!result || result->status != 200) ++failed;
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            std::lock_guard<std::mutex> lock(mutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    for (std::thread& thread : threads) thread.join();
    if (latencies.empty()) return 1;
    std::sort(latencies.begin(), latencies.end());
    const auto at = [&](double part) {
        return latencies[std::min(latencies.size() - 1, static_cast<std::size_t>(part * latencies.size()))];
    };
    std::printf("%.0f %.3f %.3f %ld\n", static_cast<double>(latencies.size()) / seconds, at(0.5), at(0.99), failed.load());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "serve" && argc == 4) return serve(argv[2], std::stoi(argv[3]));
    if (mode == "get" && argc == 6) return load(std::stoi(argv[2]), argv[3], std::stoi(argv[4]), std::stod(argv[5]));
    std::fprintf(stderr, "usage: scores_load serve FILE PORT | get PORT PATH CLIENTS SECONDS\n");
    return 2;
}
