#pragma once

#include <string>

// Where the simulated adapter meets its client: a pseudo-terminal, or a TCP port as on a
// Wi-Fi adapter. The poll loop reads and writes the client's descriptor and watches another
// one for a client coming or going.
class ClientChannel
{
public:
    virtual ~ClientChannel() = default;

    // Makes the channel appear (a new device, a listening port). On failure returns false with
    // a message in `error`.
    virtual bool open(std::string& error) = 0;
    // Makes it disappear, with any client on it: to the client this is a pulled plug.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The client's side to read and write; -1 while there is none.
    virtual int masterFd() const = 0;
    // What a client opens: the device path, or HOST:PORT.
    virtual const std::string& address() const = 0;

    // Readable when a client comes or goes; -1 if that cannot be watched.
    virtual int watchFd() const = 0;
    // Takes the pending notices; true if a client came or went since the last call.
    virtual bool clientCameOrWent() = 0;
    // Drops what was sent but not yet read.
    virtual void discardUnread() = 0;
    // Reading the client found it gone (end of stream or a reset).
    virtual void clientHungUp() {}
};
