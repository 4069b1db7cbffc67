// The HTTP client on WinHTTP, part of Windows itself (winhttp.dll): nothing shipped.
#include <windows.h>
#include <winhttp.h>

#include <memory>
#include <vector>

#include "platform/net/http_client.h"

namespace vexel::net {

namespace {

// HINTERNET is a plain void pointer, so unique_ptr<void> can hold it. The deleter does not run for
// null, which lets a failed open be stored first and tested afterwards.
struct HandleClose {
    void operator()(void* handle) const { WinHttpCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleClose>;

// Converts UTF-8 to UTF-16 in two calls, the first only measuring. Both get an explicit length, so
// no terminator is counted: the two bytes of "é" give a string of size 1. Empty text returns early
// because the Windows call treats length 0 as an error.
std::wstring wide(std::string_view text) {
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

// The way back, measured and then filled like wide(). The last two arguments have to be null for
// CP_UTF8.
std::string narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                         nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

// The last WinHTTP error in words.
std::string failure() {
    // The code belongs to the thread and a later Windows call may replace it, so failure() has to
    // run straight after the call that failed.
    const DWORD code = GetLastError();
    switch (code) {
    case ERROR_WINHTTP_TIMEOUT: return "the operation timed out";
    case ERROR_WINHTTP_CANNOT_CONNECT: return "Failed to connect to the server";
    case ERROR_WINHTTP_CONNECTION_ERROR: return "The connection to the server was broken";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED: return "Could not resolve host name";
    case ERROR_WINHTTP_INVALID_URL: return "URL using bad/illegal format";
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME: return "Unsupported protocol";
    case ERROR_WINHTTP_SECURE_FAILURE: return "The server's certificate could not be trusted";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE: return "The server's answer was not HTTP";
    default: return "WinHTTP error " + std::to_string(code);
    }
}

// The status and Retry-After of an answer received.
bool readHeaders(HINTERNET request, HttpAnswer& answer) {
    DWORD status = 0, size = sizeof status;
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                             &status, &size, WINHTTP_NO_HEADER_INDEX))
        return false;
    answer.status = static_cast<int>(status);
    wchar_t retry[64];
    // The size goes in as the buffer's bytes and comes back as the text's bytes without the
    // terminator: "120" returns 6, which makes 3 characters. A missing or overlong header leaves
    // retryAfter alone and is no error.
    size = sizeof retry;
    if (WinHttpQueryHeaders(request, WINHTTP_QUERY_RETRY_AFTER, WINHTTP_HEADER_NAME_BY_INDEX, retry, &size,
                            WINHTTP_NO_HEADER_INDEX))
        answer.retryAfter = narrow(std::wstring(retry, size / sizeof(wchar_t)));
    return true;
}

// The body, read whole; false with the error set when it fails or passes the limit.
bool readBody(HINTERNET request, HttpAnswer& answer) {
    for (;;) {
        DWORD available = 0;
        if (!WinHttpQueryDataAvailable(request, &available)) return answer.error = failure(), false;
        if (available == 0) return true;
        // Tested before the body grows, so the limit also bounds the memory used.
        if (answer.body.size() + available > maxAnswerBytes)
            return answer.error = "the answer is longer than the client reads", false;
        const std::size_t at = answer.body.size();
        answer.body.resize(at + available);
        DWORD read = 0;
        if (!WinHttpReadData(request, answer.body.data() + at, available, &read)) return answer.error = failure(), false;
        // A read may bring less than was announced: with 3000 bytes held, 500 available and 400
        // read, the body grows to 3500 and is cut back to 3400.
        answer.body.resize(at + read);
    }
}

// A URL split the way WinHTTP takes it: host and port for the connection, path and secure for the
// request.
struct Target {
    std::wstring host, path;
    INTERNET_PORT port = 0;
    bool secure = false;
};

bool crack(const std::string& url, Target& target) {
    const std::wstring wideUrl = wide(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    // A length of -1 with a null pointer asks for pointers into wideUrl instead of copies. They
    // are not terminated and die with wideUrl, hence the assigns by length below.
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wideUrl.c_str(), 0, 0, &parts)) return false;
    target.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    target.path.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    // The query is split off as extra info and has to be joined on again: "/a" and "?b=1" become
    // "/a?b=1".
    target.path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (target.path.empty()) target.path = L"/";
    target.port = parts.nPort;
    target.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    return true;
}

// Does the work of get and post: a null body means GET, any other pointer POST, even when the text
// is empty. An HTTP status such as 404 is not a failure here; it comes back in status with error
// empty.
HttpAnswer request(const std::string& url, const std::string_view* body, const std::string& contentType,
                   const HttpLimits& limits) {
    HttpAnswer answer;
    if (answer.error = urlProblem(url); !answer.error.empty()) return answer;
    Target target;
    if (!crack(url, target)) return answer.error = failure(), answer;
    // No async flag is given, so the calls below block until done. The handles close in reverse
    // order of declaration: request, connection, session.
    const Handle session(
        WinHttpOpen(L"vexel", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) return answer.error = failure(), answer;
    // WinHTTP bounds each step, not the whole: the connection by the connect limit, each
    // send and each read by the whole limit.
    const int connect = static_cast<int>(limits.connectMillis), whole = static_cast<int>(limits.wholeMillis);
    WinHttpSetTimeouts(session.get(), connect, connect, whole, whole);
    const Handle connection(WinHttpConnect(session.get(), target.host.c_str(), target.port, 0));
    if (!connection) return answer.error = failure(), answer;
    const Handle request(WinHttpOpenRequest(connection.get(), body != nullptr ? L"POST" : L"GET", target.path.c_str(),
                                            nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                            target.secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request) return answer.error = failure(), answer;
    const std::wstring headers = body != nullptr ? L"Content-Type: " + wide(contentType) + L"\r\n" : L"";
    const DWORD size = body != nullptr ? static_cast<DWORD>(body->size()) : 0;
    void* const data = body != nullptr && size > 0 ? const_cast<char*>(body->data()) : WINHTTP_NO_REQUEST_DATA;
    // The order is fixed: send, receive, then read the headers. Each step leaves its own error for
    // failure(). Passing size twice says that the whole body goes with this call.
    if (!WinHttpSendRequest(request.get(), headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                            static_cast<DWORD>(headers.size()), data, size, size, 0) ||
        !WinHttpReceiveResponse(request.get(), nullptr) || !readHeaders(request.get(), answer))
        return answer.error = failure(), answer;
    // A body that broke off is dropped along with its status, so the caller gets only the error
    // and cannot mistake a part for the whole.
    if (!readBody(request.get(), answer)) return HttpAnswer{0, "", "", answer.error};
    return answer;
}

}  // namespace

HttpAnswer post(const std::string& url, std::string_view body, const std::string& contentType, const HttpLimits& limits) {
    return request(url, &body, contentType, limits);
}

HttpAnswer get(const std::string& url, const HttpLimits& limits) { return request(url, nullptr, "", limits); }

}  // namespace vexel::net
