#pragma once

#include <QString>
#include <QtGlobal>

// One diagnostic trouble code as a control unit sends it: two bytes. The first two bits name
// the system (P, C, B, U), the next two the first digit, the rest three hex digits, so
// 0x0301 is P0301 and 0xC123 is U0123. What the code is about follows from that structure
// alone: the system, whether the standard or the car's maker defines it, and for powertrain
// and network codes the group of the third character.
class TroubleCode
{
public:
    enum class System
    {
        Powertrain,
        Chassis,
        Body,
        Network
    };
    enum class Origin
    {
        Generic,     // defined by the standard, the same on every car
        Manufacturer // the maker's own
    };
    enum class Group
    {
        None,
        FuelAirEmission,
        FuelAir,
        FuelAirInjectors,
        IgnitionMisfire,
        EmissionControls,
        SpeedIdle,
        AuxiliaryInputs,
        ComputerOutputs,
        Transmission,
        Hybrid,
        NetworkElectrical,
        NetworkCommunication,
        NetworkSoftware,
        NetworkData
    };

    constexpr explicit TroubleCode(quint16 raw = 0) : m_raw(raw) {}

    quint16 raw() const { return m_raw; }
    // "P0301": the system letter and four hex digits.
    QString text() const;
    System system() const { return System(m_raw >> 14); }
    // The first digit, 0 to 3.
    int firstDigit() const { return (m_raw >> 12) & 0x3; }
    // The character after the first digit, 0 to 15.
    int groupDigit() const { return (m_raw >> 8) & 0xF; }
    Origin origin() const;
    Group group() const;

    friend bool operator==(TroubleCode a, TroubleCode b) { return a.m_raw == b.m_raw; }

private:
    quint16 m_raw;
};
