/*
 * Places the ticks of a Scale as fractions of its length and formats the numbers of its major
 * ticks; ScalePainter draws from both.
 */
#include "ui/instruments/Scale.h"

#include <cmath>

void Scale::forEachTick(const std::function<void(double, const TickStyle&)>& visit) const
{
    const int majors = majorCount();
    const int minors = minorCount();
    for (int i = 0; i + 1 < majors; ++i) {
        // Minor m of the stretch after major i; with five majors and two minors the first lands at
        // (0 + 1/3) / 4 = 1/12.
        for (int m = 1; m <= minors; ++m)
            visit((i + double(m) / (minors + 1)) / (majors - 1), minorTicks);
    }
    for (int i = 0; i < majors; ++i)
        visit(double(i) / (majors - 1), majorTicks);
}

QStringList Scale::labels(double minimum, double maximum, int count)
{
    QStringList labels;
    if (count <= 0)
        return labels;
    QList<double> values;
    for (int i = 0; i < count; ++i)
        values.append(count == 1 ? minimum : minimum + (maximum - minimum) * i / (count - 1));

    int decimals = 0;
    // Tries 0, 1 and 2 decimals; if none fits, the loop ends at three, so 0 to 1 in four labels
    // gives 0.000, 0.333, 0.667, 1.000.
    for (; decimals < 3; ++decimals) {
        const double scale = std::pow(10.0, decimals);
        const bool exact = std::all_of(values.begin(), values.end(), [scale](double v) {
            return std::abs(std::round(v * scale) / scale - v) <= 1e-9 * std::max(1.0, std::abs(v));
        });
        if (exact)
            break;
    }
    const double scale = std::pow(10.0, decimals);
    for (double v : values) {
        if (std::round(v * scale) == 0)
            v = 0; // no "-0" on a scale
        labels.append(QString::number(v, 'f', decimals));
    }
    return labels;
}
