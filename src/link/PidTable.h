#pragma once

#include <array>
#include <cstdint>

// The PIDs of mode 01 the polling cycle reads: one row each. The single-PID cycle, the
// several-PID cycle, the supported-PID decision, the answers' reader and the simulated
// adapter's answers all take a PID's size, its scaling, its reading and its place in the cycle
// from here. Plain C++ (no Qt), so that the simulator can include it without linking anything
// of the program.
namespace PidTable {

enum class Reading
{
    EngineSpeed,
    VehicleSpeed,
    ManifoldPressure,
    AirFlow,
    IntakeAir,
    Coolant
};

// Where a PID's request stands in one pass of the cycle: engine speed (then the adapter's
// voltage), speed, the fuel method's sensor, and once per period a temperature.
enum class Place
{
    Pass,
    Speed,
    FuelSensor,
    Inserted
};

struct Row
{
    std::uint8_t pid;
    // The data bytes after the PID in a reply, most significant first.
    int dataBytes;
    Reading reading;
    Place place;
    // The data as a whole number is value * scale + offset (rpm, km/h, kPa, g/s, degrees C).
    int scale;
    int offset;
};

inline constexpr std::array<Row, 6> kRows{{
    {0x0C, 2, Reading::EngineSpeed, Place::Pass, 4, 0},
    {0x0D, 1, Reading::VehicleSpeed, Place::Speed, 1, 0},
    {0x0B, 1, Reading::ManifoldPressure, Place::FuelSensor, 1, 0},
    {0x10, 2, Reading::AirFlow, Place::FuelSensor, 100, 0},
    {0x0F, 1, Reading::IntakeAir, Place::Inserted, 1, 40},
    {0x05, 1, Reading::Coolant, Place::Inserted, 1, 40},
}};

// The supported-PID bitmap of PIDs 01 to 20, the ECU probe's answer.
inline constexpr std::uint8_t kSupportedPids = 0x00;
inline constexpr int kSupportedPidsBytes = 4;

// The row of a PID, or nullptr.
inline constexpr const Row* find(std::uint8_t pid)
{
    for (const Row& row : kRows) {
        if (row.pid == pid)
            return &row;
    }
    return nullptr;
}

inline constexpr const Row& row(Reading reading)
{
    for (const Row& row : kRows) {
        if (row.reading == reading)
            return row;
    }
    return kRows.front();
}

// The bitmap answered to PID 00 by a car that reports every PID of the table: PID n is bit
// 32 - n.
inline constexpr std::uint32_t bitmapOfAll()
{
    std::uint32_t bitmap = 0;
    for (const Row& row : kRows)
        bitmap |= std::uint32_t(1) << (32 - row.pid);
    return bitmap;
}

// The coolant's pass of the period: 15 with the MAP method, 30 (right before the intake air's)
// with the MAF method.
inline constexpr int coolantPass(bool map)
{
    return map ? 15 : 30;
}

// The poll counter's period: 31 engine-speed answers.
inline constexpr int kPollPeriod = 31;

} // namespace PidTable
