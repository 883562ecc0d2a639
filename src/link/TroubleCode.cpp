#include "link/TroubleCode.h"

#include <array>

namespace {

using Group = TroubleCode::Group;

// The group of a powertrain code's third character, 0 to F. The P0 grouping; the makers' P1
// and P3 codes mostly follow it.
// clang-format off
constexpr std::array<Group, 16> kP0Groups = {
    Group::FuelAirEmission, Group::FuelAir, Group::FuelAirInjectors, Group::IgnitionMisfire,
    Group::EmissionControls, Group::SpeedIdle, Group::ComputerOutputs, Group::Transmission,
    Group::Transmission, Group::Transmission, Group::Hybrid, Group::Hybrid,
    Group::Hybrid, Group::None, Group::None, Group::None};
// P2 groups its third character a little differently.
constexpr std::array<Group, 16> kP2Groups = {
    Group::FuelAirEmission, Group::FuelAirEmission, Group::FuelAirEmission, Group::IgnitionMisfire,
    Group::EmissionControls, Group::AuxiliaryInputs, Group::ComputerOutputs, Group::Transmission,
    Group::None, Group::FuelAirEmission, Group::FuelAirEmission, Group::None,
    Group::None, Group::None, Group::None, Group::None};
// clang-format on
// The network codes' groups, U0 to U4 as the third character.
constexpr std::array<Group, 5> kUGroups = {Group::NetworkElectrical, Group::NetworkCommunication,
                                           Group::NetworkCommunication, Group::NetworkSoftware,
                                           Group::NetworkData};

} // namespace

QString TroubleCode::text() const
{
    static constexpr std::array<char, 4> kLetters = {'P', 'C', 'B', 'U'};
    return QLatin1Char(kLetters[m_raw >> 14]) + QString::number(firstDigit()) +
           QStringLiteral("%1").arg(m_raw & 0x0FFF, 3, 16, QLatin1Char('0')).toUpper();
}

TroubleCode::Origin TroubleCode::origin() const
{
    // P0 and P2 are the standard's, P1 the maker's; of P3 the standard keeps P34..P39.
    // Chassis, body and network: 0 and 3 are the standard's, 1 and 2 the maker's.
    const int digit = firstDigit();
    if (system() == System::Powertrain) {
        if (digit == 3)
            return groupDigit() >= 4 && groupDigit() <= 9 ? Origin::Generic : Origin::Manufacturer;
        return digit == 1 ? Origin::Manufacturer : Origin::Generic;
    }
    return digit == 1 || digit == 2 ? Origin::Manufacturer : Origin::Generic;
}

TroubleCode::Group TroubleCode::group() const
{
    const int third = groupDigit();
    switch (system()) {
    case System::Powertrain:
        return firstDigit() == 2 ? kP2Groups[third] : kP0Groups[third];
    case System::Network:
        return third < int(kUGroups.size()) ? kUGroups[third] : Group::None;
    case System::Chassis:
    case System::Body:
        break;
    }
    return Group::None;
}
