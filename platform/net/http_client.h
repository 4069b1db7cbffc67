#pragma once
// HTTP from the window: a request sent and its answer read whole, on the system's own
// means (libcurl on Linux, WinHTTP on Windows: http_client_posix.cpp and
// http_client_windows.cpp). http:// and https:// only; a request is bounded in time, so
// that a service that is slow or gone costs a few seconds and no more.

#include <atomic>
#include <string>
#include <string_view>

namespace vexel::net {

struct HttpAnswer {
    int status = 0;          // the HTTP status; 0 when the service was not reached
    std::string body;        // the answer's body, at most maxAnswerBytes of it
    std::string retryAfter;  // the Retry-After header as sent, or ""
    std::string error;       // why the service was not reached ("" when it answered)
    bool reached() const { return status != 0; }
};

// How long a request may take: reaching the service, and the whole exchange.
struct HttpLimits {
    long connectMillis = 5000;
    long wholeMillis = 30000;
    // Set from another thread, it ends the request under way within about a second (the
    // program's exit does so rather than leave a request running while the process ends).
    // Linux only; on Windows the exit ends the thread.
    const std::atomic<bool>* cancelled = nullptr;
};

// The most of an answer's body that is read; past it the request fails. A run fetched
// from a world table is one, and may be as long as a replay file is.
inline constexpr std::size_t maxAnswerBytes = std::size_t{16} << 20;

HttpAnswer post(const std::string& url, std::string_view body, const std::string& contentType, const HttpLimits& limits = {});
HttpAnswer get(const std::string& url, const HttpLimits& limits = {});

// Why `url` is not one the client takes (not http:// or https://, no host, spaces or
// control characters in it), or "" when it is.
std::string urlProblem(std::string_view url);

}  // namespace vexel::net
