// vexel-scores: the world table of Vexel's high scores, from runs it replays in full.
// Usage: vexel-scores [--listen HOST:PORT] [--database FILE|postgresql://URL] [--picture FILE]
//                     [--workers N] [--queue N] [--worker-memory MB] [--body-limit BYTES]
//                     [--connections N] [--rate PER_SECOND] [--read-timeout SECONDS] [--header-timeout SECONDS]
//                     [--check-seconds S] [--micros-per-pass N] [--allow-origin ORIGIN]... [--game URL]

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "files/picture_file.h"
#include "replay/replay_log.h"
#include "replay/replay_run.h"
#include "service/scores_server.h"
#include "service/storage.h"
#include "service/worker_pool.h"

namespace {

namespace fs = std::filesystem;
using namespace vexel;

struct Options {
    service::ServerSettings server;
    service::PoolSettings pool;
    std::string database = "scores.db";
    // Left empty, it makes pictureFile search the usual places.
    std::string picture;
};

// The whole text must be one number that is not negative: "12" and "0.5" pass, while "12x", "-1"
// and "" do not.
bool number(const std::string& text, double& value) {
    std::istringstream in(text);
    return (in >> value) && in.eof() && value >= 0;
}

// Reads the command line into `options`; "" or why not.
std::string parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // Every option takes a value, so the arguments are read in pairs and a last name alone is
        // an error, whatever the name.
        if (i + 1 >= argc) return "no value after " + name;
        const std::string value = argv[++i];
        double figure = 0;
        const bool isNumber = number(value, figure);
        if (name == "--listen") {
            // The last colon divides host from port, since an IPv6 host has colons of its own:
            // "[::1]:8080" gives the host "::1", its brackets taken off below, and port 8080.
            const std::size_t colon = value.rfind(':');
            double port = 0;
            if (colon == std::string::npos || !number(value.substr(colon + 1), port) || port > 65535)
                return "--listen takes HOST:PORT";
            options.server.host = value.substr(0, colon);
            if (options.server.host.size() > 2 && options.server.host.front() == '[')
                options.server.host = options.server.host.substr(1, options.server.host.size() - 2);
            options.server.port = static_cast<int>(port);
        } else if (name == "--database") {
            options.database = value;
        } else if (name == "--picture") {
            options.picture = value;
        } else if (name == "--allow-origin") {
            options.server.allowedOrigins.push_back(value);
        } else if (name == "--game") {
            options.server.gameUrl = value;
        } else if (!isNumber) {
            // The options taking text are dealt with above, so a value that is no number is an
            // error from here on; the list of names only chooses the message.
            return name == "--workers" || name == "--queue" || name == "--worker-memory" || name == "--body-limit" ||
                           name == "--connections" || name == "--rate" || name == "--read-timeout" ||
                           name == "--header-timeout" || name == "--micros-per-pass" || name == "--check-seconds"
                       ? name + " takes a number"
                       : "unknown option " + name;
        } else if (name == "--workers" && figure >= 1) {
            // A figure below an option's least value matches no branch and falls to the last one:
            // "--workers 0" is reported as out of range. Fractions are dropped by the cast, so 2.5
            // gives 2 workers.
            options.pool.workers = static_cast<unsigned>(figure);
        } else if (name == "--queue") {
            options.pool.queue = static_cast<std::size_t>(figure);
        } else if (name == "--worker-memory" && figure >= 64) {
            // Megabytes to bytes: the least value, 64, becomes 67108864.
            options.pool.memoryBytes = static_cast<std::uint64_t>(figure) << 20;
        } else if (name == "--body-limit" && figure >= 1) {
            options.server.bodyLimit = static_cast<std::size_t>(figure);
        } else if (name == "--connections" && figure >= 1) {
            options.server.connections = static_cast<std::size_t>(figure);
        } else if (name == "--rate" && figure > 0) {
            options.server.requestsPerSecond = figure;
            // The burst follows the rate: "--rate 5" allows 10 requests at once.
            options.server.burst = 2 * figure;
        } else if (name == "--read-timeout" && figure >= 1) {
            options.server.readTimeoutSeconds = static_cast<int>(figure);
        } else if (name == "--header-timeout" && figure >= 1) {
            options.server.headerSeconds = static_cast<int>(figure);
        } else if (name == "--check-seconds") {
            options.pool.baseSeconds = figure;
        } else if (name == "--micros-per-pass") {
            options.pool.microsPerPass = figure;
        } else {
            return "unknown option or value out of range: " + name + " " + value;
        }
    }
    return "";
}

// The shipped picture: the one named, else the one here, else the installed game's.
std::string pictureFile(const Options& options) {
    // A named file is not looked for here; stagePicture reports it when it cannot be read.
    if (!options.picture.empty()) return options.picture;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    for (const fs::path& place : {fs::path(pictureFileName), program.parent_path() / pictureFileName,
                                  program.parent_path() / ".." / "share" / "games" / "vexel" / pictureFileName,
                                  fs::path("/usr/share/games/vexel") / pictureFileName})
        if (fs::is_regular_file(place, error)) return place.string();
    return "";
}

// The workers' folder: the game reads the picture as vexel.pic in its current folder as
// it plays. The picture's own folder when it has that name; else a folder of the
// service's own, holding a copy (`staged`).
std::string stagePicture(const std::string& file, std::string& why, bool& staged) {
    std::error_code error;
    staged = false;
    if (fs::path(file).filename() == pictureFileName && fs::is_regular_file(file, error)) {
        // Made absolute first, because a bare file name has an empty parent path, and an empty
        // folder means failure to the caller.
        const fs::path folder = fs::absolute(fs::path(file), error).parent_path();
        if (!error) return folder.string();
    }
    staged = true;
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) bytes.clear();
    // A file that is missing, empty or over the limit ends here, before a folder is made that
    // would have to be removed.
    if (bytes.empty() || bytes.size() > replay::pictureFileLimit) {
        why = "cannot read the picture file " + file;
        return "";
    }
    std::string folder = (fs::temp_directory_path() / "vexel-scores-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's in place, so `folder` holds the real path
    // afterwards.
    if (::mkdtemp(folder.data()) == nullptr) {
        why = "cannot make a folder for the workers";
        return "";
    }
    // The unnamed stream is closed at the end of this statement, so the copy is written out before
    // the folder is handed on.
    std::ofstream(fs::path(folder) / pictureFileName, std::ios::binary) << bytes;
    return folder;
}

}  // namespace

int main(int argc, char** argv) {
    // Tested before parse, which would reject "--worker" for having no value.
    if (argc == 2 && std::string(argv[1]) == "--worker") return service::workerMain();
    Options options;
    // hardware_concurrency may return 0 when the number is not known. Set before parse, so that
    // --workers replaces it.
    options.pool.workers = std::max(1u, std::thread::hardware_concurrency());
    if (const std::string why = parse(argc, argv, options); !why.empty()) {
        std::fprintf(stderr, "vexel-scores: %s\n", why.c_str());
        return 2;
    }
    std::string why;
    const std::string picture = pictureFile(options);
    bool staged = false;
    const std::string folder = picture.empty() ? "" : stagePicture(picture, why, staged);
    // Empty both when no picture was found and when staging failed; `why` is filled only in the
    // second case.
    if (folder.empty()) {
        std::fprintf(stderr, "vexel-scores: %s\n",
                     picture.empty() ? "no picture file vexel.pic found; name it with --picture" : why.c_str());
        return 1;
    }
    options.pool.folder = folder;
    std::error_code error;
    options.pool.program = fs::read_symlink("/proc/self/exe", error).string();
    // The signals that end the service are waited for on a thread of their own.
    sigset_t ending;
    // Blocked before any thread is started, since threads inherit the mask: otherwise a signal
    // could reach another thread and end the process at once, leaving the staged folder behind.
    // sigwait needs the signals blocked as well.
    sigemptyset(&ending);
    sigaddset(&ending, SIGINT);
    sigaddset(&ending, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    int code = 0;
    try {
        // The server holds references to the storage and the pool, so it is declared last and
        // destroyed first.
        const std::unique_ptr<service::Storage> storage = service::openStorage(options.database);
        service::WorkerPool pool(options.pool);
        service::ScoresServer server(*storage, pool, options.server);
        const int port = server.bind();
        if (port == 0)
            throw std::runtime_error("cannot listen on " + options.server.host + ":" + std::to_string(options.server.port));
        std::printf("vexel-scores: serving http://%s:%d/ from %s with %u workers\n", options.server.host.c_str(), port,
                    options.database.starts_with("postgres") ? "PostgreSQL" : options.database.c_str(), options.pool.workers);
        // Output to a pipe or a file is held in a buffer, and the line would otherwise not be seen
        // while the service runs.
        std::fflush(stdout);
        std::thread stopper([&] {
            int signal = 0;
            sigwait(&ending, &signal);
            server.stop();
        });
        code = server.serve() ? 0 : 1;
        // serve can also return without a signal, with the stopper still in sigwait; this wakes it
        // so that the join ends. The join comes before the server it refers to is destroyed.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "vexel-scores: %s\n", failure.what());
        code = 1;
    }
    // Only a folder made by stagePicture is removed; otherwise `folder` is the one where the
    // user's own picture lies. The pool, local to the try block, is gone by now.
    if (staged) fs::remove_all(folder, error);
    return code;
}
