// A stand-in for the scores service on this machine, for clients that cannot be linked
// with the tests (vexel.exe under Wine): POST /kept/api/runs answers 201 with one entry,
// POST /refused/api/runs 422 with a verdict; any other path 404. Prints its port on the
// first line, then serves until standard input ends.
//   scores_stub
#include <httplib.h>

#include <cstdio>
#include <thread>

int main() {
    httplib::Server server;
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
