#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The trouble codes the simulated car keeps: stored, pending and permanent, in the engine
// unit and in the gearbox unit that answers with --second-ecu. They live in the car, so an
// adapter reset keeps them. The replies are CAN as the adapter shows them without headers:
// one that fits a frame on one line ("43 02 03 01 04 20 "), a longer one as its byte count and
// numbered lines, the last filled up with the unit's padding.
//
// Stored (03) and pending (07) codes are answered by every unit on the bus, "43 00 " when it
// has none. Permanent codes (0A) came later than these units: a unit answers 0A only when it
// has some, so a car without any answers NO DATA. Clearing (04) empties the stored and pending
// codes of every unit; permanent codes stay, as they do until the car has checked the fault
// gone.
class TroubleCodes
{
public:
    enum class Kind
    {
        Stored,
        Pending,
        Permanent
    };
    enum class Unit
    {
        Engine,
        Gearbox
    };

    // "P0301" gives 0x0301, "U0123" 0xC123; anything else nothing.
    static std::optional<std::uint16_t> parse(std::string_view text);

    // The words after "dtc": [stored|pending|permanent] [ecu2] CODE...; with none, every code
    // of both units is gone. The codes given replace that kind's codes of that unit. Returns
    // an error text, empty on success.
    std::string command(const std::vector<std::string>& words);

    void set(Unit unit, Kind kind, std::vector<std::uint16_t> codes);
    void clearAll();

    // Whether a request of this one service byte asks for or clears codes: 03, 07, 0A, 04.
    static bool handles(int service);
    // The reply lines of the units on the bus; none at all means NO DATA.
    std::vector<std::string> answer(int service, bool gearboxOnBus);

private:
    std::vector<std::string> reply(int service, Unit unit) const;

    std::array<std::array<std::vector<std::uint16_t>, 3>, 2> m_codes;
};
