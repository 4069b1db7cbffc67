/*
 * Answers the HTTP requests of the world table. A request first passes guard, which limits floods
 * and turns away wrong methods, and then reaches the handler the Impl constructor registered for
 * its path. A posted run is read within limits, named by its digest, looked up in the storage,
 * checked by the worker pool and, if it came out as recorded, stored with its entries. Pages of
 * scores are kept for a moment and dropped when `generation` moves on. Storage failures are left
 * to one exception handler, which turns them into answers. bind has to come before serve.
 */
#include "service/scores_server.h"

#include <openssl/evp.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <random>
#include <regex>

#include <nlohmann/json.hpp>

#include "service/http_guards.h"
#include "service/scores_page.h"

namespace vexel::service {

namespace {

using Json = nlohmann::json;

// Wall-clock time, for what is stored and shown. Deadlines and the age of kept pages use
// steady_clock instead, which does not jump when the system's time is set.
std::int64_t nowMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The high half of a byte comes first, so 0x3f gives "3f". A digest of 32 bytes becomes the 64
// digits isRunId asks for.
std::string hexOf(const unsigned char* bytes, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < size; ++i) {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 15];
    }
    return hex;
}

// The run's id: SHA-256 of its bytes, so that nobody can send another run under a kept
// run's id.
std::string digestOf(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    return hexOf(digest, size);
}

// Takes up to four bytes from each value drawn, the lowest first: the 16 bytes of a ticket's id
// take four values and become 32 digits.
std::string randomHex(std::size_t bytes) {
    std::random_device entropy;
    std::string raw;
    while (raw.size() < bytes) {
        const unsigned value = entropy();
        for (int i = 0; i < 4 && raw.size() < bytes; ++i) raw += static_cast<char>(value >> (8 * i));
    }
    return hexOf(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

std::uint64_t randomSeed() {
    std::random_device entropy;
    // The cast comes before the shift because a 32-bit value cannot be shifted by 32.
    return (static_cast<std::uint64_t>(entropy()) << 32) | entropy();
}

// UTC to the whole second, the milliseconds dropped: 1500 gives "1970-01-01T00:00:01Z".
std::string isoTime(std::int64_t millis) {
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The duration is in seconds with a fraction, 1500 ms as 1.5. The rank is left to the callers,
// since entriesJson asks the storage for it and makePage counts it.
Json entryJson(const Entry& entry) {
    return {{"name", entry.name},
            {"score", entry.score},
            {"lines", entry.lines},
            {"level", entry.level},
            {"played", isoTime(entry.played)},
            {"duration", static_cast<double>(entry.durationMillis) / 1000},
            {"run", entry.run},
            {"game", entry.game},
            {"ranked", entry.ranked}};
}

// Bytes of a string that are not UTF-8 are written as U+FFFD. With the library's default handler,
// one such name would throw and cost the whole answer.
std::string dumped(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The start of the period in milliseconds since 1970: the current month or week (from
// Monday), in UTC; 0 for all time.
std::optional<std::int64_t> periodStart(const std::string& period, std::int64_t now) {
    if (period.empty() || period == "all") return 0;
    const std::time_t seconds = static_cast<std::time_t>(now / 1000);
    std::tm day{};
    gmtime_r(&seconds, &day);
    day.tm_hour = day.tm_min = day.tm_sec = 0;
    // tm_wday counts from Sunday as 0, so (tm_wday + 6) % 7 is the number of days since Monday: 0
    // on a Monday, 2 on a Wednesday, 6 on a Sunday.
    if (period == "month")
        day.tm_mday = 1;
    else if (period == "week")
        day.tm_mday -= (day.tm_wday + 6) % 7;
    else
        return std::nullopt;
    // timegm accepts a day of the month below 1 and carries it back: in a week whose Wednesday is
    // the 2nd, tm_mday becomes 0, the last day of the month before.
    return static_cast<std::int64_t>(timegm(&day)) * 1000;
}

// A whole number from a query parameter within [low, high], or none.
std::optional<std::size_t> numberParameter(const httplib::Request& request, const char* name, std::size_t fallback,
                                           std::size_t low, std::size_t high) {
    // A missing parameter gives the fallback, while one that is there but malformed or out of
    // range gives none, which getScores answers with 400.
    if (!request.has_param(name)) return fallback;
    const std::string text = request.get_param_value(name);
    // Nine digits fit any unsigned long, so stoul cannot overflow, and the test for digits keeps
    // out the signs and spaces it would accept.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const std::size_t value = std::stoul(text);
    if (value < low || value > high) return std::nullopt;
    return value;
}

void answerJson(httplib::Response& response, int status, const Json& body) {
    response.status = status;
    response.set_content(dumped(body) + "\n", "application/json");
}

// A `retryAfter` of 0 leaves the header out, for refusals that waiting would not change.
void answerError(httplib::Response& response, int status, const std::string& why, int retryAfter = 0) {
    if (retryAfter > 0) response.set_header("Retry-After", std::to_string(retryAfter));
    answerJson(response, status, {{"error", why}});
}

// The form hexOf writes, lower case alone; an id in capitals is refused before the storage is
// asked.
bool isRunId(const std::string& id) {
    return id.size() == 64 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The paths the service answers and the methods each takes.
struct Route {
    // Matched against the whole path, so "/" stands for the root and nothing below it. `methods`
    // is sent as the Allow header and searched by guard, which relies on the comma and space
    // between names.
    std::regex path;
    const char* methods;
};
const std::vector<Route>& routes() {
    // Built at the first call and shared from then on, so that the expressions are not compiled
    // again for every request.
    static const std::vector<Route> all{
        {std::regex("/"), "GET, HEAD"},
        {std::regex("/api/runs"), "POST"},
        {std::regex("/api/runs/[^/]*"), "GET, HEAD"},
        {std::regex("/api/scores"), "GET, HEAD"},
        {std::regex("/api/tickets"), "POST"},
        {std::regex("/healthz"), "GET, HEAD"},
        {std::regex("/metrics"), "GET, HEAD"},
    };
    return all;
}

// Counters for /metrics.
struct Metrics {
    // Atomic, since handlers on several threads raise them without a lock.
    std::atomic<std::uint64_t> identical{0}, diverged{0}, unreadable{0}, failedChecks{0};
    std::atomic<std::uint64_t> tooLarge{0}, queueFull{0}, limited{0}, tooManyConnections{0}, storageDown{0}, diskFull{0};
    std::atomic<std::uint64_t> accepted{0}, duplicates{0};
    // Guards the sum, the count and the buckets together, so that getMetrics never prints a
    // histogram with a check half noted.
    std::mutex mutex;
    double checkSeconds = 0;
    std::uint64_t checks = 0;
    static constexpr double bounds[] = {0.01, 0.05, 0.1, 0.5, 1, 5, 30};
    std::uint64_t buckets[std::size(bounds)] = {};

    void noteCheck(double seconds) {
        std::lock_guard<std::mutex> lock(mutex);
        checkSeconds += seconds;
        ++checks;
        // Buckets are cumulative: a check of 0.3 s raises those for 0.5, 1, 5 and 30. One of 40 s
        // raises none and shows in `checks` alone, which is printed as the +Inf bucket.
        for (std::size_t i = 0; i < std::size(bounds); ++i)
            if (seconds <= bounds[i]) ++buckets[i];
    }
};

}  // namespace

// Holds the caller's storage and pool by reference, so both must outlive the server. The handlers
// capture `this`, so the object must stay at its address while requests are served.
struct ScoresServer::Impl {
    Storage& storage;
    WorkerPool& pool;
    // Has to stand before `limiter`: members are initialised in the order they are declared, and
    // the limiter is built from these settings.
    ServerSettings settings;
    GuardedServer http;
    RateLimiter limiter;
    Metrics metrics;

    Impl(Storage& kept, WorkerPool& workers, ServerSettings chosen)
        : storage(kept), pool(workers), settings(std::move(chosen)), limiter(settings.requestsPerSecond, settings.burst) {
        const std::size_t connections = settings.connections;
        // httplib takes ownership of the queue made here.
        http.new_task_queue = [connections] { return new ConnectionQueue(connections, 4); };
        http.setHeaderSeconds(settings.headerSeconds);
        // The refusal is put together once, as the complete bytes of a response; its
        // Content-Length is taken from the same string that is sent as the body.
        const std::string refusal = dumped({{"error", "too many connections"}}) + "\n";
        http.setRefusal(
            "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1\r\nConnection: close\r\n"
            "Content-Type: application/json\r\nContent-Length: " +
                std::to_string(refusal.size()) + "\r\n\r\n" + refusal,
            [this] { ++metrics.tooManyConnections; });
        http.set_read_timeout(settings.readTimeoutSeconds, 0);
        http.set_write_timeout(settings.readTimeoutSeconds, 0);
        http.set_keep_alive_timeout(settings.readTimeoutSeconds);
        http.set_keep_alive_max_count(1000);
        http.set_tcp_nodelay(true);
        http.set_payload_max_length(settings.bodyLimit);
        http.set_pre_routing_handler(
            [this](const httplib::Request& request, httplib::Response& response) { return guard(request, response); });
        // Handlers let exceptions of the storage pass, and they become answers here: a full disk
        // 507 with a wait of 60 seconds, an unreachable storage 503 with 5. Any other
        // std::exception gives a 500 that does not repeat its text to the client.
        http.set_exception_handler([this](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const StorageFull&) {
                ++metrics.diskFull;
                answerError(response, 507, "the service's disk is full; send the run again later", 60);
            } catch (const StorageUnavailable& unavailable) {
                ++metrics.storageDown;
                answerError(response, 503, "the scores cannot be reached now", 5);
            } catch (const std::exception& other) {
                answerError(response, 500, "internal error");
            }
        });
        // httplib calls this for error statuses, those a handler set included. A body already
        // there is kept; an empty one, as after an unknown path, is filled so that errors are JSON
        // too.
        http.set_error_handler([](const httplib::Request&, httplib::Response& response) {
            if (response.body.empty()) {
                const char* why = response.status == 404   ? "no such path"
                                  : response.status == 413 ? "the body is too large"
                                  : response.status == 400 ? "bad request"
                                                           : "refused";
                answerJson(response, response.status, {{"error", why}});
            }
        });
        // Registered with a content reader, so the body is still unread when postRun starts and
        // readBody can apply its own limit and deadline.
        http.Post("/api/runs", [this](const httplib::Request& request, httplib::Response& response,
                                      const httplib::ContentReader& reader) { postRun(request, response, reader); });
        // httplib serves HEAD through the handlers for GET, so the routes that list both need no
        // second registration.
        http.Get("/api/scores",
                 [this](const httplib::Request& request, httplib::Response& response) { getScores(request, response); });
        // The group is what getRun reads as matches[1]. It also takes an empty or malformed id,
        // which then gets a 400 that explains the form.
        http.Get("/api/runs/([^/]*)",
                 [this](const httplib::Request& request, httplib::Response& response) { getRun(request, response); });
        http.Post("/api/tickets", [this](const httplib::Request&, httplib::Response& response) { postTicket(response); });
        http.Get("/healthz", [this](const httplib::Request&, httplib::Response& response) { getHealth(response); });
        http.Get("/metrics", [this](const httplib::Request&, httplib::Response& response) { getMetrics(response); });
        http.Get("/", [this](const httplib::Request&, httplib::Response& response) { getPage(response); });
    }

    // Before any route, once the header is read: floods, methods not allowed.
    httplib::Server::HandlerResponse guard(const httplib::Request& request, httplib::Response& response) {
        using Handled = httplib::Server::HandlerResponse;
        GuardedServer::headerRead();
        const bool api = request.path.starts_with("/api/");
        // Done before any refusal, so that a page of an allowed origin can read a 429 and its
        // Retry-After as well.
        const bool allowed = api && allowOrigin(request, response);
        const bool probe = request.path == "/healthz" || request.path == "/metrics";
        int retryAfter = 1;
        // The probes are not limited, so health and counters can still be read during a flood from
        // the same address.
        if (!probe && !limiter.admit(request.remote_addr, retryAfter)) {
            ++metrics.limited;
            answerError(response, 429, "too many requests from this address", retryAfter);
            return Handled::Handled;
        }
        for (const Route& route : routes()) {
            if (!std::regex_match(request.path, route.path)) continue;
            const std::string methods = route.methods;
            // Answered before the methods are compared, since OPTIONS is in no route's list.
            // Outside /api/ it ends in the 405 below.
            if (api && request.method == "OPTIONS") {
                answerPreflight(response, methods, allowed);
                return Handled::Handled;
            }
            // The method must be the whole list, its first name or its last: in "GET, HEAD", GET
            // is found as "GET," at the start and HEAD as " HEAD" at the end. A name in the middle
            // of three would not be found, so a longer list needs another test.
            if (methods == request.method || methods.find(request.method + ",") == 0 ||
                methods.ends_with(" " + request.method))
                return Handled::Unhandled;
            response.set_header("Allow", methods);
            answerError(response, 405, "method not allowed");
            return Handled::Handled;
        }
        // An unknown path goes on to httplib, which finds no handler; the error handler then words
        // the 404.
        return Handled::Unhandled;
    }

    // The CORS headers of an /api/* answer: the origin named when it is one allowed (and
    // Vary: Origin on every answer once any is, for caches). Whether it is allowed.
    bool allowOrigin(const httplib::Request& request, httplib::Response& response) const {
        if (settings.allowedOrigins.empty()) return false;
        response.set_header("Vary", "Origin");
        const std::string origin = request.get_header_value("Origin");
        const auto& allowed = settings.allowedOrigins;
        // The origin is compared as a whole string, so scheme, host and port must all be as
        // listed. The answer names that one origin, which is why it varies by Origin.
        if (origin.empty() || std::find(allowed.begin(), allowed.end(), origin) == allowed.end()) return false;
        response.set_header("Access-Control-Allow-Origin", origin);
        // The page waits as long as a refusal (429, 503, 507) asks before it sends again.
        response.set_header("Access-Control-Expose-Headers", "Retry-After");
        return true;
    }

    // A browser's preflight of an /api/* request from another origin.
    static void answerPreflight(httplib::Response& response, const std::string& methods, bool allowed) {
        response.status = 204;
        response.set_header("Allow", methods + ", OPTIONS");
        // Without the headers below, the browser does not send the request it asked about.
        if (!allowed) return;
        response.set_header("Access-Control-Allow-Methods", "GET, POST");
        response.set_header("Access-Control-Allow-Headers", "Content-Type");
        response.set_header("Access-Control-Max-Age", "600");
    }

    // The body, read in pieces up to the limit and the body's time; false after the answer
    // when it cannot be.
    bool readBody(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader,
                  std::string& body) {
        // Part of the body may still be unread here, so the connection is not offered for another
        // request.
        const auto refuseLarge = [&] {
            ++metrics.tooLarge;
            response.set_header("Connection", "close");
            answerError(response, 413, "a run is at most " + std::to_string(settings.bodyLimit) + " bytes");
            return false;
        };
        // A declared length over the limit is refused before a byte of the body is read. A chunked
        // body declares none and is caught by the count in the reader below.
        if (request.has_header("Content-Length")) {
            const std::string length = request.get_header_value("Content-Length");
            // The length in characters is tested first, so that stoull cannot overflow.
            if (length.size() > 12 || std::stoull(length) > settings.bodyLimit) return refuseLarge();
        }
        // One deadline for the whole body. The read timeout starts anew with each read, so a
        // sender trickling single bytes would stay within it; this ends such a body at the next
        // piece after the deadline.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(settings.bodySeconds);
        bool large = false, late = false;
        const bool read = reader([&](const char* data, std::size_t size) {
            // The assignment sets the flag and its negation returns false, which stops the reader.
            // The flags then tell a 413 from a 408.
            if (body.size() + size > settings.bodyLimit) return !(large = true);
            if (std::chrono::steady_clock::now() > deadline) return !(late = true);
            body.append(data, size);
            return true;
        });
        if (large) return refuseLarge();
        if (late || !read) {
            response.set_header("Connection", "close");
            answerError(response, 408, "the body came too slowly");
            return false;
        }
        return true;
    }

    Json entriesJson(const std::vector<Entry>& entries) {
        Json list = Json::array();
        for (const Entry& entry : entries) {
            Json json = entryJson(entry);
            // The rank among all scores since 0, that is of all time, at one call to the storage
            // for each entry.
            json["rank"] = storage.rankOf(entry.score, 0);
            list.push_back(std::move(json));
        }
        return list;
    }

    void postRun(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& reader) {
        std::string body;
        if (!readBody(request, response, reader, body)) return;
        // Taken once the body is complete, since the times of the games are counted back from it.
        const std::int64_t arrived = nowMillis();
        const std::string id = digestOf(body);
        // Looked up before the check, so that sending a kept run again costs no playback and gives
        // the same id and entries.
        if (const std::optional<std::vector<Entry>> kept = storage.entriesOfRun(id)) {
            ++metrics.duplicates;
            answerJson(response, 200, {{"run", id}, {"entries", entriesJson(*kept)}});
            return;
        }
        // None means the pool took no check. The body is passed without being given up, since it
        // is stored further down.
        const std::optional<CheckResult> checked = pool.check(body);
        if (!checked) {
            ++metrics.queueFull;
            answerError(response, 503, "the checks are all taken; send the run again later", 5);
            return;
        }
        metrics.noteCheck(checked->seconds);
        // The order matters: a check that did not finish has no verdict to read, and an unreadable
        // run cannot have diverged. Each failure is counted under the first that applies, and
        // nothing is stored.
        if (!checked->finished || !checked->readable || !checked->identical) {
            ++(!checked->finished ? metrics.failedChecks : !checked->readable ? metrics.unreadable : metrics.diverged);
            answerJson(response, 422, {{"run", id}, {"verdict", checked->report}});
            return;
        }
        ++metrics.identical;
        // The body moves into the run here, after the digest and the check have used it; it must
        // not be read below this line.
        StoredRun run{id, std::move(body), arrived, checked->lastedMillis, checked->seed, {}};
        // The run is taken to have ended as it arrived. With a run of 600000 ms and a game that
        // ended at 240000, the game was played 360000 ms before the arrival.
        for (const GameOfRun& game : checked->games)
            run.entries.push_back({id, game.game, game.name, game.score, game.lines, game.level,
                                   arrived - (checked->lastedMillis - game.endMillis), game.durationMillis, false,
                                   static_cast<std::int64_t>(game.endStep)});
        // The same run sent twice at once can pass the lookup above both times. The one addRun did
        // not add is answered with 200, and either way the entries shown are those the storage
        // gave back.
        const AddedRun added = storage.addRun(run);
        if (added.added) {
            ++metrics.accepted;
            // Raised after the run is stored. Raised earlier, a page could be made under the new
            // number without the run in it.
            ++generation;
        }
        answerJson(response, added.added ? 201 : 200,
                   {{"run", id}, {"verdict", checked->report}, {"entries", entriesJson(added.entries)}});
    }

    // The table's pages as last served: a page is served again while no run was added here
    // since and for at most a second (other instances sharing a PostgreSQL database add
    // runs this one does not see).
    struct ServedPage {
        std::string body, tag;
        std::uint64_t generation = 0;
        std::chrono::steady_clock::time_point made;
    };
    // Guards `pages`. `generation` is atomic instead, since postRun raises it without taking this
    // lock.
    std::mutex pagesMutex;
    std::map<std::string, ServedPage> pages;
    std::atomic<std::uint64_t> generation{0};

    void getScores(const httplib::Request& request, httplib::Response& response) {
        const std::string period = request.has_param("period") ? request.get_param_value("period") : "all";
        const std::optional<std::int64_t> since = periodStart(period, nowMillis());
        const std::optional<std::size_t> page = numberParameter(request, "page", 1, 1, 100000);
        const std::optional<std::size_t> per = numberParameter(request, "per", 20, 1, 100);
        if (!since || !page || !per) {
            answerError(response, 400, "period is all, month or week; page from 1; per from 1 to 100");
            return;
        }
        // Made from the parsed numbers, so "page=01" and "page=1" share one kept page.
        const std::string key = period + " " + std::to_string(*page) + " " + std::to_string(*per);
        ServedPage served;
        {
            // The page is copied out under the lock, so another request may replace or clear the
            // kept ones while this one is being sent.
            std::lock_guard<std::mutex> lock(pagesMutex);
            const auto kept = pages.find(key);
            if (kept != pages.end() && kept->second.generation == generation &&
                std::chrono::steady_clock::now() - kept->second.made < std::chrono::seconds(1))
                served = kept->second;
        }
        // A made page has a body, so an empty one means that none was kept or it was too old. The
        // storage is asked outside the lock, so a slow answer does not hold up other pages; two
        // requests may then make the same page, and the later one stays.
        if (served.body.empty()) {
            served = makePage(period, *since, *page, *per);
            std::lock_guard<std::mutex> lock(pagesMutex);
            // Clients choose the page and its size, so the map is bounded: past 1000 pages all are
            // dropped and made again on demand.
            if (pages.size() > 1000) pages.clear();
            pages[key] = served;
        }
        response.set_header("ETag", served.tag);
        response.set_header("Cache-Control", "public, max-age=5");
        // The client already has this body, so just the headers go out, the tag among them.
        if (request.get_header_value("If-None-Match") == served.tag) {
            response.status = 304;
            return;
        }
        response.set_content(served.body, "application/json");
    }

    ServedPage makePage(const std::string& period, std::int64_t since, std::size_t page, std::size_t per) {
        ServedPage made;
        // Read before the storage is. A run added while the page is being made leaves it with the
        // older number, and the next request makes it again.
        made.generation = generation;
        made.made = std::chrono::steady_clock::now();
        // Page 3 of 20 entries starts at offset 40, and its first entry gets rank 41.
        const std::size_t offset = (page - 1) * per;
        Json entries = Json::array();
        std::size_t rank = offset;
        for (const Entry& entry : storage.best(since, offset, per)) {
            Json json = entryJson(entry);
            json["rank"] = ++rank;
            entries.push_back(std::move(json));
        }
        made.body = dumped({{"period", period},
                            {"page", page},
                            {"per", per},
                            {"total", storage.entryCount(since)},
                            {"entries", entries}}) +
                    "\n";
        made.tag.reserve(34);
        // The quotes belong to the tag, hence 34 characters with the 32 digits. It is taken from
        // the body, so a page made again with the same content keeps its tag and still gives a
        // 304.
        made.tag.append(1, '"').append(digestOf(made.body), 0, 32).append(1, '"');
        return made;
    }

    void getRun(const httplib::Request& request, httplib::Response& response) {
        const std::string id = request.matches[1];
        if (!isRunId(id)) {
            answerError(response, 400, "a run's id is 64 hexadecimal digits");
            return;
        }
        const std::optional<std::string> file = storage.runFile(id);
        if (!file) {
            answerError(response, 404, "no such run");
            return;
        }
        // The id has been found to be hexadecimal digits, so it can stand in the quoted name
        // without escaping.
        response.set_header("Content-Disposition", "attachment; filename=\"" + id.substr(0, 16) + ".rpl\"");
        // May be kept for a year without asking again: the id is the digest of the file, so other
        // bytes would have another id.
        response.set_header("Cache-Control", "public, max-age=31536000, immutable");
        response.set_content(*file, "application/octet-stream");
    }

    void postTicket(httplib::Response& response) {
        const Ticket ticket{randomHex(16), randomSeed(), nowMillis()};
        // Stored before the answer, so that no client gets a ticket the storage failed to take.
        storage.addTicket(ticket);
        // The seed goes out as a string: it uses all 64 bits, and a JavaScript number is exact for
        // whole numbers only up to 2^53.
        answerJson(response, 201,
                   {{"id", ticket.id},
                    {"seed", std::to_string(ticket.seed)},
                    {"issued", isoTime(ticket.issued)},
                    {"valid_for_seconds", ticketLifeMillis / 1000}});
    }

    void getHealth(httplib::Response& response) {
        // Asks the storage itself, so a running server that cannot reach its scores answers 503.
        const bool up = storage.reachable();
        response.status = up ? 200 : 503;
        response.set_content(up ? "ok\n" : "the scores cannot be reached\n", "text/plain");
    }

    void getMetrics(httplib::Response& response) {
        std::string text;
        // Writes one metric in Prometheus' text format. The labels come with their braces, or
        // empty for a counter that has none.
        auto counter = [&](const char* name, const char* help,
                           const std::vector<std::pair<std::string, std::uint64_t>>& values) {
            text += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " counter\n";
            for (const auto& [labels, value] : values) text += name + labels + " " + std::to_string(value) + "\n";
        };
        counter("vexel_runs_checked_total", "Runs checked, by verdict.",
                {{"{verdict=\"identical\"}", metrics.identical},
                 {"{verdict=\"diverged\"}", metrics.diverged},
                 {"{verdict=\"unreadable\"}", metrics.unreadable},
                 {"{verdict=\"failed\"}", metrics.failedChecks}});
        counter("vexel_runs_refused_total", "Runs and requests refused before a check, by reason.",
                {{"{reason=\"too_large\"}", metrics.tooLarge},
                 {"{reason=\"queue_full\"}", metrics.queueFull},
                 {"{reason=\"rate_limited\"}", metrics.limited},
                 {"{reason=\"too_many_connections\"}", metrics.tooManyConnections},
                 {"{reason=\"storage_unavailable\"}", metrics.storageDown},
                 {"{reason=\"disk_full\"}", metrics.diskFull}});
        counter("vexel_runs_accepted_total", "Runs kept with their entries.", {{"", metrics.accepted}});
        counter("vexel_runs_duplicate_total", "Runs sent again that were kept already.", {{"", metrics.duplicates}});
        {
            std::lock_guard<std::mutex> lock(metrics.mutex);
            text += "# HELP vexel_check_seconds Time a check took in its worker.\n# TYPE vexel_check_seconds histogram\n";
            // noteCheck has already added each check to every bucket it fits, so the numbers are
            // printed without summing.
            for (std::size_t i = 0; i < std::size(Metrics::bounds); ++i) {
                char bound[32];
                // %g writes the bound as "0.01" or "30", where to_string would give "0.010000" and
                // "30.000000".
                std::snprintf(bound, sizeof bound, "%g", Metrics::bounds[i]);
                text += std::string("vexel_check_seconds_bucket{le=\"") + bound + "\"} " +
                        std::to_string(metrics.buckets[i]) + "\n";
            }
            text += "vexel_check_seconds_bucket{le=\"+Inf\"} " + std::to_string(metrics.checks) + "\n";
            text += "vexel_check_seconds_sum " + std::to_string(metrics.checkSeconds) + "\n";
            text += "vexel_check_seconds_count " + std::to_string(metrics.checks) + "\n";
        }
        text += "# HELP vexel_check_queue_length Runs waiting for a worker.\n# TYPE vexel_check_queue_length gauge\n";
        text += "vexel_check_queue_length " + std::to_string(pool.waiting()) + "\n";
        response.set_content(text, "text/plain; version=0.0.4");
    }

    void getPage(httplib::Response& response) {
        // The first 100 of all time, read from the storage at each request; the kept pages of
        // getScores are not used here.
        response.set_content(scoresPage(storage.best(0, 0, 100), settings.gameUrl), "text/html; charset=utf-8");
        // The page needs no script, image or outside file, so all are forbidden; inline style is
        // allowed for its <style> block.
        response.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
        response.set_header("X-Content-Type-Options", "nosniff");
    }
};

ScoresServer::ScoresServer(Storage& storage, WorkerPool& pool, ServerSettings settings)
    : impl_(std::make_unique<Impl>(storage, pool, std::move(settings))) {}

// Defined here because unique_ptr needs the complete Impl to destroy it.
ScoresServer::~ScoresServer() = default;

// Gives the port bound, or 0 on failure. With port 0 in the settings the system picks a free one;
// httplib reports failure there as a negative number, which max turns into 0.
int ScoresServer::bind() {
    const ServerSettings& settings = impl_->settings;
    if (settings.port == 0) return std::max(0, impl_->http.bind_to_any_port(settings.host));
    return impl_->http.bind_to_port(settings.host, settings.port) ? settings.port : 0;
}

// Blocks while serving on the socket bind opened.
bool ScoresServer::serve() { return impl_->http.listen_after_bind(); }

// Makes serve return, so it has to be called from another thread than the one serving.
void ScoresServer::stop() { impl_->http.stop(); }

}  // namespace vexel::service
