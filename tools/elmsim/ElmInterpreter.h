#pragma once

#include "AdapterSession.h"
#include "Readings.h"
#include "TroubleCodes.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// The adapter's half of the conversation: one received command line in, the exact bytes a real
// adapter sends back out. It holds the adapter's settings (echo, line feeds, protocol) but does
// no I/O and reads no clock, so every answer can be checked byte for byte.
class ElmInterpreter
{
public:
    enum class Fault
    {
        NoData,
        Unable,
        BusInit,
        Stopped,
        Question,
        Garbage,
        Split,
        Silence
    };

    struct Reply
    {
        // The command as received plus a line end; empty while echo is off.
        std::string echo;
        // Answer lines and the closing prompt; empty when the request goes unanswered.
        std::string answer;
        // The I/O side should deliver the answer in several writes, as a slow adapter does.
        bool split = false;
        // The lines after "SEARCHING..." come this many ms after it, as the adapter tries
        // the protocols (0: at once).
        int searchingMs = 0;
    };

    // What real adapters and cars do that a well-behaved pair does not, each off by default.
    struct Quirks
    {
        // Every Nth request for one PID is answered NO DATA (0: never).
        int noDataEvery = 0;
        // Every Nth reply to a request for one PID loses its last digit (0: never).
        int incompleteEvery = 0;
        // The adapter's settings after a reset: blanks between bytes (AT S), headers (AT H).
        bool spaces = true;
        bool headers = false;
        // With headers on CAN: the frame is padded to 8 bytes.
        bool padding = false;
        // A second unit refuses every request for one PID ("7F 01 12" after the reply).
        bool negative = false;
        // A second unit answers the PIDs the engine does not report.
        bool secondUnitAlone = false;
        // PIDs the car does not report: not in its bitmap, NO DATA when asked.
        std::vector<int> unsupported;
        std::string banner = "ELM327 v1.5";
        // Every OBD answer comes in pieces, as from a Bluetooth or Wi-Fi adapter.
        bool split = false;
        // The protocol search after a reset or a protocol change takes this long (ms).
        int searchingMs = 0;
    };
    // "name=value" (the names of Quirks' fields, PIDs in hex separated by '/'); the error, or
    // empty.
    static std::string parseQuirk(std::string_view item, Quirks& quirks);
    void setQuirks(const Quirks& quirks);
    const Quirks& quirks() const { return m_quirks; }

    // Answers recorded from a real adapter take the place of the generated ones where they
    // exist (its banner too).
    void setSession(AdapterSession session);
    // A session is set and every recorded PID answer has been given.
    bool sessionFinished() const { return m_session && m_session->finished(); }

    // Longer lines overflow the adapter's buffer and are refused with "?".
    static constexpr std::size_t kMaxLine = 256;

    explicit ElmInterpreter(bool secondEcu = false, std::uint32_t seed = 1);

    // line: the received bytes before the CR, line feeds already dropped.
    Reply handle(std::string_view line, const Readings& readings);

    // Back to the state after power-up, as after "ATZ".
    void reset();

    // The protocol the car speaks, which the automatic search settles on (6, CAN 11/500,
    // unless set). Several PIDs a request are answered on CAN only; on the older buses such a
    // request gets NO DATA, as from a car that takes one PID a request.
    void setCarProtocol(int protocol) { m_carProtocol = protocol; }
    static bool isCan(int protocol) { return protocol >= 6 && protocol != 0x0A; }

    // The next `count` OBD requests are answered with `fault`; faults queue up in order.
    void addFault(Fault fault, int count);
    void clearFaults();

    // The car's trouble codes, answered to 03, 07, 0A and cleared by 04.
    TroubleCodes& troubleCodes() { return m_codes; }
    static std::optional<Fault> faultFromName(std::string_view name);

private:
    std::string lineEnd() const { return m_lineFeeds ? "\r\n" : "\r"; }
    std::string finish(const std::vector<std::string>& lines) const;
    std::string handleAt(std::string_view command, const Readings& readings);
    void handleObd(std::string_view command, const Readings& readings, Reply& reply);
    std::optional<Fault> takeFault();
    std::string garbage();
    std::string protocolDescription() const;
    int protocolInUse() const { return m_automatic ? m_carProtocol : m_protocol; }
    void handleSeveralPids(const std::vector<int>& bytes, const Readings& readings,
                           std::vector<std::string>& lines) const;

    // The lines as the blanks setting shows them.
    std::vector<std::string> withSpacing(std::vector<std::string> lines) const;
    std::string formatLine(int mode, int pid, const std::vector<std::uint8_t>& data,
                           bool engine) const;
    bool supported(int pid) const;

    bool m_secondEcu;
    Quirks m_quirks;
    bool m_spaces = true;
    bool m_headers = false;
    std::uint64_t m_onePidRequests = 0;
    bool m_echo = true;
    bool m_lineFeeds = false;
    bool m_automatic = true;
    int m_protocol = 6;
    int m_carProtocol = 6;
    bool m_searching = true;
    std::string m_lastObd;
    std::deque<std::pair<Fault, int>> m_faults;
    std::mt19937 m_random;
    TroubleCodes m_codes;
    std::optional<AdapterSession> m_session;
};
