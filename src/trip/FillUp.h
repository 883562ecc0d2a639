#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// One full fill-up of the tank, as the trip log's FillUps table keeps it. The fuel the model
// counted between two full fill-ups, against the litres the pump showed for the second, is
// what calibrates the fuel model.
struct FillUp
{
    qint64 id = 0;
    QDateTime time;                    // the tank was filled (local time)
    std::optional<double> pumpLitres;  // as the pump showed; none until the user enters them
    std::optional<double> modelLitres; // the model's litres since the previous full fill-up;
                                       // none for the first one
    QString method;                    // "MAP" or "MAF": what the factor is
    double factor = 0;                 // in force while modelLitres were counted: kor in
                                       // percent (MAP), or the MAF fuel factor
    bool applied = false;              // the corrected factor was applied
    // Where the next period starts counting: the trips that start from countFrom on, less
    // the litres the trip running at the fill-up had counted before it (carried).
    QDateTime countFrom;
    double carried = 0;

    bool operator==(const FillUp&) const = default;
};
