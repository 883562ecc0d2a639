/*
 * Keeps the simulated car's trouble codes in a table indexed by unit and kind. It fills that table
 * from the words of the stdin "dtc" command and turns OBD requests 03, 07, 0A and 04 into CAN
 * reply lines. command checks each word with parse and stores the result through set. answer
 * builds one reply per unit on the bus with reply, engine first, and for 04 empties the stored and
 * pending lists only after the replies are built. Each code is held as a 16-bit value laid out as
 * the two bytes it takes in a reply.
 */
#include "TroubleCodes.h"

#include "CanReply.h"

namespace {

char upper(char c)
{
    // Only ASCII a to z changes; every other byte passes through as it is, whatever the locale.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string lower(std::string_view text)
{
    std::string out;
    for (char c : text)
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
}

} // namespace

std::optional<std::uint16_t> TroubleCodes::parse(std::string_view text)
{
    static constexpr std::string_view kSystems = "PCBU";
    if (text.size() != 5)
        return std::nullopt;
    // The index in "PCBU" becomes the code's top two bits: P 0, C 1, B 2, U 3.
    const std::size_t system = kSystems.find(upper(text[0]));
    if (system == std::string_view::npos || text[1] < '0' || text[1] > '3')
        return std::nullopt;
    // Example "U0123": system 3 gives 0xC000 and the digit 0 adds nothing; the loop then adds 1, 2
    // and 3 at shifts 8, 4 and 0, which makes 0xC123.
    int value = static_cast<int>(system) << 14 | (text[1] - '0') << 12;
    for (std::size_t i = 2; i < 5; ++i) {
        const char c = upper(text[i]);
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value |= digit << (4 * (4 - i));
    }
    return static_cast<std::uint16_t>(value);
}

std::string TroubleCodes::command(const std::vector<std::string>& words)
{
    if (words.empty()) {
        clearAll();
        return {};
    }
    std::size_t at = 0;
    Kind kind = Kind::Stored;
    // A first word is consumed only when it names a kind; otherwise it is read as a code, so "dtc
    // P0301" sets the engine's stored codes.
    const std::string first = lower(words[0]);
    if (first == "stored" || first == "pending" || first == "permanent") {
        kind = first == "stored"    ? Kind::Stored
               : first == "pending" ? Kind::Pending
                                    : Kind::Permanent;
        ++at;
    }
    Unit unit = Unit::Engine;
    // ecu2 is recognised only right after the optional kind, so "dtc ecu2 pending P0301" fails on
    // "pending" as a code.
    if (at < words.size() && lower(words[at]) == "ecu2") {
        unit = Unit::Gearbox;
        ++at;
    }
    std::vector<std::uint16_t> codes;
    for (; at < words.size(); ++at) {
        const auto code = parse(words[at]);
        // One bad word rejects the whole command and leaves the table untouched, since set runs
        // only after every word has parsed; a kind with no codes, as "dtc pending", stores an
        // empty list.
        if (!code)
            return "not a trouble code: '" + words[at] +
                   "' (a letter P, C, B or U, a digit 0 to "
                   "3, three hex digits: P0301)";
        codes.push_back(*code);
    }
    set(unit, kind, std::move(codes));
    return {};
}

void TroubleCodes::set(Unit unit, Kind kind, std::vector<std::uint16_t> codes)
{
    m_codes[static_cast<int>(unit)][static_cast<int>(kind)] = std::move(codes);
}

void TroubleCodes::clearAll()
{
    for (auto& unit : m_codes) {
        for (auto& kind : unit)
            kind.clear();
    }
}

bool TroubleCodes::handles(int service)
{
    return service == 0x03 || service == 0x07 || service == 0x0A || service == 0x04;
}

std::vector<std::string> TroubleCodes::answer(int service, bool gearboxOnBus)
{
    std::vector<std::string> lines = reply(service, Unit::Engine);
    if (gearboxOnBus) {
        const std::vector<std::string> more = reply(service, Unit::Gearbox);
        lines.insert(lines.end(), more.begin(), more.end());
    }
    // Runs after both replies are built, so the 04 answer does not depend on what was stored; both
    // units are emptied even when the gearbox is not on the bus.
    if (service == 0x04) {
        for (auto& unit : m_codes) {
            unit[static_cast<int>(Kind::Stored)].clear();
            unit[static_cast<int>(Kind::Pending)].clear();
        }
    }
    return lines;
}

std::vector<std::string> TroubleCodes::reply(int service, Unit unit) const
{
    // Each unit answers 04 with the bare positive response 0x44, whatever codes it holds.
    if (service == 0x04)
        return CanReply::lines({0x44});
    // Any service other than 03 and 07 is treated as 0A here.
    const Kind kind = service == 0x03   ? Kind::Stored
                      : service == 0x07 ? Kind::Pending
                                        : Kind::Permanent;
    const std::vector<std::uint16_t>& codes =
        m_codes[static_cast<int>(unit)][static_cast<int>(kind)];
    if (kind == Kind::Permanent && codes.empty())
        return {};

    // The response byte is the service plus 0x40, then the count, then each code high byte first:
    // stored P0301 and P0420 give 43 02 03 01 04 20.
    std::vector<int> bytes{service + 0x40, static_cast<int>(codes.size())};
    for (std::uint16_t code : codes) {
        bytes.push_back(code >> 8);
        bytes.push_back(code & 0xFF);
    }
    return CanReply::lines(bytes);
}
