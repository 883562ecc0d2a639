#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <array>

// The PIDs of mode 01 the polling cycle reads: one row each. The single-PID cycle, the
// several-PID cycle, the supported-PID decision and the answers' reader all take a PID's
// size, its reading and its place in the cycle from here.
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
    quint8 pid;
    // The data bytes after the PID in a reply.
    int dataBytes;
    Reading reading;
    Place place;
};

inline constexpr std::array<Row, 6> kRows{{
    {0x0C, 2, Reading::EngineSpeed, Place::Pass},
    {0x0D, 1, Reading::VehicleSpeed, Place::Speed},
    {0x0B, 1, Reading::ManifoldPressure, Place::FuelSensor},
    {0x10, 2, Reading::AirFlow, Place::FuelSensor},
    {0x0F, 1, Reading::IntakeAir, Place::Inserted},
    {0x05, 1, Reading::Coolant, Place::Inserted},
}};

// The supported-PID bitmap of PIDs 01 to 20, the ECU probe's answer.
inline constexpr quint8 kSupportedPids = 0x00;
inline constexpr int kSupportedPidsBytes = 4;

// The row of a PID, or nullptr.
inline const Row* find(quint8 pid)
{
    for (const Row& row : kRows) {
        if (row.pid == pid)
            return &row;
    }
    return nullptr;
}

inline const Row& row(Reading reading)
{
    for (const Row& row : kRows) {
        if (row.reading == reading)
            return row;
    }
    return kRows.front();
}

inline QList<quint8> pids()
{
    QList<quint8> out;
    for (const Row& row : kRows)
        out << row.pid;
    return out;
}

// "0C": the PID as a request writes it.
inline QByteArray text(quint8 pid)
{
    return QByteArray::number(pid, 16).rightJustified(2, '0').toUpper();
}

// The coolant's pass of the period: 15 with the MAP method, 30 (right before the intake air's)
// with the MAF method.
inline int coolantPass(bool map)
{
    return map ? 15 : 30;
}

// The poll counter's period: 31 engine-speed answers.
inline constexpr int kPollPeriod = 31;

} // namespace PidTable
