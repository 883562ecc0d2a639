#include "display/readouts/ConsumptionText.h"

#include "common/NumberFormat.h"

namespace {

constexpr double kOffScale = 100; // l/100 km

} // namespace

QString ConsumptionText::of(double litresPer100Km)
{
    // Values of 100 and above, such as 100 or 250, give ">>>"; 8.4 gives "8.4".
    return litresPer100Km >= kOffScale ? offScale() : NumberFormat::fixed(litresPer100Km, 1);
}

QString ConsumptionText::offScale()
{
    return QStringLiteral(">>>");
}
