/*
 * Binds a listening TCP socket for the simulated adapter and keeps at most one accepted client
 * socket beside it, both non-blocking and closed on exec. open resolves the host, listens on the
 * first address that binds, and records the real bound address and port, so a later open reuses
 * the same port. clientCameOrWent accepts every pending connection, and each new one replaces the
 * current client. close drops the client before the listener, and clientHungUp only drops the
 * client.
 */
#include "TcpListener.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

std::string systemError(const std::string& what)
{
    // Call this straight after the failing call, before anything else can overwrite errno.
    return what + ": " + std::strerror(errno);
}

void setNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

} // namespace

bool TcpListener::splitAddress(const std::string& text, std::string& host, std::string& port)
{
    // Using rfind takes the last colon, so "[::1]:80" splits before the port; an empty host or an
    // empty port is refused.
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
        return false;
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    // "[::1]" becomes "::1"; "[]" is refused, since at least one character must sit between the
    // brackets.
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']')
            return false;
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string::npos) {
        return false; // an IPv6 address needs its brackets
    }
    for (const char c : port) {
        if (c < '0' || c > '9')
            return false;
    }
    // The length check comes first so stoul cannot overflow: "123456" fails on length, while
    // "99999" gets through it and fails the range check.
    return port.size() <= 5 && std::stoul(port) <= 65535;
}

bool TcpListener::open(std::string& error)
{
    close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (const int failed = ::getaddrinfo(m_host.c_str(), m_port.c_str(), &hints, &found);
        failed != 0) {
        error = m_host + ": " + ::gai_strerror(failed);
        return false;
    }
    std::string lastError = "no address for " + m_host;
    // Stops at the first address that both binds and listens; lastError keeps the latest failure
    // to report if none does.
    for (addrinfo* a = found; a != nullptr && m_listener < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            lastError = systemError("socket");
            continue;
        }
        // Listening again on the same port right after closing it must work.
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 4) != 0) {
            lastError = systemError("listen on " + m_host + ':' + m_port);
            ::close(fd);
            continue;
        }
        m_listener = fd;
    }
    ::freeaddrinfo(found);
    if (m_listener < 0) {
        error = lastError;
        return false;
    }
    setNonBlocking(m_listener);

    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&bound), &length);
    char text[INET6_ADDRSTRLEN] = {};
    int port = 0;
    // An IPv6 socket bound to ::1 on port 43210 gives "[::1]:43210", the same form splitAddress
    // accepts.
    if (bound.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&bound);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
        m_address = '[' + std::string(text) + "]:" + std::to_string(port);
    } else {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&bound);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
        m_address = std::string(text) + ':' + std::to_string(port);
    }
    // A port of 0 was a free one: the next open listens on the same.
    m_port = std::to_string(port);
    return true;
}

void TcpListener::close()
{
    dropClient();
    if (m_listener >= 0)
        ::close(m_listener);
    m_listener = -1;
}

void TcpListener::dropClient()
{
    if (m_client >= 0)
        ::close(m_client);
    m_client = -1;
}

bool TcpListener::clientCameOrWent()
{
    bool came = false;
    // Accepts until accept4 fails, which on this non-blocking socket includes when no connection
    // is waiting; only the last connection accepted stays as the client.
    while (m_listener >= 0) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            break;
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        dropClient();
        m_client = fd;
        came = true;
    }
    return came;
}

void TcpListener::discardUnread()
{
    // A new connection holds nothing from before it.
}

void TcpListener::clientHungUp()
{
    dropClient();
}
