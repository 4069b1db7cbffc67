// A stand-in for the scores service on this machine, for clients that cannot be linked
// with the tests (vexel.exe under Wine) and for the window's benchmark: POST
// /kept/api/runs answers 201 with one entry, POST /refused/api/runs 422 with a verdict;
// POST /api/tickets and /api/runs answer 201 as the service does, each after MILLIS
// (0 by default: a slow service for the benchmark); any other path 404. Prints its port
// on the first line, then serves until standard input ends.
//   scores_stub [MILLIS]
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
    const long millis = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    httplib::Server server;
    server.Post("/api/tickets", [millis](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(millis));
        response.status = 201;
        response.set_content(R"({"id": "00", "seed": "12345", "valid_for_seconds": 86400})", "application/json");
    });
    server.Post("/api/runs", [millis](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(millis));
        response.status = 201;
        response.set_content(R"({"run": "00ff", "entries": [{"game": 1, "name": "Bench", "score": 1, "rank": 1,)"
                             R"( "ranked": false}]})",
                             "application/json");
    });
    server.Post("/kept/api/runs", [](const httplib::Request& request, httplib::Response& response) {
        response.status = 201;
        response.set_content(R"({"run": "00ff", "entries": [{"game": 1, "name": "Ann", "score": )" +
                                 std::to_string(request.body.size()) +
                                 R"(, "lines": 4, "level": 1, "rank": 2, "ranked": false}]})",
                             "application/json");
    });
    server.Post("/refused/api/runs", [](const httplib::Request&, httplib::Response& response) {
        response.status = 422;
        response.set_content(R"({"run": "00ff", "verdict": "cannot replay: the file is cut short\n"})", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) return 1;
    std::printf("%d\n", port);
    std::fflush(stdout);
    std::thread serving([&] { server.listen_after_bind(); });
    while (std::getchar() != EOF) {
    }
    server.stop();
    serving.join();
    return 0;
}
