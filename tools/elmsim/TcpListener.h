#pragma once

#include "ClientChannel.h"

#include <string>

// The simulated adapter on a TCP port, as a Wi-Fi adapter listens on its own network: one
// client at a time, and a new connection takes the place of the one before (a client that
// reconnects after a drop may not have closed its old socket yet). Closing stops listening
// too, so a client that tries meanwhile is refused; opening again listens on the same port.
class TcpListener : public ClientChannel
{
public:
    // host: a numeric IPv4 or IPv6 address or a name; port 0 takes a free one.
    TcpListener(std::string host, std::string port)
        : m_host(std::move(host)), m_port(std::move(port))
    {
    }
    ~TcpListener() override { close(); }
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Splits "HOST:PORT" ("[::1]:PORT" for IPv6); false for anything else.
    static bool splitAddress(const std::string& text, std::string& host, std::string& port);

    bool open(std::string& error) override;
    void close() override;
    bool isOpen() const override { return m_listener >= 0; }
    int masterFd() const override { return m_client; }
    // HOST:PORT with the port really listened on.
    const std::string& address() const override { return m_address; }
    int watchFd() const override { return m_listener; }
    bool clientCameOrWent() override;
    void discardUnread() override;
    void clientHungUp() override;

private:
    void dropClient();

    std::string m_host;
    std::string m_port;
    std::string m_address;
    int m_listener = -1;
    int m_client = -1;
};
