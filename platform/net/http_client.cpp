/*
 * Checks an address by its text alone: the scheme first, then every character, then that a host is
 * named before the path.
 */
#include "platform/net/http_client.h"

namespace vexel::net {

std::string urlProblem(std::string_view url) {
    std::string_view rest;
    if (url.substr(0, 7) == "http://")
        rest = url.substr(7);
    else if (url.substr(0, 8) == "https://")
        rest = url.substr(8);
    else
        return "the address must start with http:// or https://: " + std::string(url);
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return "the address has a space or a control character in it";
    const std::size_t hostEnd = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, hostEnd);
    // What stands before the last @ is not the host: a:b@host:80 leaves host:80, while :80 alone
    // is refused.
    const std::size_t at = authority.rfind('@');
    const std::string_view hostPort = at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (hostPort.empty() || hostPort.front() == ':') return "the address names no host: " + std::string(url);
    return "";
}

}  // namespace vexel::net
