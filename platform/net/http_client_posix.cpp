// The HTTP client on libcurl (Debian's libcurl4-openssl-dev).
#include <curl/curl.h>

#include <strings.h>
#include <memory>

#include "platform/net/http_client.h"

namespace vexel::net {

namespace {

// libcurl's global state, set up before the first request and kept to the program's end.
bool curlReady() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

struct EasyFree {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The body as it arrives; a body past the limit ends the transfer.
std::size_t takeBody(char* data, std::size_t size, std::size_t count, void* to) {
    auto& answer = *static_cast<HttpAnswer*>(to);
    const std::size_t bytes = size * count;
    if (answer.body.size() + bytes > maxAnswerBytes) return 0;
    answer.body.append(data, bytes);
    return bytes;
}

// Each header line as it arrives: Retry-After is kept. A new status line (an answer
// after a redirect or a 100 Continue) starts the headers over.
std::size_t takeHeader(char* data, std::size_t size, std::size_t count, void* to) {
    auto& answer = *static_cast<HttpAnswer*>(to);
    const std::size_t bytes = size * count;
    std::string_view line(data, bytes);
    if (line.substr(0, 5) == "HTTP/") answer.retryAfter.clear();
    constexpr std::string_view name = "retry-after:";
    if (line.size() > name.size() && strncasecmp(line.data(), name.data(), name.size()) == 0) {
        line.remove_prefix(name.size());
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
        answer.retryAfter = line;
    }
    return bytes;
}

// Asked by libcurl about once a second and as data moves: a nonzero answer ends the
// request.
int stopWhenCancelled(void* cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(cancelled)->load() ? 1 : 0;
}

// libcurl's own words for what failed: its detail of this request, else the code's.
std::string failure(CURLcode code, const char* detail) { return detail[0] != '\0' ? detail : curl_easy_strerror(code); }

HttpAnswer request(const std::string& url, const std::string_view* body, const std::string& contentType,
                   const HttpLimits& limits) {
    HttpAnswer answer;
    if (answer.error = urlProblem(url); !answer.error.empty()) return answer;
    const std::unique_ptr<CURL, EasyFree> easy(curlReady() ? curl_easy_init() : nullptr);
    if (!easy) return answer.error = "the HTTP library could not be started", answer;
    CURL* const e = easy.get();
    char detail[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limits.connectMillis);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, limits.wholeMillis);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, takeBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, takeHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &answer);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "vexel");
    if (limits.cancelled != nullptr) {
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, stopWhenCancelled);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(limits.cancelled));
    }
    std::unique_ptr<curl_slist, ListFree> headers;
    if (body != nullptr) {
        // No "Expect: 100-continue": the service answers a body too large at once anyway.
        headers.reset(curl_slist_append(curl_slist_append(nullptr, "Expect:"), ("Content-Type: " + contentType).c_str()));
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, body->data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    }
    if (const CURLcode code = curl_easy_perform(e); code != CURLE_OK) {
        answer = HttpAnswer{};
        answer.error = code == CURLE_WRITE_ERROR           ? "the answer is longer than the client reads"
                       : code == CURLE_ABORTED_BY_CALLBACK ? "the request was given up"
                                                           : failure(code, detail);
        return answer;
    }
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    answer.status = static_cast<int>(status);
    if (answer.status == 0) answer.error = "no HTTP answer";
    return answer;
}

}  // namespace

HttpAnswer post(const std::string& url, std::string_view body, const std::string& contentType, const HttpLimits& limits) {
    return request(url, &body, contentType, limits);
}

HttpAnswer get(const std::string& url, const HttpLimits& limits) { return request(url, nullptr, "", limits); }

}  // namespace vexel::net
