/*
 * Turns the text of a listen address into a listening TCP socket, or into a message that says why
 * there is none. ListenOn splits and resolves the text; Listen opens, binds and listens on one
 * resolved address. With no host the socket takes every address: an IPv6 one that also accepts
 * IPv4 is tried first, then a plain IPv4 one.
 */
#include "exporter/listen_address.h"

#include "report/terminal_text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nimbrax::exporter {
namespace {

constexpr int kBacklog = 1024;

std::variant<int, std::string> Listen(const addrinfo& address, bool dualStack) {
    const int fd =
        socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0) {
        return std::string(std::strerror(errno));
    }
    const int on = 1;
    const int off = 0;
    // Lets a restarted exporter bind the port while old connections linger in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (dualStack) {
        // Must come before bind: the option cannot change on a bound socket.
        setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    }
    if (bind(fd, address.ai_addr, address.ai_addrlen) != 0 || listen(fd, kBacklog) != 0) {
        // Copied before close, which may overwrite errno.
        const std::string why = std::strerror(errno);
        close(fd);
        return why;
    }
    return fd;
}

} // namespace

std::variant<int, std::string> ListenOn(std::string_view address) {
    // The last colon ends the host, as an IPv6 host has colons of its own: "[::1]:9714" gives
    // "[::1]" and "9714", and the brackets come off below.
    const std::size_t colon = address.rfind(':');
    const std::string quoted = report::EscapeControls(address);
    if (colon == std::string_view::npos || colon + 1 == address.size()) {
        return "--web.listen-address " + quoted + ": give host:port or :port";
    }
    std::string host(address.substr(0, colon));
    const std::string port(address.substr(colon + 1));
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    // Every address: IPv6 with IPv4 mapped onto it, else IPv4 where IPv6 is off.
    hints.ai_family = host.empty() ? AF_INET6 : AF_UNSPEC;
    std::string error;
    for (int attempt = 0; attempt < 2; ++attempt) {
        addrinfo* found = nullptr;
        const int status =
            getaddrinfo(host.empty() ? nullptr : host.c_str(), port.c_str(), &hints, &found);
        if (status != 0) {
            error = gai_strerror(status);
        } else {
            auto listening = Listen(*found, host.empty() && found->ai_family == AF_INET6);
            freeaddrinfo(found);
            if (const int* fd = std::get_if<int>(&listening)) {
                return *fd;
            }
            error = std::get<std::string>(listening);
        }
        // Only the empty host has a second family to try.
        if (!host.empty()) {
            break;
        }
        hints.ai_family = AF_INET;
    }
    return "cannot listen on " + quoted + ": " + error;
}

} // namespace nimbrax::exporter
