#pragma once

#include "ui/instruments/ColorBand.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <functional>

// One kind of tick mark, major or minor. The length runs across the scale, the thickness along
// it; both are fractions of the reference lengths of the ScalePainter that draws them.
struct TickStyle
{
    QColor color = Qt::white;
    double length = 0;
    double thickness = 0;

    friend bool operator==(const TickStyle&, const TickStyle&) = default;
};

// The graduation of an instrument, whatever the shape of its scale: coloured bands beside the
// scale, minor and major ticks, and the numbers of the major ticks. The major ticks divide the
// range evenly, the first at the minimum and the last at the maximum; the minor ticks divide
// each stretch between two major ones evenly. The number's pixel size and the band's width are
// fractions of the painter's reference lengths, like the ticks.
struct Scale
{
    int majorTickCount = 2; // at least two are drawn
    int minorTickCount = 0; // between each two major ticks
    TickStyle majorTicks;
    TickStyle minorTicks;
    bool numbersVisible = true;
    QColor numberColor = Qt::white;
    QFont numberFont;
    double numberSize = 0.1;
    QList<ColorBand> bands;
    double bandWidth = 0;

    int majorCount() const { return std::max(majorTickCount, 2); }
    int minorCount() const { return std::max(minorTickCount, 0); }

    // Visits the minor ticks, then the major ticks (which are painted over them), each with its
    // place on the scale (0 at the minimum, 1 at the maximum) and its style.
    void
    forEachTick(const std::function<void(double fraction, const TickStyle& style)>& visit) const;

    // The numbers of `count` evenly spaced major ticks from minimum to maximum, all with the
    // fewest decimals (at most three) that show every one of them exactly.
    static QStringList labels(double minimum, double maximum, int count);

    friend bool operator==(const Scale&, const Scale&) = default;
};
