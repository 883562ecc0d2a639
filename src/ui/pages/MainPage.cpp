/*
 * Builds the first tab page as five columns of cards: distance, fuel and average consumption; an
 * engine speed dial over the vehicle speed; then instant consumption, tank level and coolant, each
 * an instrument over its number. Every instrument and text is created empty and bound to its
 * DisplayId through DisplayBinder, so the binder supplies and updates all shown values. The
 * helpers below place silver scale labels, bind value labels and fit a long number into its box.
 * The page carries LayoutScaler's container property and sets the default font for any child that
 * does not set its own.
 */
#include "ui/pages/MainPage.h"

#include "display/DisplayState.h"
#include "ui/Dashboard.h"
#include "ui/DisplayBinder.h"
#include "ui/LayoutScaler.h"
#include "ui/SvgPicture.h"
#include "ui/instruments/AngularGauge.h"
#include "ui/instruments/SegmentedBar.h"
#include "ui/instruments/Thermometer.h"

using namespace Dashboard;

namespace {

// Text colour of the scale numbers beside the consumption and tank bars.
const QColor kSilver(0xC0, 0xC0, 0xC0);

// Makes one silver Verdana 11 label per (id, top) pair, all sharing the left edge, named after the
// id so it can be found by name, and binds its text; the order of the pairs does not matter.
void scaleLabels(QWidget* page, DisplayBinder& binder, int left,
                 std::initializer_list<std::pair<DisplayId, int>> labels)
{
    for (const auto& [id, top] : labels) {
        QLabel* l = label(page, left, top, QString(), verdana(11), kSilver, Qt::black,
                          DisplayState::name(id).toLatin1().constData());
        binder.bindText(l, id);
    }
}

// Binds with the binder's default anchor; unlike the captions, it passes no anchor.
void bindValue(ValueLabel* l, DisplayBinder& binder, DisplayId id)
{
    binder.bindText(l, id);
}

// A value in its box, which starts at boxLeft: a longer value (an imitated one) is drawn
// smaller there instead of running out of it.
ValueLabel* inBox(ValueLabel* l, int boxLeft)
{
    // The field runs from the box's left edge to the label's right edge: for a label ending at x
    // 173 in a box starting at 16, the field is 157 pixels wide.
    l->setFieldWidth(l->x() + l->width() - boxLeft);
    return l;
}

} // namespace

// Creation order sets stacking: in Qt a later sibling draws over an earlier one, so each column
// creates its card first, then its boxes, then the instrument and texts on top.
MainPage::MainPage(DisplayBinder& binder, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sTabSheet1"));
    setProperty(LayoutScaler::kContainerProperty, true);
    // A page font applies to every child that does not set a font of its own.
    setFont(verdana(16));

    // Column A: distance, fuel, average consumption.
    card(this, {8, 1, 180, 120}, "Shape9");
    card(this, {8, 132, 180, 120}, "Shape16");
    card(this, {8, 264, 180, 120}, "Shape14");
    // The value boxes come after all three cards so they sit above them.
    valueBox(this, {16, 9, 163, 90}, "Shape10");
    valueBox(this, {17, 140, 163, 90}, "Shape17");
    valueBox(this, {16, 272, 163, 90}, "Shape15");
    bindValue(inBox(valueLabel(this, 173, 21, 53, true, "LabelDistance"), 16), binder,
              DisplayId::LabelDistance);
    // Captions are centred on their place, so a text of any length stays centred under its box.
    binder.bindText(caption(this, 64, 101, QString(), "Label13"), DisplayId::Label13,
                    DisplayBinder::Anchor::Centre);
    bindValue(inBox(valueLabel(this, 175, 156, 53, true, "LabelTopl"), 17), binder,
              DisplayId::LabelTopl);
    binder.bindText(caption(this, 41, 231, QString(), "Label15"), DisplayId::Label15,
                    DisplayBinder::Anchor::Centre);
    bindValue(inBox(valueLabel(this, 171, 284, 53, true, "LabelRashod"), 16), binder,
              DisplayId::LabelRashod);
    binder.bindText(caption(this, 30, 363, QString(), "Label16"), DisplayId::Label16,
                    DisplayBinder::Anchor::Centre);

    // Column B: engine speed dial and vehicle speed.
    card(this, {197, 0, 229, 385}, "Shape3");
    valueBox(this, {206, 267, 213, 95}, "Shape4");
    // The dial is bound with bindDial, while the bars and the thermometer use bindValue.
    auto* rpm = new AngularGauge(this);
    rpm->setObjectName(QStringLiteral("GaugeRPM"));
    rpm->setGeometry(203, 20, 215, 215);
    binder.bindDial(rpm, DisplayId::GaugeRPM);
    bindValue(inBox(valueLabel(this, 368, 267, 79, true, "LabelSpeed"), 206), binder,
              DisplayId::LabelSpeed);
    binder.bindText(unitLabel(this, 375, 331, QString(), "Label21", true), DisplayId::Label21);
    binder.bindText(caption(this, 254, 363, QString(), "Label17"), DisplayId::Label17,
                    DisplayBinder::Anchor::Centre);

    // Column C: instant consumption.
    card(this, {437, 0, 103, 385}, "Shape1");
    valueBox(this, {444, 7, 89, 250}, "Shape2");
    valueBox(this, {446, 270, 86, 90}, "Shape5");
    auto* mpg = new SegmentedBar(this);
    mpg->setObjectName(QStringLiteral("GaugeMPG"));
    mpg->setGeometry(454, 19, 25, 230);
    binder.bindValue(mpg, DisplayId::GaugeMPG);
    auto* ticks1 = new SvgPicture(QStringLiteral(":/assets/ticks_consumption.svg"), false, this);
    ticks1->setObjectName(QStringLiteral("Image1"));
    ticks1->setGeometry(478, 20, 20, 229);
    // Seven labels at uneven tops from 16 to 240; left 504 puts them right of the tick picture,
    // which spans 478 to 498.
    scaleLabels(this, binder, 504,
                {{DisplayId::Label6, 16},
                 {DisplayId::Label14, 42},
                 {DisplayId::Label12, 69},
                 {DisplayId::Label1, 105},
                 {DisplayId::Label5, 149},
                 {DisplayId::Label4, 196},
                 {DisplayId::Label2, 240}});
    bindValue(inBox(valueLabel(this, 529, 298, 35, true, "LabelFuel"), 446), binder,
              DisplayId::LabelFuel);
    binder.bindText(caption(this, 449, 362, QString(), "Label18"), DisplayId::Label18,
                    DisplayBinder::Anchor::Centre);

    // Column D: tank.
    card(this, {553, 0, 103, 385}, "Shape11");
    valueBox(this, {560, 7, 89, 250}, "Shape45");
    valueBox(this, {562, 270, 86, 90}, "Shape13");
    auto* tank = new SegmentedBar(this);
    tank->setObjectName(QStringLiteral("ProgressBarFuel"));
    tank->setGeometry(571, 19, 25, 230);
    // Three opaque stops along the bar's fraction: two share 0.1 and differ only in their flag,
    // the third is at 0.97.
    tank->setColorStops({{0.1, QColor::fromRgba(0xFFFF0000), false},
                         {0.1, QColor::fromRgba(0xFFFF8C00), true},
                         {0.97, QColor::fromRgba(0xFF228B22), false}});
    binder.bindValue(tank, DisplayId::ProgressBarFuel);
    auto* ticks2 = new SvgPicture(QStringLiteral(":/assets/ticks_tank.svg"), false, this);
    ticks2->setObjectName(QStringLiteral("Image2"));
    ticks2->setGeometry(594, 20, 20, 229);
    // Five labels 56 pixels apart: 16, 72, 128, 184, 240.
    scaleLabels(this, binder, 619,
                {{DisplayId::Label11, 16},
                 {DisplayId::Label10, 72},
                 {DisplayId::Label9, 128},
                 {DisplayId::Label8, 184},
                 {DisplayId::Label7, 240}});
    bindValue(inBox(valueLabel(this, 643, 293, 40, true, "LabelTank"), 562), binder,
              DisplayId::LabelTank);
    binder.bindText(caption(this, 564, 363, QString(), "Label19"), DisplayId::Label19,
                    DisplayBinder::Anchor::Centre);

    // Column E: coolant.
    card(this, {669, 0, 103, 385}, "Shape6");
    valueBox(this, {676, 7, 89, 250}, "Shape8");
    valueBox(this, {678, 270, 86, 90}, "Shape7");
    auto* coolant = new Thermometer(this);
    coolant->setObjectName(QStringLiteral("ThermometerEng"));
    coolant->setGeometry(687, 18, 75, 230);
    // The thermometer takes its value through bindValue, like the bars.
    binder.bindValue(coolant, DisplayId::ThermometerEng);
    bindValue(inBox(valueLabel(this, 759, 293, 40, true, "LabelTempEng"), 678), binder,
              DisplayId::LabelTempEng);
    binder.bindText(caption(this, 691, 363, QString(), "Label20"), DisplayId::Label20,
                    DisplayBinder::Anchor::Centre);

    // Carriers of the current trip's speeds for the host export; never shown.
    for (auto [id, left] : {std::pair{DisplayId::LabelSpeedSrOut, 222},
                            std::pair{DisplayId::LabelSpeedMaxOut, 313}}) {
        // Placed on the caption row at y 362, named after the id, white on black.
        QLabel* hidden = label(this, left, 362, QString(), verdana(16), Qt::white, Qt::black,
                               DisplayState::name(id).toLatin1().constData());
        // Bound like any visible label, so their text keeps following the display state.
        binder.bindText(hidden, id);
    }
}
