#pragma once

#include "common/Result.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The number conventions every display text and settings value follows: a point as the
// decimal separator, fixed decimals rounded half away from zero after taking the value to
// 18 significant digits, real-to-integer conversion half to even, and strict whole-number
// parsing.
namespace NumberFormat {

// "%0.<decimals>f": the value taken to 18 significant digits, then rounded at the wanted
// decimal place with an exact half going away from zero (1726.5 -> "1727", 0.125 -> "0.13").
// A result that rounds to zero is written without a minus sign. decimals: 0 to 18.
QString fixed(double value, int decimals);

// Nearest integer, an exact half to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Values beyond the 64-bit range saturate; NaN gives 0.
qint64 roundHalfEven(double value);

// factor x value rounded to the nearest integer, an exact half to the even neighbour, with the
// factor taken as the two-decimal number its editor shows (1.10, not the binary double nearest
// to it): the product is formed in hundredths, so 1.10 x 55 = 60.50 gives 60 and 1.14 x 75 =
// 85.50 gives 86. Saturates at the 32-bit range.
qint32 multiplyTwoDecimalsHalfEven(double factor, qint32 value);

// Decimal whole number: an optional sign and the digits 0-9, nothing else (no blanks, no
// empty text), within the signed 32-bit range. A failure's message names the text; the
// try- form is for a caller that words its own.
Result<qint32> parseWholeNumber(const QString& text);
std::optional<qint32> tryParseWholeNumber(const QString& text);

// Decimal number with a point: blanks around it are allowed, then an optional sign, digits
// with an optional fraction, an optional exponent. No group separators, no inf or nan.
// A failure's message names the text.
Result<double> parseDecimal(const QString& text);
std::optional<double> tryParseDecimal(const QString& text);

// Makes the process write and read numbers with a point whatever its locale: the C library's
// numeric locale (which the application object takes from LANG, LC_ALL or LC_NUMERIC) back to
// "C", and Qt's default locale to the C locale. Dates and times keep the user's locale, which
// their formatters ask for by name (QLocale::system()). Called right after the application
// object is built, before anything formats a number.
void usePointAsDecimalSeparator();

} // namespace NumberFormat
