#pragma once
// The scores service's HTTP side: the routes of docs/scores_api.md on cpp-httplib, the
// guards against hostile clients, and the metrics.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "service/storage.h"
#include "service/worker_pool.h"

namespace vexel::service {

struct ServerSettings {
    std::string host = "127.0.0.1";
    int port = 8650;  // 0: any free port
    // The longest real runs are a few hundred kilobytes an hour; a body past this is
    // refused before it is read.
    std::size_t bodyLimit = 4u << 20;
    int readTimeoutSeconds = 5;                 // for each read of a request's headers or body
    int headerSeconds = 10;                     // for a request's whole header, from its first byte
    int bodySeconds = 60;                       // for a whole body
    std::size_t connections = 64;               // served at once
    double requestsPerSecond = 20, burst = 40;  // of one address
    // Pages of other origins that may call /api/* from a browser (CORS), each exactly
    // as a browser sends its Origin header.
    std::vector<std::string> allowedOrigins;
    // The game's page, where the table at / opens a run (`?run=ID`); "" for no link.
    std::string gameUrl;
};

class ScoresServer {
public:
    ScoresServer(Storage& storage, WorkerPool& pool, ServerSettings settings);
    ~ScoresServer();
    ScoresServer(const ScoresServer&) = delete;
    ScoresServer& operator=(const ScoresServer&) = delete;

    // Binds the address; the port bound (0 when it cannot be bound).
    int bind();
    // Serves until stop(); false when it could not.
    bool serve();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vexel::service
