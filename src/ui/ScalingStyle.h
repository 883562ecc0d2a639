#pragma once

#include <QProxyStyle>

// The style of the controls whose parts a style draws at a fixed size — check and radio
// indicators, spin boxes and combo boxes with their buttons and arrows, scroll bars. The
// layout scales fonts with everything else; this style grows and shrinks those parts with the
// widget's font, so they keep their proportions at any window size.
//
// It does so the way Qt's own styles follow a screen's resolution: the base style (Fusion,
// whatever the desktop's style, so that the parts do grow) sizes its buttons and arrows from
// the DPI of the font metrics in the style option, and this style hands it options whose DPI
// is the screen's times the widget's scale factor. Metrics asked without such an option are
// scaled by the factor directly.
class ScalingStyle : public QProxyStyle
{
    Q_OBJECT

public:
    // Gives the widget this style; its current font size counts as the designed one.
    static void apply(QWidget* widget);
    // The widget's font size over its designed one; 1 for a widget without this style.
    static double factor(const QWidget* widget);

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl subControl, const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;

private:
    ScalingStyle();
};
