/*
 * Proxies the Fusion style so that check and radio indicators, scroll bar extents and the parts of
 * spin boxes, combo boxes and scroll bars grow with a widget's font. apply records the widget's
 * pixel size at that moment as its designed size and gives the widget the one shared style. factor
 * later divides the current pixel size by the designed one, for example 24 / 16 = 1.5. For scaled
 * calls, Fusion receives a copy of the option whose font metrics are made for the screen's DPI
 * times that factor. A factor of 1, or no recorded pixel size, leaves the call to Fusion
 * unchanged.
 */
#include "ui/ScalingStyle.h"

#include <QApplication>
#include <QPaintDevice>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <cmath>

namespace {

constexpr const char* kDesignedPixelSize = "designedPixelSize";

int scaled(int value, double factor)
{
    // lround rounds halves away from zero, so 10 × 1.25 gives 13.
    return int(std::lround(value * factor));
}

bool isScaledControl(QStyle::ComplexControl control)
{
    return control == QStyle::CC_SpinBox || control == QStyle::CC_ComboBox ||
           control == QStyle::CC_ScrollBar;
}

// A paint device that only has a resolution: font metrics made for it carry that DPI.
class DpiDevice : public QPaintDevice
{
public:
    explicit DpiDevice(int dpi) : m_dpi(dpi) {}
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    // The device reports only resolution; every other metric is 0, and a null paint engine means
    // nothing can be painted on it.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    int m_dpi;
};

// The widget's font at its screen's resolution times factor.
QFontMetrics metricsAt(const QWidget* widget, double factor)
{
    // For example, a logical DPI of 96 and a factor of 1.5 give 144 DPI, which is never less than
    // 1.
    const DpiDevice device(qMax(1, int(std::lround(widget->logicalDpiY() * factor))));
    return QFontMetrics(widget->font(), &device);
}

// Calls `call` with a copy of option, of the same kind, whose font metrics are `metrics`.
template <typename Call>
auto withMetrics(const QStyleOption* option, const QFontMetrics& metrics, Call call)
{
    // The copy is taken by value and lives only for the duration of the call, so the caller's
    // option is never changed.
    auto give = [&](auto copy) {
        copy.fontMetrics = metrics;
        return call(&copy);
    };
    // The specific kinds are tried before QStyleOptionComplex because they are complex options
    // too, and copying them as the base would drop their own fields.
    if (const auto* o = qstyleoption_cast<const QStyleOptionSpinBox*>(option))
        return give(*o);
    if (const auto* o = qstyleoption_cast<const QStyleOptionComboBox*>(option))
        return give(*o);
    if (const auto* o = qstyleoption_cast<const QStyleOptionSlider*>(option))
        return give(*o);
    if (const auto* o = qstyleoption_cast<const QStyleOptionButton*>(option))
        return give(*o);
    // Any other kind: its common part only (a copy names its own kind, so no style reads it as
    // more than it is).
    if (const auto* o = qstyleoption_cast<const QStyleOptionComplex*>(option))
        return give(*o);
    return give(QStyleOption(*option));
}

} // namespace

ScalingStyle::ScalingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void ScalingStyle::apply(QWidget* widget)
{
    // One style serves the whole process. It is created on the first apply and owned by the
    // application, so it is deleted along with it.
    static ScalingStyle* const style = [] {
        auto* s = new ScalingStyle;
        s->setParent(qApp);
        return s;
    }();
    // Call this after the designed font is set. A font sized in points has pixelSize -1, so factor
    // stays 1 for it.
    widget->setProperty(kDesignedPixelSize, widget->font().pixelSize());
    widget->setStyle(style);
}

double ScalingStyle::factor(const QWidget* widget)
{
    if (!widget)
        return 1;
    // If apply was never called, the property reads as 0 and the factor is 1.
    const int designed = widget->property(kDesignedPixelSize).toInt();
    const int now = widget->font().pixelSize();
    if (designed <= 0 || now <= 0)
        return 1;
    return double(now) / designed;
}

int ScalingStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                              const QWidget* widget) const
{
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_CheckBoxLabelSpacing:
    case PM_RadioButtonLabelSpacing:
    case PM_ScrollBarExtent:
    case PM_ScrollBarSliderMin:
        break;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    const double f = factor(widget);
    if (f == 1)
        return QProxyStyle::pixelMetric(metric, option, widget);
    // The option may be one this style made for the base; the metric is taken at the screen's
    // own resolution first, so that it is scaled once.
    if (!option)
        return scaled(QProxyStyle::pixelMetric(metric, nullptr, widget), f);
    // For example, a base scroll bar extent of 16 at a factor of 1.5 becomes 24. The option's
    // metrics are reset to the screen's own DPI first, so any earlier scaling is not applied
    // twice.
    return scaled(withMetrics(option, metricsAt(widget, 1),
                              [&](const QStyleOption* o) {
                                  return QProxyStyle::pixelMetric(metric, o, widget);
                              }),
                  f);
}

QRect ScalingStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                   SubControl subControl, const QWidget* widget) const
{
    const double f = factor(widget);
    if (f == 1 || !option || !isScaledControl(control))
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    // Here the scaling comes only through the metrics at factor f DPI; the rectangle Fusion
    // returns is used as it is.
    return withMetrics(option, metricsAt(widget, f), [&](const QStyleOption* o) {
        return QProxyStyle::subControlRect(control, static_cast<const QStyleOptionComplex*>(o),
                                           subControl, widget);
    });
}

void ScalingStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const
{
    const double f = factor(widget);
    // These are the same conditions as in subControlRect, so the parts are painted where hit
    // testing finds them.
    if (f == 1 || !option || !isScaledControl(control)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    withMetrics(option, metricsAt(widget, f), [&](const QStyleOption* o) {
        QProxyStyle::drawComplexControl(control, static_cast<const QStyleOptionComplex*>(o),
                                        painter, widget);
    });
}
