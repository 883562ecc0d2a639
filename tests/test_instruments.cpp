// The painted instruments: clamping and signals, the colour, band and tick rules, pixel checks of
// what each one shows, a stale-face check, and comparisons with reference renders.
//
// The reference renders leave all text out (numbers off, no caption), so that they do not
// depend on the fonts of the machine. TACHORA_UPDATE_REFERENCES=1 rewrites them in the source
// tree; look at them before committing.
#include "ui/instruments/AngularGauge.h"
#include "ui/instruments/ColorBand.h"
#include "ui/instruments/ColorStop.h"
#include "ui/instruments/LinearGauge.h"
#include "ui/instruments/Scale.h"
#include "ui/instruments/SegmentedBar.h"
#include "ui/instruments/Thermometer.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

// Registers BandSpan with the meta-type system so that QList<BandSpan> can be used as a data
// column.
Q_DECLARE_METATYPE(BandSpan)

namespace {

// Used to turn degrees into radians when the needle and band probes place their sample points.
constexpr double kPi = 3.14159265358979323846;

// These colours are given as ARGB with full alpha. They serve as the expected colours for bands,
// stops and hues.
const QColor kLime = QColor::fromRgba(0xFF00FF00);
const QColor kOrange = QColor::fromRgba(0xFFFFA500);
const QColor kRed = QColor::fromRgba(0xFFFF0000);
const QColor kDarkOrange = QColor::fromRgba(0xFFFF8C00);
const QColor kForestGreen = QColor::fromRgba(0xFF228B22);
const QColor kGreen = QColor::fromRgba(0xFF008000);

// Each stop's fraction is where its colour ends. With a blend of 0.1, the change from lime to
// orange spans about 0.2 to 0.3, and the change from orange to red spans about 0.85 to 0.95, as
// the stop tests check.
const QList<ColorStop> kConsumptionStops{
    {0.25, kLime, false}, {0.9, kOrange, false}, {1.0, kRed, false}};
// Two stops share 0.1. Red ends there, and dark orange, flagged true, follows with no blend. The
// stop tests then show dark orange at 0.15 and forest green from 0.25 to the top.
const QList<ColorStop> kFuelStops{
    {0.1, kRed, false}, {0.1, kDarkOrange, true}, {0.97, kForestGreen, false}};

// The scale is read and written as a whole value, so one flag is changed on a copy and the copy is
// set back.
template <typename Instrument> void showNumbers(Instrument& instrument, bool visible)
{
    Scale scale = instrument.scale();
    scale.numbersVisible = visible;
    instrument.setScale(scale);
}

// The instruments as the window sets them up, text left out for the references.
std::unique_ptr<InstrumentWidget> make(const QString& kind, bool withText = true)
{
    // The dial is the only instrument with a caption. Clearing it here is what keeps text out of
    // the reference renders.
    if (kind == QLatin1String("dial")) {
        auto dial = std::make_unique<AngularGauge>();
        showNumbers(*dial, withText);
        if (!withText)
            dial->setCaption(QString());
        return dial;
    }
    if (kind == QLatin1String("thermometer")) {
        auto thermometer = std::make_unique<Thermometer>();
        showNumbers(*thermometer, withText);
        return thermometer;
    }
    if (kind == QLatin1String("bar"))
        return std::make_unique<SegmentedBar>();
    // The tank is a segmented bar given the fuel stops. The plain bar keeps its own default stops.
    if (kind == QLatin1String("tank")) {
        auto bar = std::make_unique<SegmentedBar>();
        bar->setColorStops(kFuelStops);
        return bar;
    }
    if (kind == QLatin1String("linear")) {
        auto gauge = std::make_unique<LinearGauge>();
        showNumbers(*gauge, withText);
        return gauge;
    }
    // An unknown kind aborts the run, so a misspelt data row can never return a null instrument.
    qFatal("unknown instrument kind %s", qPrintable(kind));
}

QSize designedSize(const QString& kind)
{
    if (kind == QLatin1String("dial"))
        return AngularGauge::kDesignedSize;
    if (kind == QLatin1String("thermometer"))
        return Thermometer::kDesignedSize;
    if (kind == QLatin1String("linear"))
        return LinearGauge::kDesignedSize;
    // bar and tank both fall through to the segmented bar's designed size.
    return SegmentedBar::kDesignedSize;
}

// Resizes before grabbing, so every image has the size the checks index into. Converting to RGB32
// drops alpha, so pixels compare directly with loaded references.
QImage shot(QWidget& widget, const QSize& size)
{
    widget.resize(size);
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage shot(QWidget& widget)
{
    return shot(widget, widget.size());
}

bool isBlack(QRgb pixel)
{
    // Anything under 12 in every channel counts as black, which allows for the dark shading of
    // unlit blocks.
    return qRed(pixel) < 12 && qGreen(pixel) < 12 && qBlue(pixel) < 12;
}

// The orange-red of the needle and the pointer, lit or shaded, and nothing else on the faces.
bool isNeedle(QRgb pixel)
{
    // The needle needs strong red, weak green and blue, and red well above green. The
    // red-minus-green margin of 80 keeps yellowish and pale pixels out.
    return qRed(pixel) > 170 && qGreen(pixel) < 150 && qBlue(pixel) < 100 &&
           qRed(pixel) - qGreen(pixel) > 80;
}

bool closeTo(const QColor& actual, const QColor& expected, int tolerance)
{
    // Both colours are converted to RGB first, so HSV results from colour blending compare channel
    // by channel.
    const QColor a = actual.toRgb();
    const QColor e = expected.toRgb();
    return std::abs(a.red() - e.red()) <= tolerance &&
           std::abs(a.green() - e.green()) <= tolerance &&
           std::abs(a.blue() - e.blue()) <= tolerance;
}

// Hue distance in degrees, round the wheel.
int hueDistance(int a, int b)
{
    // Example: hues 350 and 10 give a difference of 340, and min(340, 20) gives 20 degrees.
    const int d = std::abs(a - b) % 360;
    return std::min(d, 360 - d);
}

// The centre rows of the runs of pixels down column x that match.
template <typename Match> QList<double> runsDown(const QImage& image, int x, Match match)
{
    QList<double> centres;
    int start = -1;
    // The loop runs one row past the bottom, where hit is forced to false. A run that touches the
    // last row is therefore still closed and recorded.
    for (int y = 0; y <= image.height(); ++y) {
        const bool hit = y < image.height() && match(image.pixel(x, y));
        if (hit && start < 0)
            start = y;
        if (!hit && start >= 0) {
            // The centre of a run from row 10 to row 13 is (10 + 13) / 2 = 11.5.
            centres.append((start + y - 1) / 2.0);
            start = -1;
        }
    }
    return centres;
}

// The topmost row in which two renders differ within columns [left, right), or -1.
int topmostDifference(const QImage& a, const QImage& b, int left, int right)
{
    // Scans top-down and returns on the first mismatch. Both images must be at least as tall as a
    // and as wide as right.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = left; x < right; ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                return y;
        }
    }
    return -1;
}

} // namespace

class TestInstruments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valueIsClampedToTheScaleAndReadBackClamped_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("set");
        QTest::addColumn<double>("expected");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        // Rows cover each instrument kind. NaN stores the minimum, and each infinity stores the
        // matching end of the scale.
        QTest::newRow("engine speed above the scale")
            << "dial" << 0.0 << 7000.0 << 8000.0 << 7000.0;
        QTest::newRow("engine speed below the scale") << "dial" << 0.0 << 7000.0 << -1.0 << 0.0;
        QTest::newRow("engine speed inside") << "dial" << 0.0 << 7000.0 << 3456.5 << 3456.5;
        QTest::newRow("tank above full") << "tank" << 0.0 << 100.0 << 130.0 << 100.0;
        QTest::newRow("tank below empty") << "tank" << 0.0 << 100.0 << -5.0 << 0.0;
        QTest::newRow("consumption at the top") << "bar" << 0.0 << 100.0 << 100.0 << 100.0;
        QTest::newRow("voltage below 10 V") << "linear" << 10.0 << 15.0 << 9.0 << 10.0;
        QTest::newRow("voltage above 15 V") << "linear" << 10.0 << 15.0 << 15.5 << 15.0;
        QTest::newRow("voltage inside") << "linear" << 10.0 << 15.0 << 12.6 << 12.6;
        QTest::newRow("air flow above 50 g/s") << "linear" << 0.0 << 50.0 << 75.0 << 50.0;
        QTest::newRow("coolant below 0") << "thermometer" << 0.0 << 120.0 << -40.0 << 0.0;
        QTest::newRow("coolant above 120") << "thermometer" << 0.0 << 120.0 << 130.0 << 120.0;
        QTest::newRow("NaN stores the minimum") << "linear" << 10.0 << 15.0 << nan << 10.0;
        QTest::newRow("infinity stores the maximum") << "bar" << 0.0 << 100.0 << inf << 100.0;
        QTest::newRow("minus infinity the minimum") << "dial" << 0.0 << 7000.0 << -inf << 0.0;
    }
    void valueIsClampedToTheScaleAndReadBackClamped()
    {
        QFETCH(QString, kind);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, set);
        QFETCH(double, expected);
        const auto instrument = make(kind);
        // The range is set before the value, so the value is clamped against the row's own bounds.
        instrument->setRange(minimum, maximum);
        instrument->setValue(set);
        QCOMPARE(instrument->value(), expected);
    }

    void aNewRangeReclampsTheValueAndKeepsItsBoundsInOrder()
    {
        LinearGauge gauge; // starts at 0 on 0..100
        QSignalSpy values(&gauge, &InstrumentWidget::valueChanged);
        QSignalSpy ranges(&gauge, &InstrumentWidget::rangeChanged);

        // The reversed bounds are swapped. The value 0 moves up to the new minimum of 10, so one
        // valueChanged and one rangeChanged fire.
        gauge.setRange(15, 10); // the voltage gauge, given the wrong way round
        QCOMPARE(gauge.minimum(), 10.0);
        QCOMPARE(gauge.maximum(), 15.0);
        QCOMPARE(gauge.value(), 10.0);
        QCOMPARE(values.count(), 1);
        QCOMPARE(ranges.count(), 1);

        // Non-finite bounds are rejected and leave 10..15 untouched. The range count of 2 after
        // the next step shows these two calls emitted nothing.
        gauge.setRange(std::numeric_limits<double>::quiet_NaN(), 20);
        gauge.setRange(10, std::numeric_limits<double>::infinity());
        QCOMPARE(gauge.minimum(), 10.0);
        QCOMPARE(gauge.maximum(), 15.0);

        gauge.setMaximum(5); // below the minimum: the range collapses onto it
        QCOMPARE(gauge.minimum(), 5.0);
        QCOMPARE(gauge.maximum(), 5.0);
        QCOMPARE(gauge.value(), 5.0);
        // The collapse onto 5 is only the second range change.
        QCOMPARE(ranges.count(), 2);
    }

    void settersSignalOnlyOnARealChange()
    {
        AngularGauge dial;
        QSignalSpy values(&dial, &InstrumentWidget::valueChanged);
        QSignalSpy captions(&dial, &AngularGauge::captionChanged);
        QSignalSpy looks(&dial, &InstrumentWidget::appearanceChanged);

        dial.setValue(8000);
        dial.setValue(9000); // clamps to the same 7000
        dial.setValue(7000);
        // 8000 clamps to 7000 and emits once. The next two calls clamp to the same 7000 and emit
        // nothing.
        QCOMPARE(values.count(), 1);
        QCOMPARE(values.at(0).at(0).toDouble(), 7000.0);

        dial.setCaption(QStringLiteral("0")); // the initial caption
        QCOMPARE(captions.count(), 0);
        dial.setCaption(QStringLiteral("8000"));
        dial.setCaption(QStringLiteral("8000"));
        // Setting the same caption twice gives a single captionChanged.
        QCOMPARE(captions.count(), 1);

        // Setting back an equal scale, an equal needle colour or the current range is not an
        // appearance change.
        dial.setScale(dial.scale());
        dial.setNeedleColor(dial.needleColor());
        dial.setRange(0, 7000);
        QCOMPARE(looks.count(), 0);
        Scale red = dial.scale();
        red.bands = {{kRed, 1.0}};
        dial.setScale(red);
        dial.setNeedleColor(Qt::white);
        // A new band list and a new needle colour each count as one appearance change.
        QCOMPARE(looks.count(), 2);
    }

    void dialCaptionIsIndependentOfTheValue()
    {
        AngularGauge dial;
        showNumbers(dial, false);
        dial.resize(AngularGauge::kDesignedSize);
        dial.setValue(8000);
        dial.setCaption(QStringLiteral("8000"));
        // The value is clamped, but the caption keeps the text it was given.
        QCOMPARE(dial.value(), 7000.0);
        QCOMPARE(dial.caption(), QStringLiteral("8000"));
        const QImage over = shot(dial);

        dial.setValue(7000);
        // The images at 7000 and at 8000 match because the clamped value is the same.
        QCOMPARE(shot(dial), over); // the needle stands at 7000 either way
        dial.setValue(1234);
        QCOMPARE(dial.caption(), QStringLiteral("8000"));

        // The caption is drawn, centred under the hub and nowhere else.
        dial.setValue(7000);
        // Shooting once with the caption and once without isolates the caption's pixels.
        dial.setCaption(QString());
        const QImage bare = shot(dial);
        // The dial's centre sits at half its width. Every caption pixel must lie more than 1.45
        // radii below the top, which is under the hub.
        const double radius = dial.width() / 2.0;
        int left = dial.width(), right = -1, differing = 0;
        for (int y = 0; y < bare.height(); ++y) {
            for (int x = 0; x < bare.width(); ++x) {
                if (bare.pixel(x, y) == over.pixel(x, y))
                    continue;
                ++differing;
                QVERIFY2(y > radius * 1.45,
                         qPrintable(QStringLiteral("caption pixel at %1,%2").arg(x).arg(y)));
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        // More than 100 differing pixels shows the caption was really painted.
        QVERIFY(differing > 100);
        // The midpoint of the differing columns must be within 2 px of the centre, so the caption
        // is centred horizontally.
        QVERIFY(std::abs((left + right) / 2.0 - radius) <= 2);
    }

    void scaleLabelsShowEveryTickWithTheFewestDecimals_data()
    {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("expected");
        // Decimals are the fewest that tell the ticks apart. For 0..7000 with 8 ticks the step is
        // 1000, so none are needed. For 0..1 with 6 ticks the step is 0.2, so one is needed.
        QTest::newRow("engine speed")
            << 0.0 << 7000.0 << 8
            << QStringList{"0", "1000", "2000", "3000", "4000", "5000", "6000", "7000"};
        QTest::newRow("voltage") << 10.0 << 15.0 << 6
                                 << QStringList{"10", "11", "12", "13", "14", "15"};
        QTest::newRow("fuel flow")
            << 0.0 << 10.0 << 6 << QStringList{"0", "2", "4", "6", "8", "10"};
        QTest::newRow("tenths") << 0.0 << 1.0 << 6
                                << QStringList{"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"};
        // 0.1 * 3 is 0.30000000000000004 in binary.
        QTest::newRow("binary noise") << 0.0 << 0.3 << 4 << QStringList{"0.0", "0.1", "0.2", "0.3"};
        // The middle tick computes to about zero and must print as 0.0, never as -0.0.
        QTest::newRow("no minus zero") << -0.3 << 0.3 << 3 << QStringList{"-0.3", "0.0", "0.3"};
        // Steps of one third never come out exact, so three decimals is where the labels stop.
        QTest::newRow("thirds stop at three decimals")
            << 0.0 << 1.0 << 4 << QStringList{"0.000", "0.333", "0.667", "1.000"};
        // A single tick shows the minimum only, and zero ticks give an empty list.
        QTest::newRow("one tick") << 5.0 << 9.0 << 1 << QStringList{"5"};
        QTest::newRow("none") << 0.0 << 1.0 << 0 << QStringList{};
    }
    void scaleLabelsShowEveryTickWithTheFewestDecimals()
    {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(int, count);
        QFETCH(QStringList, expected);
        QCOMPARE(Scale::labels(minimum, maximum, count), expected);
    }

    void ticksDivideTheScaleEvenlyAndMajorsComeLast_data()
    {
        QTest::addColumn<int>("majorTickCount");
        QTest::addColumn<int>("minorTickCount");
        QTest::addColumn<QList<double>>("majors");
        QTest::addColumn<QList<double>>("minors");
        // Five majors split 0..1 into four gaps of 0.25. Two minors split each gap into thirds,
        // giving the twelfths that are not majors.
        QTest::newRow("coolant: two minors between five majors")
            << 5 << 2 << QList<double>{0, 0.25, 0.5, 0.75, 1}
            << QList<double>{1 / 12.0, 2 / 12.0, 4 / 12.0,  5 / 12.0,
                             7 / 12.0, 8 / 12.0, 10 / 12.0, 11 / 12.0};
        // Counts below two still mark both ends. One minor in the single gap sits at 0.5.
        QTest::newRow("fewer than two majors still mark both ends")
            << 1 << 1 << QList<double>{0, 1} << QList<double>{0.5};
        // A negative minor count yields no minors at all.
        QTest::newRow("no minors below zero")
            << 3 << -1 << QList<double>{0, 0.5, 1} << QList<double>{};
    }
    void ticksDivideTheScaleEvenlyAndMajorsComeLast()
    {
        QFETCH(int, majorTickCount);
        QFETCH(int, minorTickCount);
        QFETCH(QList<double>, majors);
        QFETCH(QList<double>, minors);
        Scale scale;
        scale.majorTickCount = majorTickCount;
        scale.minorTickCount = minorTickCount;
        // The majors and minors get distinct styles so the callback can sort ticks by comparing
        // each style with majorTicks.
        scale.majorTicks = {kRed, 0.3, 0.01};
        scale.minorTicks = {kLime, 0.2, 0.005};
        QList<double> seenMajors;
        QList<double> seenMinors;
        bool minorOverMajor = false; // the majors are painted over the minors
        scale.forEachTick([&](double fraction, const TickStyle& style) {
            if (style == scale.majorTicks) {
                seenMajors.append(fraction);
                return;
            }
            // Once any major has been seen, any later minor flags the wrong painting order.
            minorOverMajor = minorOverMajor || !seenMajors.isEmpty();
            seenMinors.append(fraction);
        });
        QVERIFY(!minorOverMajor);
        // qFuzzyCompare is relative and fails near zero. Adding 1 to both sides lets fractions
        // such as 0 and 1/12 compare sensibly.
        const auto compare = [](const QList<double>& seen, const QList<double>& expected) {
            QCOMPARE(seen.size(), expected.size());
            for (qsizetype i = 0; i < seen.size(); ++i)
                QVERIFY2(qFuzzyCompare(1 + seen[i], 1 + expected[i]),
                         qPrintable(QString::number(seen[i])));
        };
        compare(seenMajors, majors);
        compare(seenMinors, minors);
    }

    void bandsAreLaidEndToEndAndCutAtTheMaximum_data()
    {
        QTest::addColumn<QList<ColorBand>>("bands");
        QTest::addColumn<QList<BandSpan>>("expected");
        const QColor blue = QColor::fromRgba(0xFF0000FF);
        const QColor spring = QColor::fromRgba(0xFF00FF7F);
        // Bands are laid from 0 in order. Green takes 0.85, and red's 0.3 is cut at 1, leaving it
        // 0.15.
        QTest::newRow("engine speed: red cut at the end")
            << QList<ColorBand>{{kGreen, 0.85}, {kRed, 0.3}}
            << QList<BandSpan>{{0, 0.85, kGreen}, {0.85, 1, kRed}};
        QTest::newRow("coolant: three bands fill the scale")
            << QList<ColorBand>{{blue, 0.5}, {spring, 0.27}, {kRed, 0.23}}
            << QList<BandSpan>{{0, 0.5, blue}, {0.5, 0.77, spring}, {0.77, 1, kRed}};
        // The first band already runs past 1, so it is cut to 1 and the red band gets no span at
        // all.
        QTest::newRow("a long first band leaves no room")
            << QList<ColorBand>{{blue, 1.2}, {kRed, 0.3}} << QList<BandSpan>{{0, 1, blue}};
        // Zero and negative widths add no span, so red starts at 0.
        QTest::newRow("empty and negative bands take no room")
            << QList<ColorBand>{{blue, 0}, {spring, -0.2}, {kRed, 0.5}}
            << QList<BandSpan>{{0, 0.5, kRed}};
        // Bands that sum to less than 1 leave the rest of the scale with no span.
        QTest::newRow("short bands leave the rest bare")
            << QList<ColorBand>{{blue, 0.3}} << QList<BandSpan>{{0, 0.3, blue}};
        QTest::newRow("no bands") << QList<ColorBand>{} << QList<BandSpan>{};
    }
    void bandsAreLaidEndToEndAndCutAtTheMaximum()
    {
        QFETCH(QList<ColorBand>, bands);
        QFETCH(QList<BandSpan>, expected);
        const QList<BandSpan> spans = layOutBands(bands);
        QCOMPARE(spans.size(), expected.size());
        for (qsizetype i = 0; i < spans.size(); ++i) {
            // from is compared exactly. to is compared fuzzily, because sums such as 0.5 + 0.27
            // are not exact in binary.
            QCOMPARE(spans[i].from, expected[i].from);
            QVERIFY(qFuzzyCompare(spans[i].to, expected[i].to));
            QCOMPARE(spans[i].color, expected[i].color);
        }
    }

    void colourStopsHoldTheirColourOverTheirStretch_data()
    {
        QTest::addColumn<QList<ColorStop>>("stops");
        QTest::addColumn<double>("blend");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QColor>("expected");
        // Wraps newRow so each row fits on one line with its stops, blend width, fraction and
        // expected colour.
        const auto row = [](const char* name, const QList<ColorStop>& stops, double blend,
                            double fraction, const QColor& expected) {
            QTest::newRow(name) << stops << blend << fraction << expected;
        };
        const QList<ColorStop>& c = kConsumptionStops;
        const QList<ColorStop>& f = kFuelStops;
        row("consumption: lime at the bottom", c, 0.1, 0, kLime);
        row("consumption: lime up to the blend", c, 0.1, 0.2, kLime);
        row("consumption: orange after it", c, 0.1, 0.3, kOrange);
        row("consumption: orange to 0.85", c, 0.1, 0.85, kOrange);
        row("consumption: red from 0.95", c, 0.1, 0.95, kRed);
        row("consumption: red at the top", c, 0.1, 1, kRed);
        row("consumption without blend: lime to 0.25", c, 0, 0.25, kLime);
        // With a blend width of 0, the colour changes just past the stop at 0.25, so 0.2501 is
        // already orange.
        row("consumption without blend: orange past it", c, 0, 0.2501, kOrange);
        row("tank: red at the bottom", f, 0.1, 0, kRed);
        row("tank: red up to 0.1", f, 0.1, 0.1, kRed);
        // The sharp flag on dark orange means no blend at 0.1, even with a blend width of 0.1.
        row("tank: dark orange sharply past 0.1", f, 0.1, 0.1001, kDarkOrange);
        row("tank: dark orange holds", f, 0.1, 0.15, kDarkOrange);
        row("tank: green from 0.25", f, 0.1, 0.25, kForestGreen);
        row("tank: green at half", f, 0.1, 0.5, kForestGreen);
        row("tank: the last colour goes on to the top", f, 0.1, 1, kForestGreen);
        // Fractions below the scale take the first stop's colour.
        row("below the scale takes the first colour", c, 0.1, -0.5, kLime);
        row("one stop colours everything", QList<ColorStop>{{0.5, kRed, false}}, 0.1, 0.9, kRed);
    }
    void colourStopsHoldTheirColourOverTheirStretch()
    {
        QFETCH(QList<ColorStop>, stops);
        QFETCH(double, blend);
        QFETCH(double, fraction);
        QFETCH(QColor, expected);
        const QColor actual = colorAtFraction(stops, fraction, blend);
        // A tolerance of 1 per channel allows for rounding in colour conversion.
        QVERIFY2(closeTo(actual, expected, 1), qPrintable(actual.name()));
    }

    void colourStopsBlendRoundTheColourWheel()
    {
        // From lime to orange through yellow: the hue falls steadily and the colour stays as
        // bright and saturated as its ends, never muddy as a straight RGB mix would be.
        int previousHue = 121;
        for (int i = 0; i <= 20; ++i) {
            // Samples from 0.2 to 0.3 in steps of 0.005: 21 points across the lime-to-orange
            // blend.
            const double fraction = 0.2 + i * 0.005;
            const QColor color = colorAtFraction(kConsumptionStops, fraction, 0.1).toHsv();
            // The hue must never rise from one sample to the next, and saturation and value stay
            // above 0.95 throughout.
            QVERIFY2(color.hsvHue() <= previousHue, qPrintable(QString::number(fraction)));
            QVERIFY(color.saturationF() > 0.95f);
            QVERIFY(color.valueF() > 0.95f);
            previousHue = color.hsvHue();
        }
        // The last sample, at 0.3, must already have orange's hue.
        QCOMPARE(previousHue, kOrange.hsvHue());
        // With no stops the result is an invalid colour.
        QVERIFY(!colorAtFraction({}, 0.5, 0.1).isValid());
    }

    void rendersLikeItsReference_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("value");
        // Each data tag is also the name of its reference PNG.
        QTest::newRow("dial-2500") << "dial" << 0.0 << 7000.0 << 2500.0;
        QTest::newRow("thermometer-85") << "thermometer" << 0.0 << 120.0 << 85.0;
        QTest::newRow("bar-consumption-60") << "bar" << 0.0 << 100.0 << 60.0;
        QTest::newRow("bar-tank-35") << "tank" << 0.0 << 100.0 << 35.0;
        QTest::newRow("linear-voltage-12.6") << "linear" << 10.0 << 15.0 << 12.6;
    }
    void rendersLikeItsReference()
    {
        QFETCH(QString, kind);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, value);
        const auto instrument = make(kind, false);
        instrument->setRange(minimum, maximum);
        instrument->setValue(value);
        const QImage actual = shot(*instrument, designedSize(kind));

        const QString name = QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png");
        // An empty result from QFINDTESTDATA means the data directory was not found, and the test
        // fails here.
        const QString directory = QFINDTESTDATA("data/instruments");
        QVERIFY2(!directory.isEmpty(), "tests/data/instruments not found");
        const QString path = QDir(directory).filePath(name);
        // In writing mode the render is saved over the reference and the test is skipped instead
        // of compared.
        if (qEnvironmentVariableIntValue("TACHORA_UPDATE_REFERENCES") == 1) {
            QVERIFY(actual.save(path));
            QSKIP(qPrintable(QStringLiteral("reference written: ") + path));
        }
        QImage expected(path);
        QVERIFY2(
            !expected.isNull(),
            qPrintable(path + QStringLiteral(" missing: run with TACHORA_UPDATE_REFERENCES=1")));
        // A loaded PNG may come back in another format. Converting it to RGB32 makes its pixels
        // comparable with the grab.
        expected = expected.convertToFormat(QImage::Format_RGB32);
        QCOMPARE(actual.size(), expected.size());

        // Antialiasing may differ in the last bits between builds; a broken painter changes
        // whole shapes.
        constexpr int kChannelTolerance = 24;
        // At most 0.5 % of pixels may exceed the channel tolerance. On a 200 by 200 image that is
        // 200 pixels.
        constexpr double kMaxDifferingShare = 0.005;
        int differing = 0;
        for (int y = 0; y < actual.height(); ++y) {
            for (int x = 0; x < actual.width(); ++x) {
                const QRgb a = actual.pixel(x, y);
                const QRgb e = expected.pixel(x, y);
                if (std::abs(qRed(a) - qRed(e)) > kChannelTolerance ||
                    std::abs(qGreen(a) - qGreen(e)) > kChannelTolerance ||
                    std::abs(qBlue(a) - qBlue(e)) > kChannelTolerance)
                    ++differing;
            }
        }
        const double share = double(differing) / (actual.width() * actual.height());
        if (share > kMaxDifferingShare) {
            // The failing render is saved in the temporary directory so it can be compared with
            // the reference by eye.
            const QString saved = QDir::temp().filePath(QStringLiteral("actual-") + name);
            actual.save(saved);
            QFAIL(qPrintable(QStringLiteral("%1 % of the pixels differ; the render is in %2")
                                 .arg(share * 100, 0, 'f', 2)
                                 .arg(saved)));
        }
    }

    void dialNeedlePointsAtItsValueWithTheTailOpposite_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("degrees"); // clockwise from twelve o'clock
        QTest::newRow("0 lower left") << 0.0 << -135.0;
        QTest::newRow("3500 straight up") << 3500.0 << 0.0;
        QTest::newRow("7000 lower right") << 7000.0 << 135.0;
        QTest::newRow("8000 held at 7000") << 8000.0 << 135.0;
        // Each 1000 rpm turns the needle 270 / 7, about 38.6 degrees, on from -135 degrees.
        QTest::newRow("1000 left of nine o'clock") << 1000.0 << -135.0 + 270.0 / 7;
    }
    void dialNeedlePointsAtItsValueWithTheTailOpposite()
    {
        QFETCH(double, value);
        QFETCH(double, degrees);
        AngularGauge dial;
        showNumbers(dial, false);
        dial.setCaption(QString());
        dial.setValue(value);
        const QImage image = shot(dial, AngularGauge::kDesignedSize);
        const double radius = image.width() / 2.0;
        // Turns a fraction of the radius and a clockwise angle from twelve o'clock into a pixel. x
        // grows with the sine, and y falls with the cosine because image rows run downward.
        const auto at = [&](double fraction, double angle) {
            const double a = angle * kPi / 180;
            return image.pixel(int(radius + fraction * radius * std::sin(a)),
                               int(radius - fraction * radius * std::cos(a)));
        };
        // The needle is probed at 0.55 radius along its angle, and its tail at 0.3 radius on the
        // opposite side.
        QVERIFY(isNeedle(at(0.55, degrees)));
        QVERIFY(isNeedle(at(0.3, degrees + 180)));
        // Points more than 20 degrees from the needle must not show needle colour.
        for (const double elsewhere : {-135.0, -67.5, 0.0, 67.5, 135.0}) {
            if (std::abs(elsewhere - degrees) > 20)
                QVERIFY2(!isNeedle(at(0.55, elsewhere)), qPrintable(QString::number(elsewhere)));
        }
    }

    void dialBandsColourTheirStretchOfTheScale()
    {
        AngularGauge dial;
        showNumbers(dial, false);
        const QImage image = shot(dial, AngularGauge::kDesignedSize);
        const double radius = image.width() / 2.0;
        const double bandRadius = (0.9 + 0.01 + 0.025) * radius;
        const auto atRpm = [&](double rpm) {
            // Maps rpm to the same clockwise angle the needle uses: 0 rpm at -135 degrees and 7000
            // rpm at 135 degrees.
            const double a = (-135 + 270 * rpm / 7000) * kPi / 180;
            return QColor(image.pixel(int(radius + bandRadius * std::sin(a)),
                                      int(radius - bandRadius * std::cos(a))));
        };
        // The green-to-red boundary falls between 5800 and 6100 rpm, and the samples keep clear of
        // it on either side.
        for (const double rpm : {100.0, 3000.0, 5800.0})
            QVERIFY2(closeTo(atRpm(rpm), kGreen, 8), qPrintable(QString::number(rpm)));
        for (const double rpm : {6100.0, 6900.0})
            QVERIFY2(closeTo(atRpm(rpm), kRed, 8), qPrintable(QString::number(rpm)));
        // -300 rpm lies before the scale's start angle, in the gap that must show the card colour
        // exactly.
        QVERIFY(closeTo(atRpm(-300), QColor::fromRgba(AngularGauge::kCardColor), 0)); // the gap
    }

    void barLightsBlocksFromTheBottomUpToTheValue_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("litBelow");  // every block centred below this share is lit
        QTest::addColumn<double>("darkAbove"); // every block centred above this share is dark
        QTest::newRow("empty") << 0.0 << 0.0 << 0.0;
        // 1 % of the bar still lights the lowest block, so blocks centred below 3 % are lit.
        QTest::newRow("1 % still lights the lowest block") << 1.0 << 0.03 << 0.05;
        QTest::newRow("half") << 50.0 << 0.5 << 0.55;
        QTest::newRow("full") << 100.0 << 1.0 << 1.0;
        QTest::newRow("over full") << 130.0 << 1.0 << 1.0;
    }
    void barLightsBlocksFromTheBottomUpToTheValue()
    {
        QFETCH(double, value);
        QFETCH(double, litBelow);
        QFETCH(double, darkAbove);
        SegmentedBar bar;
        bar.setValue(value);
        const QImage image = shot(bar, SegmentedBar::kDesignedSize);
        // With at least 20 blocks, each block covers at most 5 % of the height, which the lit and
        // dark margins rely on.
        QVERIFY(bar.blockCount() >= 20);
        int lit = 0;
        for (int i = 0; i < bar.blockCount(); ++i) {
            const QRectF block = bar.blockRect(i);
            const QRgb pixel = image.pixel(int(block.center().x()), int(block.center().y()));
            // The share is measured from the bottom: a block centred on the last row has a share
            // near 0, and one on row 0 has 1.
            const double share = 1 - block.center().y() / image.height();
            if (share < litBelow)
                QVERIFY2(!isBlack(pixel), qPrintable(QStringLiteral("block %1").arg(i)));
            if (share > darkAbove)
                QVERIFY2(isBlack(pixel), qPrintable(QStringLiteral("block %1").arg(i)));
            lit += isBlack(pixel) ? 0 : 1;
        }
        // The number of blocks painted lit must equal the bar's own count.
        QCOMPARE(lit, bar.litBlockCount());
    }

    void fullBarsShowTheColoursOfTheirStops_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("height"); // share of the bar's height, from the bottom
        QTest::addColumn<int>("hue");
        QTest::newRow("consumption: lime at the bottom") << "bar" << 0.02 << kLime.hsvHue();
        QTest::newRow("consumption: orange at half") << "bar" << 0.5 << kOrange.hsvHue();
        QTest::newRow("consumption: red at the top") << "bar" << 0.98 << kRed.hsvHue();
        QTest::newRow("tank: red at the bottom") << "tank" << 0.02 << kRed.hsvHue();
        QTest::newRow("tank: dark orange over 10 %") << "tank" << 0.13 << kDarkOrange.hsvHue();
        QTest::newRow("tank: green at half") << "tank" << 0.5 << kForestGreen.hsvHue();
        QTest::newRow("tank: green at the top") << "tank" << 0.98 << kForestGreen.hsvHue();
    }
    void fullBarsShowTheColoursOfTheirStops()
    {
        QFETCH(QString, kind);
        QFETCH(double, height);
        QFETCH(int, hue);
        const auto bar = make(kind);
        bar->setValue(100);
        const QImage image = shot(*bar, SegmentedBar::kDesignedSize);
        // The static_cast holds because make returns a SegmentedBar for both bar and tank.
        const auto* segmented = static_cast<SegmentedBar*>(bar.get());
        // The middle of the block nearest that height, where the metal shading is lightest.
        const double y = image.height() * (1 - height);
        // Starts from block 0 and keeps whichever block centre lies nearest row y.
        QRectF block = segmented->blockRect(0);
        for (int i = 0; i < segmented->blockCount(); ++i) {
            if (std::abs(segmented->blockRect(i).center().y() - y) <
                std::abs(block.center().y() - y))
                block = segmented->blockRect(i);
        }
        const QColor color(image.pixel(int(block.center().x()), int(block.center().y())));
        // Saturation above 150 rules out grey shading, so the hue that is read is meaningful.
        QVERIFY2(color.hsvSaturation() > 150, qPrintable(color.name()));
        QVERIFY2(hueDistance(color.hsvHue(), hue) <= 8, qPrintable(color.name()));
    }

    void thermometerColumnRisesToTheTickOfItsValue()
    {
        Thermometer thermometer;
        const QSize size = Thermometer::kDesignedSize;
        thermometer.setValue(0);
        const QImage empty = shot(thermometer, size);
        // Between the tips of the minor and the major ticks only the major ticks cross.
        const QList<double> majors = runsDown(empty, int(0.63 * size.width()), [](QRgb p) {
            return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
        });
        // Runs are listed top-down, so majors[0] is 120 and majors[3] is 30.
        QCOMPARE(majors.size(), 5); // 0, 30, 60, 90, 120 from the top down: 120 first

        const int tubeSide = size.width() / 2; // the tube stands left of the middle
        QList<int> tops;
        for (const double value : {30.0, 60.0, 90.0, 120.0}) {
            thermometer.setValue(value);
            // The topmost changed row left of the middle is the top of the column.
            const int top = topmostDifference(shot(thermometer, size), empty, 0, tubeSide);
            QVERIFY(top >= 0);
            tops.append(top);
        }
        // Values 30 to 120 pair with majors[3] down to majors[0]. Each column top must be within
        // 1.5 px of its tick.
        for (int i = 0; i < 4; ++i)
            QVERIFY2(std::abs(tops[i] - majors[3 - i]) <= 1.5,
                     qPrintable(
                         QStringLiteral("column top %1, tick %2").arg(tops[i]).arg(majors[3 - i])));

        // -40 clamps to 0 and must paint exactly the empty image.
        thermometer.setValue(-40);
        QCOMPARE(shot(thermometer, size), empty);
    }

    void linearPointerStandsAtTheTickOfItsValue_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("tick"); // major tick from the bottom
        QTest::newRow("9 V pinned at the bottom") << 9.0 << 0;
        QTest::newRow("10 V") << 10.0 << 0;
        QTest::newRow("12 V") << 12.0 << 2;
        QTest::newRow("15 V") << 15.0 << 5;
        QTest::newRow("16 V pinned at the top") << 16.0 << 5;
    }
    void linearPointerStandsAtTheTickOfItsValue()
    {
        QFETCH(double, value);
        QFETCH(int, tick);
        LinearGauge gauge;
        showNumbers(gauge, false);
        // Six majors over 10..15 V put one at each whole volt, so 12 V sits at tick 2.
        gauge.setRange(10, 15);
        gauge.setValue(value);
        const QSize size = LinearGauge::kDesignedSize;
        const QImage image = shot(gauge, size);
        // Past the pointer's tip and the minor ticks, only the major ticks cross.
        const QList<double> majors = runsDown(image, int(0.5 * size.width()), [](QRgb p) {
            return qRed(p) > 180 && qBlue(p) > 180 && qGreen(p) > 150;
        });
        QCOMPARE(majors.size(), 6);
        // Across the arrowhead, clear of the forked tail.
        const QList<double> pointer = runsDown(image, int(0.3 * size.width()), isNeedle);
        // Exactly one needle-coloured run down that column: the pointer.
        QCOMPARE(pointer.size(), 1);
        // majors run top-down, so tick t counted from the bottom is majors[5 - t].
        QVERIFY2(std::abs(pointer[0] - majors[5 - tick]) <= 1.5,
                 qPrintable(
                     QStringLiteral("pointer %1, tick %2").arg(pointer[0]).arg(majors[5 - tick])));
    }

    void numbersAppearOnTheFaceWhenVisible_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("dial") << "dial";
        QTest::newRow("thermometer") << "thermometer";
        QTest::newRow("linear") << "linear";
    }
    void numbersAppearOnTheFaceWhenVisible()
    {
        QFETCH(QString, kind);
        const auto with = make(kind, true);
        const auto without = make(kind, false);
        // The caption is cleared on the numbered dial too, so the numbers are the only difference
        // between the two images.
        if (auto* dial = qobject_cast<AngularGauge*>(with.get()))
            dial->setCaption(QString());
        const QImage a = shot(*with, designedSize(kind));
        const QImage b = shot(*without, designedSize(kind));
        int differing = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x)
                differing += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        }
        // More than 150 differing pixels shows the numbers were painted.
        QVERIFY2(differing > 150, qPrintable(QString::number(differing)));
    }

    // A face kept from before a change would show the old scale: every change must give what a
    // new instrument made with that setting shows.
    void faceFollowsEverySettingAndSizeChange_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("change");
        QTest::newRow("dial bands") << "dial"
                                    << "bands";
        QTest::newRow("dial range") << "dial"
                                    << "range";
        QTest::newRow("dial numbers") << "dial"
                                      << "numbers";
        QTest::newRow("dial hub") << "dial"
                                  << "hub";
        QTest::newRow("dial size") << "dial"
                                   << "size";
        QTest::newRow("thermometer bands") << "thermometer"
                                           << "bands";
        QTest::newRow("thermometer ticks") << "thermometer"
                                           << "ticks";
        QTest::newRow("thermometer column") << "thermometer"
                                            << "column";
        QTest::newRow("bar stops") << "bar"
                                   << "stops";
        QTest::newRow("bar frame") << "bar"
                                   << "frame";
        QTest::newRow("bar size") << "bar"
                                  << "size";
        QTest::newRow("linear background") << "linear"
                                           << "background";
        QTest::newRow("linear range") << "linear"
                                      << "range";
        QTest::newRow("linear ticks") << "linear"
                                      << "ticks";
    }
    void faceFollowsEverySettingAndSizeChange()
    {
        QFETCH(QString, kind);
        QFETCH(QString, change);
        // size is captured by reference, so the size change enlarges both later shots of the two
        // instruments.
        QSize size = designedSize(kind);
        const auto apply = [&](InstrumentWidget& w) {
            if (change == QLatin1String("range"))
                w.setRange(10, 15);
            else if (change == QLatin1String("size"))
                size = designedSize(kind) * 3 / 2;
            else if (change == QLatin1String("background"))
                w.setBackgroundColor(Qt::darkBlue);
            else if (auto* dial = qobject_cast<AngularGauge*>(&w)) {
                // Dial and thermometer changes go through a copy of the scale that is set back at
                // the end. For the hub and column changes, the copy is set back unchanged.
                Scale scale = dial->scale();
                if (change == QLatin1String("bands"))
                    scale.bands = {{Qt::blue, 0.5}};
                else if (change == QLatin1String("numbers"))
                    scale.numbersVisible = false;
                else if (change == QLatin1String("hub"))
                    dial->setHubCapColor(Qt::yellow);
                dial->setScale(scale);
            } else if (auto* thermometer = qobject_cast<Thermometer*>(&w)) {
                Scale scale = thermometer->scale();
                if (change == QLatin1String("bands"))
                    scale.bands = {{Qt::magenta, 1.0}};
                else if (change == QLatin1String("ticks"))
                    scale.majorTicks.length = 0.4; // and the numbers move out with them
                else if (change == QLatin1String("column"))
                    thermometer->setColumnColor(Qt::red);
                thermometer->setScale(scale);
            } else if (auto* linear = qobject_cast<LinearGauge*>(&w)) {
                if (change == QLatin1String("ticks")) {
                    Scale scale = linear->scale();
                    scale.majorTickCount = 11;
                    linear->setScale(scale);
                }
            } else if (auto* bar = qobject_cast<SegmentedBar*>(&w)) {
                if (change == QLatin1String("stops"))
                    bar->setColorStops(kFuelStops);
                else if (change == QLatin1String("frame"))
                    bar->setControlColor(Qt::darkRed);
            }
        };

        const auto changed = make(kind);
        // The value is placed at 0.7 of the range: 4900 on the dial's 0..7000 scale.
        changed->setValue(changed->minimum() + (changed->maximum() - changed->minimum()) * 0.7);
        const QImage before = shot(*changed, size);
        apply(*changed);
        // The value is set again after the change. Otherwise a new range of 10..15 would leave it
        // clamped at 15 instead of 13.5.
        changed->setValue(changed->minimum() + (changed->maximum() - changed->minimum()) * 0.7);
        const QImage after = shot(*changed, size);

        const auto fresh = make(kind);
        apply(*fresh);
        fresh->setValue(fresh->minimum() + (fresh->maximum() - fresh->minimum()) * 0.7);
        // The change must show in the image, or matching the fresh instrument would prove nothing.
        QVERIFY(after != before);
        // The reused instrument must match one built with the setting from the start, so no face
        // drawn before the change survives.
        QCOMPARE(after, shot(*fresh, size));
    }
};

// Widgets are created and grabbed, so this needs a full application object.
QTEST_MAIN(TestInstruments)
#include "test_instruments.moc"
