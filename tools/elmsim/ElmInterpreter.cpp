/*
 * Simulates an ELM327-style adapter, one request line at a time. handle echoes the line and asks a
 * loaded session for a recorded answer first. AT commands go to handleAt, which changes the echo,
 * line feed, spacing, header and protocol settings. Hex requests go to handleObd, which encodes
 * PID values from the program's PID table, may add a second unit's reply, and applies queued
 * faults and the configured quirks. finish closes every answer with an empty line and the '>'
 * prompt. reset puts spacing and headers back to the quirks' values.
 */
#include "ElmInterpreter.h"

#include "CanReply.h"
#include "link/PidTable.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

constexpr std::string_view kSearching = "SEARCHING...";
constexpr std::string_view kNoData = "NO DATA";

// Indexed by protocol number 0 to C. AT SP rejects anything above 0x0C, so m_protocol stays inside
// the table.
constexpr std::array<std::string_view, 13> kProtocolNames = {
    "AUTO",
    "SAE J1850 PWM",
    "SAE J1850 VPW",
    "ISO 9141-2",
    "ISO 14230-4 (KWP 5BAUD)",
    "ISO 14230-4 (KWP FAST)",
    "ISO 15765-4 (CAN 11/500)",
    "ISO 15765-4 (CAN 29/500)",
    "ISO 15765-4 (CAN 11/250)",
    "ISO 15765-4 (CAN 29/250)",
    "SAE J1939 (CAN 29/250)",
    "USER1 CAN (11* /125)",
    "USER2 CAN (11* /50)",
};

// Commands that take one decimal digit up to the given maximum and only answer OK, apart
// from E and L which the interpreter honours.
struct Switch
{
    std::string_view name;
    char max;
};
// A match needs the name plus exactly one digit, so "E1" matches E and "AT2" matches AT.
constexpr std::array<Switch, 13> kSwitches = {{
    {"E", '1'},
    {"L", '1'},
    {"H", '1'},
    {"S", '1'},
    {"M", '1'},
    {"R", '1'},
    {"AT", '2'},
    {"CAF", '1'},
    {"CFC", '1'},
    {"D", '1'},
    {"KW", '1'},
    {"V", '1'},
    {"JHF", '1'},
}};

// Commands with a fixed number of hex digits as argument; accepted and ignored.
struct HexCommand
{
    std::string_view name;
    std::size_t digits;
};
// SH is listed with 3 and with 6 digits. The loop matches on total length, so "SH7E0" and
// "SH18DB33F1" both pass.
constexpr std::array<HexCommand, 10> kHexCommands = {{
    {"ST", 2},
    {"SH", 3},
    {"SH", 6},
    {"CRA", 3},
    {"SW", 2},
    {"CP", 2},
    {"SR", 2},
    {"CF", 3},
    {"CM", 3},
    {"IIA", 2},
}};

constexpr std::array<std::string_view, 9> kPlainOk = {"AL", "NL", "PC", "LP", "AR",
                                                      "SS", "FE", "JE", "JS"};

// Lower case gives -1, so callers pass normalized text.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isHex(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return hexValue(c) >= 0; });
}

std::string hexByte(int value)
{
    // Three chars hold two digits and the terminator; masking to one byte keeps the output at two
    // digits.
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

// Blanks carry no meaning to the adapter and letters may come in either case.
std::string normalized(std::string_view line)
{
    std::string out;
    for (char c : line) {
        if (c == ' ' || c == '\t')
            continue;
        // Only ASCII letters are raised to upper case: "at z" becomes "ATZ".
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

// The reading a row of the program's PID table reports.
double valueOf(PidTable::Reading reading, const Readings& r)
{
    switch (reading) {
    case PidTable::Reading::EngineSpeed:
        return r.rpm;
    case PidTable::Reading::VehicleSpeed:
        return r.speedKmh;
    case PidTable::Reading::ManifoldPressure:
        return r.mapKpa;
    case PidTable::Reading::AirFlow:
        return r.mafGs;
    case PidTable::Reading::IntakeAir:
        return r.intakeC;
    case PidTable::Reading::Coolant:
        return r.coolantC;
    }
    // Reached only for a Reading the switch does not name.
    return 0;
}

// The data bytes of a PID, scaled and sized as the program's table says; nothing for a PID the
// car does not report.
std::optional<std::vector<std::uint8_t>> pidData(int pid, const Readings& r,
                                                 const std::vector<int>& unsupported = {})
{
    std::vector<std::uint8_t> out;
    // This is checked before the bitmap case, so listing 00 as unsupported makes even the
    // supported-PID request go unanswered.
    if (std::find(unsupported.begin(), unsupported.end(), pid) != unsupported.end())
        return std::nullopt;
    if (pid == PidTable::kSupportedPids) {
        // In the 01 00 bitmap, PID n sits at bit 32 - n. PID 01 is the top bit and 20 the lowest,
        // so only 01 to 20 can be cleared: 0C clears 1 << 20.
        std::uint32_t bitmap = PidTable::bitmapOfAll();
        for (int missing : unsupported) {
            if (missing >= 0x01 && missing <= 0x20)
                bitmap &= ~(std::uint32_t(1) << (32 - missing));
        }
        // The bitmap goes out as four bytes, high byte first.
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(bitmap >> shift));
        return out;
    }
    const PidTable::Row* row =
        pid >= 0 && pid <= 0xFF ? PidTable::find(std::uint8_t(pid)) : nullptr;
    if (!row)
        return std::nullopt;
    // The largest raw value the row's bytes can carry: 2 bytes give 65535.
    const double largest = std::ldexp(1.0, 8 * row->dataBytes) - 1;
    // value * scale + offset is clamped to 0..largest before rounding, so a negative result
    // encodes as 0 and too large a value saturates.
    const long raw =
        std::lround(std::clamp(valueOf(row->reading, r) * row->scale + row->offset, 0.0, largest));
    // Most significant byte first.
    for (int byte = row->dataBytes - 1; byte >= 0; --byte)
        out.push_back(static_cast<std::uint8_t>(raw >> (8 * byte)));
    return out;
}

// A gearbox unit on the same bus: it sees the road speed but not the engine's air path.
Readings gearboxView(const Readings& engine)
{
    // rpm, mapKpa and mafGs keep whatever Readings defaults to.
    Readings r;
    r.speedKmh = engine.speedKmh;
    r.intakeC = engine.intakeC;
    r.coolantC = engine.coolantC - 15;
    r.volts = engine.volts;
    return r;
}

std::string voltsText(double volts)
{
    // to_chars writes a point whatever the C locale (a test links this beside Qt, which sets
    // the locale from the environment).
    char text[32];
    // Rounded to one decimal before printing: 13.96 prints as "14.0V".
    const auto [end, error] = std::to_chars(text, text + sizeof text, std::round(volts * 10) / 10,
                                            std::chars_format::fixed, 1);
    return error == std::errc() ? std::string(text, end) + 'V' : std::string("?");
}

} // namespace

ElmInterpreter::ElmInterpreter(bool secondEcu, std::uint32_t seed)
    : m_secondEcu(secondEcu), m_random(seed)
{
}

void ElmInterpreter::setSession(AdapterSession session)
{
    // A session banner overwrites the quirk banner. A later setQuirks would replace it, so
    // setQuirks has to come first.
    if (session.banner())
        m_quirks.banner = *session.banner();
    m_session = std::move(session);
}

void ElmInterpreter::setQuirks(const Quirks& quirks)
{
    m_quirks = quirks;
    // The switches take effect at once instead of waiting for the next reset.
    m_spaces = quirks.spaces;
    m_headers = quirks.headers;
}

std::string ElmInterpreter::parseQuirk(std::string_view item, Quirks& q)
{
    const std::size_t equals = item.find('=');
    const std::string_view name = item.substr(0, equals);
    // A bare name means "1", so "spaces" is the same as "spaces=1".
    const std::string_view value = equals == std::string_view::npos ? "1" : item.substr(equals + 1);
    const auto flag = [&](bool& field) {
        if (value != "0" && value != "1")
            return "quirk " + std::string(name) + ": 0 or 1";
        field = value == "1";
        return std::string();
    };
    // At most six digits, so stoi cannot overflow an int.
    const auto count = [&](int& field) {
        if (value.empty() ||
            !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            value.size() > 6)
            return "quirk " + std::string(name) + ": a whole number";
        field = std::stoi(std::string(value));
        return std::string();
    };
    if (name == "noDataEvery")
        return count(q.noDataEvery);
    if (name == "incompleteEvery")
        return count(q.incompleteEvery);
    if (name == "searchingMs")
        return count(q.searchingMs);
    if (name == "spaces")
        return flag(q.spaces);
    if (name == "split")
        return flag(q.split);
    if (name == "headers")
        return flag(q.headers);
    if (name == "padding")
        return flag(q.padding);
    if (name == "negative")
        return flag(q.negative);
    if (name == "secondUnitAlone")
        return flag(q.secondUnitAlone);
    if (name == "banner") {
        q.banner = std::string(value);
        return {};
    }
    if (name == "unsupported") {
        // Each unsupported item replaces the whole list, and "unsupported=" leaves it empty.
        q.unsupported.clear();
        std::string_view rest = value;
        while (!rest.empty()) {
            const std::size_t slash = rest.find('/');
            const std::string_view pid = rest.substr(0, slash);
            // The size is checked on the raw text and the digits after normalizing, so "0c" is
            // accepted as 0x0C.
            if (pid.size() != 2 || !isHex(normalized(pid)))
                return "quirk unsupported: PIDs in hex, separated by '/'";
            const std::string upper = normalized(pid);
            q.unsupported.push_back(hexValue(upper[0]) * 16 + hexValue(upper[1]));
            rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        }
        return {};
    }
    return "unknown quirk '" + std::string(name) + "'";
}

bool ElmInterpreter::supported(int pid) const
{
    // True when the PID is not in the quirks' unsupported list.
    return std::find(m_quirks.unsupported.begin(), m_quirks.unsupported.end(), pid) ==
           m_quirks.unsupported.end();
}

std::string ElmInterpreter::formatLine(int mode, int pid, const std::vector<std::uint8_t>& data,
                                       bool engine) const
{
    // The reply mode is the request mode plus 0x40: 01 gives 41.
    std::vector<int> bytes{mode + 0x40, pid};
    bytes.insert(bytes.end(), data.begin(), data.end());
    std::vector<int> out;
    std::string header;
    const int protocol = protocolInUse();
    if (m_headers && isCan(protocol)) {
        // Protocols 7 and 9 are the 29-bit CAN entries in kProtocolNames.
        const bool bits29 = protocol == 7 || protocol == 9;
        header = bits29 ? std::string(engine ? "18 DA F1 10" : "18 DA F1 18")
                        : std::string(engine ? "7E8" : "7E9");
        // With CAN headers, a length byte precedes the bytes, and the padding quirk fills the
        // frame to 8 bytes with zeros.
        out.push_back(int(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
        while (m_quirks.padding && out.size() < 8)
            out.push_back(0x00);
    } else if (m_headers) {
        // J1850 PWM, VPW and ISO 9141 with priority, target 6B and source; KWP with its
        // format byte and target F1; the checksum after the data.
        const bool kwp = protocol == 4 || protocol == 5;
        // The first byte is 0x80 | length on KWP, 0x41 on PWM and 0x48 otherwise. For protocol 3,
        // engine, 01 0D and data 32: 48 6B 10 41 0D 32, summing 0x143, checksum 43.
        out = {kwp             ? 0x80 | int(bytes.size())
               : protocol == 1 ? 0x41
                               : 0x48,
               kwp ? 0xF1 : 0x6B, engine ? 0x10 : 0x18};
        out.insert(out.end(), bytes.begin(), bytes.end());
        int sum = 0;
        for (int b : out)
            sum += b;
        out.push_back(sum & 0xFF);
    } else {
        out = bytes;
    }
    std::string line = header.empty() ? std::string() : header + ' ';
    for (int b : out)
        line += hexByte(b) + ' ';
    // With spaces off, the header loses its blanks too.
    if (!m_spaces)
        line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
    return line;
}

void ElmInterpreter::reset()
{
    m_spaces = m_quirks.spaces;
    m_headers = m_quirks.headers;
    m_echo = true;
    m_lineFeeds = false;
    m_automatic = true;
    // The protocol returns to the car's own, with automatic search on.
    m_protocol = m_carProtocol;
    m_searching = true;
    // After a reset, a bare CR gives only the prompt until a new OBD request arrives.
    m_lastObd.clear();
}

void ElmInterpreter::addFault(Fault fault, int count)
{
    // Counts of zero or less queue nothing.
    if (count > 0)
        m_faults.emplace_back(fault, count);
}

void ElmInterpreter::clearFaults()
{
    m_faults.clear();
}

std::optional<ElmInterpreter::Fault> ElmInterpreter::faultFromName(std::string_view name)
{
    static constexpr std::array<std::pair<std::string_view, Fault>, 8> kNames = {{
        {"nodata", Fault::NoData},
        {"unable", Fault::Unable},
        {"businit", Fault::BusInit},
        {"stopped", Fault::Stopped},
        {"question", Fault::Question},
        {"garbage", Fault::Garbage},
        {"split", Fault::Split},
        {"silence", Fault::Silence},
    }};
    for (const auto& [text, fault] : kNames) {
        if (text == name)
            return fault;
    }
    return std::nullopt;
}

std::optional<ElmInterpreter::Fault> ElmInterpreter::takeFault()
{
    if (m_faults.empty())
        return std::nullopt;
    const Fault fault = m_faults.front().first;
    // A fault is served count times before the next queued one.
    if (--m_faults.front().second == 0)
        m_faults.pop_front();
    return fault;
}

std::string ElmInterpreter::finish(const std::vector<std::string>& lines) const
{
    std::string out;
    for (const std::string& line : lines)
        out += line + lineEnd();
    // Each line ends with lineEnd, then one empty line and the prompt follow.
    return out + lineEnd() + '>';
}

std::string ElmInterpreter::protocolDescription() const
{
    // In automatic mode the car's protocol is named, whatever m_protocol holds.
    if (m_automatic)
        return "AUTO, " + std::string(kProtocolNames[m_carProtocol]);
    return std::string(kProtocolNames[m_protocol]);
}

ElmInterpreter::Reply ElmInterpreter::handle(std::string_view line, const Readings& readings)
{
    Reply reply;
    // The echo follows the setting in force when the line arrived, so "ATE0" is still echoed.
    if (m_echo)
        reply.echo = std::string(line) + lineEnd();
    // Length is checked on the raw line, blanks included; the echo is still given.
    if (line.size() > kMaxLine) {
        reply.answer = finish({"?"});
        return reply;
    }
    std::string command = normalized(line);
    if (command.empty()) {
        // A bare CR repeats the last OBD request: clients poll one value cheaply this way.
        if (m_lastObd.empty()) {
            reply.answer = ">";
            return reply;
        }
        // A repeat goes through the session again, so a recorded PID queue advances on each bare
        // CR.
        command = m_lastObd;
    }
    if (m_session) {
        if (const auto recorded = m_session->answer(command)) {
            // Only OBD answers become repeatable and end the search; recorded AT answers change
            // nothing.
            if (!command.starts_with("AT")) {
                m_lastObd = command;
                m_searching = false;
            }
            reply.answer = finish(*recorded);
            return reply;
        }
    }
    // The "AT" prefix is stripped before handleAt sees the command.
    if (command.starts_with("AT"))
        reply.answer = handleAt(std::string_view(command).substr(2), readings);
    else if (isHex(command))
        handleObd(command, readings, reply);
    else
        reply.answer = finish({"?"});
    return reply;
}

std::string ElmInterpreter::handleAt(std::string_view command, const Readings& readings)
{
    // Built before any reset below, with the line ending in force at that moment.
    const std::string ok = finish({"OK"});
    if (command.empty())
        return ok;
    if (command == "Z" || command == "WS") {
        reset();
        // reset runs first, so the banner is ended with reset's line ending, after two empty
        // lines.
        return finish({"", "", m_quirks.banner});
    }
    if (command == "D") {
        reset();
        return finish({"OK"});
    }
    if (command == "I")
        return finish({m_quirks.banner});
    if (command == "@1")
        return finish({"OBDII to RS232 Interpreter"});
    if (command == "DP")
        return finish({protocolDescription()});
    if (command == "DPN") {
        // protocolInUse printed as a byte keeps only its low digit: 6 gives "6", or "A6" when
        // automatic.
        return finish({(m_automatic ? "A" : "") + hexByte(protocolInUse()).substr(1)});
    }
    if (command == "RV")
        return finish({voltsText(readings.volts)});
    if (std::find(kPlainOk.begin(), kPlainOk.end(), command) != kPlainOk.end())
        return ok;

    if (command.starts_with("SP") || command.starts_with("TP")) {
        std::string_view digit = command.substr(2);
        bool automatic = false;
        // "SPA6" asks for protocol 6 with automatic search.
        if (digit.size() == 2 && digit[0] == 'A') {
            automatic = true;
            digit.remove_prefix(1);
        }
        const int protocol = digit.size() == 1 ? hexValue(digit[0]) : -1;
        if (protocol < 0 || protocol > 0x0C)
            return finish({"?"});
        // Protocol 0 means automatic on the car's own protocol.
        m_automatic = automatic || protocol == 0;
        m_protocol = protocol == 0 ? m_carProtocol : protocol;
        // A new protocol makes the next request show SEARCHING... again.
        m_searching = true;
        return ok;
    }

    for (const Switch& s : kSwitches) {
        // After the prefix is stripped, "E0" has the length of "E" plus one, and the last
        // character is the value.
        if (command.size() == s.name.size() + 1 && command.starts_with(s.name)) {
            const char value = command.back();
            if (value < '0' || value > s.max)
                return finish({"?"});
            if (s.name == "E")
                m_echo = value == '1';
            else if (s.name == "L")
                m_lineFeeds = value == '1';
            else if (s.name == "S")
                m_spaces = value == '1';
            else if (s.name == "H")
                m_headers = value == '1';
            return finish({"OK"});
        }
    }
    for (const HexCommand& h : kHexCommands) {
        if (command.size() == h.name.size() + h.digits && command.starts_with(h.name) &&
            isHex(command.substr(h.name.size())))
            return ok;
    }
    return finish({"?"});
}

void ElmInterpreter::handleObd(std::string_view command, const Readings& readings, Reply& reply)
{
    std::string_view hex = command;
    // An odd trailing digit tells how many replies to wait for; zero makes no sense.
    if (hex.size() % 2 == 1) {
        if (hex.back() == '0') {
            reply.answer = finish({"?"});
            return;
        }
        hex.remove_suffix(1);
    }
    // A single CAN frame carries at most 7 request bytes.
    if (hex.size() < 2 || hex.size() > 14) {
        reply.answer = finish({"?"});
        return;
    }
    m_lastObd = std::string(command);
    std::vector<int> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes.push_back(hexValue(hex[i]) * 16 + hexValue(hex[i + 1]));

    // A fault is taken only once a request is well formed, so rejected requests leave the queue
    // alone.
    const std::optional<Fault> fault = takeFault();
    // Silence leaves the answer empty: not even a prompt goes back, though the echo does.
    if (fault == Fault::Silence)
        return;
    if (fault == Fault::Question) {
        reply.answer = finish({"?"});
        return;
    }

    std::vector<std::string> lines;
    // SEARCHING... comes first while a search is pending, and searchingMs tells the caller how
    // long to hold it.
    if (m_searching) {
        lines.emplace_back(kSearching);
        reply.searchingMs = m_quirks.searchingMs;
    }
    // A failed connection makes the adapter search again on the next request.
    if (fault == Fault::Unable || fault == Fault::BusInit || fault == Fault::Stopped) {
        lines.emplace_back(fault == Fault::Unable    ? "UNABLE TO CONNECT"
                           : fault == Fault::BusInit ? "BUS INIT: ...ERROR"
                                                     : "STOPPED");
        reply.answer = finish(lines);
        m_searching = true;
        return;
    }
    m_searching = false;

    // The reply of the lines found, with the fault that changes its bytes or their delivery.
    const auto answerWith = [&](const std::vector<std::string>& found) {
        reply.answer = finish(found);
        if (fault == Fault::Garbage)
            reply.answer.insert(0, garbage());
        // The split quirk marks every answer, not only those with a Split fault.
        reply.split = fault == Fault::Split || m_quirks.split;
    };
    const int mode = bytes[0];
    // Single-byte requests in a mode TroubleCodes handles get the stored codes, or NO DATA when
    // there are none.
    if (fault != Fault::NoData && bytes.size() == 1 && TroubleCodes::handles(mode)) {
        const std::vector<std::string> replies = withSpacing(m_codes.answer(mode, m_secondEcu));
        lines.insert(lines.end(), replies.begin(), replies.end());
        if (replies.empty())
            lines.emplace_back(kNoData);
        answerWith(lines);
        return;
    }
    if (bytes.size() > 2) {
        if (fault != Fault::NoData)
            handleSeveralPids(bytes, readings, lines);
        // NO DATA when no unit replied, including when SEARCHING... is the only line.
        if (lines.empty() || lines.back() == kSearching)
            lines.emplace_back(kNoData);
        answerWith(lines);
        return;
    }
    std::optional<std::vector<std::uint8_t>> data;
    const bool onePid = (mode == 0x01 || mode == 0x21) && bytes.size() == 2;
    // Only single-PID mode 01/21 requests other than PID 00 are counted, so the probe never
    // triggers noDataEvery or incompleteEvery. With noDataEvery 3, the 3rd, 6th and later
    // multiples get NO DATA.
    const std::uint64_t nth = onePid && bytes[1] != 0x00 ? ++m_onePidRequests : 0;
    const bool noData = fault == Fault::NoData ||
                        (nth > 0 && m_quirks.noDataEvery > 0 && nth % m_quirks.noDataEvery == 0);
    if (!noData && onePid)
        data = pidData(bytes[1], readings, m_quirks.unsupported);
    if (data) {
        lines.push_back(formatLine(mode, bytes[1], *data, true));
        // The incomplete answer drops trailing blanks and then its last hex digit.
        if (nth > 0 && m_quirks.incompleteEvery > 0 && nth % m_quirks.incompleteEvery == 0) {
            std::string& line = lines.back();
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            line.pop_back();
        }
        // The gearbox reply ignores the unsupported list and uses its own, partly empty readings.
        if (m_secondEcu)
            lines.push_back(
                formatLine(mode, bytes[1], *pidData(bytes[1], gearboxView(readings)), false));
        // A "7F mode 12" line follows the positive reply, except for PID 00.
        if (m_quirks.negative && bytes[1] != 0x00)
            lines.push_back(m_spaces ? "7F " + hexByte(mode) + " 12" : "7F" + hexByte(mode) + "12");
    } else if (!noData && onePid && m_quirks.secondUnitAlone && !supported(bytes[1]) &&
               pidData(bytes[1], readings)) {
        // With secondUnitAlone, a PID the engine is set not to support is still answered by the
        // gearbox if the table knows it.
        lines.push_back(
            formatLine(mode, bytes[1], *pidData(bytes[1], gearboxView(readings)), false));
    } else {
        lines.emplace_back(kNoData);
    }
    answerWith(lines);
}

void ElmInterpreter::handleSeveralPids(const std::vector<int>& bytes, const Readings& readings,
                                       std::vector<std::string>& lines) const
{
    // Mode 01 on CAN only; each unit replies with the PIDs it knows, in the order asked.
    if (bytes[0] != 0x01 || !isCan(protocolInUse()))
        return;
    const auto reply = [&](const Readings& r) {
        // 0x41 is fixed because only mode 01 gets this far.
        std::vector<int> out{0x41};
        for (std::size_t i = 1; i < bytes.size(); ++i) {
            // PIDs the table lacks are skipped silently; the unsupported quirk is not applied
            // here.
            if (const auto data = pidData(bytes[i], r)) {
                out.push_back(bytes[i]);
                out.insert(out.end(), data->begin(), data->end());
            }
        }
        if (out.size() > 1) {
            // Replies longer than seven bytes take CanReply's multi-frame form.
            const std::vector<std::string> more = withSpacing(CanReply::lines(out));
            lines.insert(lines.end(), more.begin(), more.end());
        }
    };
    reply(readings);
    if (m_secondEcu)
        reply(gearboxView(readings));
}

std::vector<std::string> ElmInterpreter::withSpacing(std::vector<std::string> lines) const
{
    // "AT S0" drops the blanks from every line, the line numbers' ("0:410C...") included.
    if (!m_spaces) {
        for (std::string& line : lines)
            line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
    }
    return lines;
}

std::string ElmInterpreter::garbage()
{
    // Line noise as a client meets it on a bad cable: at least one high byte and one control
    // character, never the prompt, so only the real answer can end the exchange.
    std::uniform_int_distribution<int> length(6, 20);
    std::uniform_int_distribution<int> anyByte(0, 255);
    std::string out;
    // The first byte is 0x80 to 0xFF and the second 0x00 to 0x1F.
    out += static_cast<char>(0x80 + anyByte(m_random) % 0x80);
    out += static_cast<char>(anyByte(m_random) % 0x20);
    for (int n = length(m_random); n > 0; --n) {
        int b = anyByte(m_random);
        // '>' becomes 0xBE, so the prompt never appears in the noise.
        if (b == '>')
            b = 0xBE;
        out += static_cast<char>(b);
    }
    return out;
}
