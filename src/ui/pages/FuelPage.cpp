#include "ui/pages/FuelPage.h"

#include "display/DisplayState.h"
#include "trip/FillUpCalibration.h"
#include "trip/TripAccounting.h"
#include "ui/Dashboard.h"
#include "ui/DisplayBinder.h"
#include "ui/FlatButton.h"
#include "ui/LayoutScaler.h"

#include <QLineEdit>

using namespace Dashboard;

namespace {

// The calibration's row in the free strip under the range card.
// Sized to be read at a glance and hit with a finger on a small car screen.
constexpr int kCalibrationTop = 328;
constexpr int kCalibrationHeight = 36;
constexpr int kStatusTop = 370;

} // namespace

FuelPage::FuelPage(DisplayState& display, TripAccounting& tank, FillUpCalibration& calibration,
                   DisplayBinder& binder, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sTabSheet5"));
    setProperty(LayoutScaler::kContainerProperty, true);

    // The tank and its correction buttons, the one-litre buttons outermost.
    card(this, {99, 6, 616, 109}, "Shape46");
    binder.bindText(caption(this, 346, 10, QString(), "Label53"), DisplayId::Label53,
                    DisplayBinder::Anchor::Centre);
    struct Correction
    {
        const char* name;
        const char* text;
        int left;
        void (TripAccounting::*click)();
    };
    const Correction corrections[] = {
        {"SpeedButton4", "-1", 130, &TripAccounting::SpeedButton4Click},
        {"SpeedButton3", "-10", 222, &TripAccounting::SpeedButton3Click},
        {"SpeedButton1", "+10", 509, &TripAccounting::SpeedButton1Click},
        {"SpeedButton2", "+1", 601, &TripAccounting::SpeedButton2Click},
    };
    for (const Correction& c : corrections) {
        auto* button = new FlatButton(QString::fromLatin1(c.text), tahoma(43), this);
        button->setObjectName(QString::fromLatin1(c.name));
        button->setGeometry(c.left, 33, 89, 65);
        connect(button, &FlatButton::clicked, this, [&tank, click = c.click] { (tank.*click)(); });
    }

    // Only the program sets the tank; the user reads it.
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("EditTank"));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setFont(verdana(48));
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::Text, Qt::white);
    edit->setPalette(pal);
    edit->setGeometry(313, 32, 193, 65);
    binder.bind(DisplayId::EditTank,
                [edit, &display] { edit->setText(display.text(DisplayId::EditTank)); });

    auto* fill = new FlatButton(tr("Заправить полный бак"), tahoma(32), this);
    fill->setObjectName(QStringLiteral("SpeedButton5"));
    fill->setGeometry(205, 140, 409, 65);
    connect(fill, &FlatButton::clicked, this, [&tank] { tank.SpeedButton5Click(); });

    // The range forecast.
    card(this, {129, 235, 555, 86}, "Shape39");
    // The caption ends before the room of a four-digit range; a longer one is drawn smaller.
    ValueLabel* range = valueLabel(this, 514, 255, 32, false, "DistPred", cardColor());
    range->setField(QStringLiteral("8888"));
    binder.bindText(range, DisplayId::DistPred);
    QLabel* rangeCaption =
        label(this, 212, 254, QString(), verdana(32), Qt::white, cardColor(), "Label42");
    binder.bindText(rangeCaption, DisplayId::Label42, DisplayBinder::Anchor::Right);
    rangeCaption->move(514 - range->fieldWidth() - 16 - rangeCaption->width(), rangeCaption->y());
    binder.bindText(
        label(this, 526, 255, QString(), verdana(32), Qt::white, cardColor(), "Label43"),
        DisplayId::Label43);

    // The fill-up calibration: hidden until the tank is filled full.
    QLabel* pumpCaption = label(this, 99, kCalibrationTop + 7, tr("Колонка, л"), verdana(17),
                                Qt::white, Qt::black, "LabelPumpLitres");
    auto* pump = new QLineEdit(this);
    pump->setObjectName(QStringLiteral("EditPumpLitres"));
    pump->setFont(verdana(20));
    pump->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // An editor the user types into: on the cards' colour, where the tank's is black, and
    // framed, so that it stands out from the black page.
    pump->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: white; border: 2px "
                                       "solid #c0c0c0; border-radius: 4px; padding: 0 4px; }")
                            .arg(cardColor().name()));
    pump->setGeometry(222, kCalibrationTop, 96, kCalibrationHeight);
    auto* store = new FlatButton(tr("Записать"), verdana(17, true), this);
    store->setFramed(true);
    store->setObjectName(QStringLiteral("ButtonPumpLitres"));
    store->setGeometry(326, kCalibrationTop, 120, kCalibrationHeight);
    auto* apply = new FlatButton(QString(), verdana(14, true), this);
    apply->setFramed(true);
    apply->setObjectName(QStringLiteral("ButtonApplyCalibration"));
    apply->setGeometry(454, kCalibrationTop, 340, kCalibrationHeight);
    QLabel* status = label(this, 99, kStatusTop, QString(), verdana(15), Qt::white, Qt::black,
                           "LabelCalibration");
    status->setGeometry(99, kStatusTop, 690, 22);

    const auto enter = [pump, &calibration] { calibration.enterPumpLitres(pump->text()); };
    connect(store, &FlatButton::clicked, this, enter);
    connect(pump, &QLineEdit::returnPressed, this, enter);
    connect(apply, &FlatButton::clicked, this, [&calibration] { calibration.apply(); });
    const auto follow = [=, &calibration] {
        const FillUpCalibration::Step step = calibration.step();
        const bool shown = step != FillUpCalibration::Step::Idle;
        for (QWidget* w : {static_cast<QWidget*>(pumpCaption), static_cast<QWidget*>(pump),
                           static_cast<QWidget*>(store), static_cast<QWidget*>(status)})
            w->setVisible(shown);
        status->setText(calibration.status());
        status->adjustSize(); // a label fits its text, as after every scaling
        apply->setText(calibration.offer());
        apply->setVisible(step == FillUpCalibration::Step::Offered);
    };
    connect(&calibration, &FillUpCalibration::changed, this, follow);
    follow();
}
