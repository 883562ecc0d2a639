/*
 * Sorts port names by their text before the trailing digits, then by the trailing number itself.
 */
#include "platform/PortNames.h"

#include <algorithm>

namespace PortNames {

QStringList naturalOrder(QStringList names)
{
    const auto natural = [](const QString& a, const QString& b) {
        const auto split = [](const QString& s) {
            // The split is made at the start of the trailing digit run: "ttyUSB10" gives
            // ("ttyUSB", 10). A name without trailing digits gets number 0.
            qsizetype digits = s.size();
            while (digits > 0 && s.at(digits - 1).isDigit())
                --digits;
            return std::pair{s.left(digits), s.mid(digits).toULongLong()};
        };
        return split(a) < split(b);
    };
    std::sort(names.begin(), names.end(), natural);
    return names;
}

} // namespace PortNames
