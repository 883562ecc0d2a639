// The four pages besides the main one, driven through their widgets in a whole window over a
// whole core: the settings editors, the trip grid and its filter, the tank buttons, and that
// every label and gauge of the window shows its display item.

#include "app/TachoraApp.h"
#include "common/ErrorReporter.h"
#include "common/PortSetting.h"
#include "display/DisplayState.h"
#include "display/Navigation.h"
#include "link/SerialPortDevice.h"
#include "platform/PortNames.h"
#include "settings/SettingsState.h"
#include "support/FakeClock.h"
#include "support/FakeSerialDevice.h"
#include "support/SettingsFileBuilder.h"
#include "trip/TripComputer.h"
#include "trip/TripLog.h"
#include "trip/TripLogModel.h"
#include "ui/FlatButton.h"
#include "ui/GroupBox.h"
#include "ui/MainWindow.h"
#include "ui/SpinEditBox.h"
#include "ui/TripGrid.h"
#include "ui/instruments/InstrumentWidget.h"
#include "ui/pages/StatisticsPage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QLocale>
#include <QScopeGuard>

#include <clocale>
#include <functional>
#include <memory>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file fails the `contains`
// checks that follow instead of stopping the run.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds a whole application and its window over a temporary settings directory, with a fake clock
// and a serial device that never opens. Each test gets a fresh fixture, so nothing carries between
// tests.
struct Fixture
{
    // Holds the settings file. Saving writes Tachora.ini here, and exports go here too. Removing
    // it makes the next save fail.
    QTemporaryDir work;
    QTemporaryDir runtime;
    // Tests move this clock by hand, for example to space trip samples apart.
    FakeClock clock;
    // No port is there: every open fails, as for a device path that does not exist. The
    // attempts are what a reopen leaves behind.
    FakeSerialDevice* port = nullptr;
    std::unique_ptr<TachoraApp> app;
    std::unique_ptr<MainWindow> window;

    // The port path lies inside a directory that does not exist, so each open attempt fails the
    // way it would for a real absent device.
    explicit Fixture(SettingsFileBuilder settings = {})
    {
        QVERIFY(settings.port(work.filePath(QStringLiteral("no-such-dir/elm327")))
                    .writeTo(work.path()));
        auto device = std::make_unique<FakeSerialDevice>();
        device->failOpen = true;
        // The pointer is taken before `std::move` hands the device to the application.
        port = device.get();
        app = std::make_unique<TachoraApp>(clock, TachoraApp::Paths{work.path(), runtime.path()},
                                           std::move(device));
        // As the program does it: the window first, then the start-up fills it.
        window = std::make_unique<MainWindow>(*app);
        app->formCreate({});
        window->show();
    }

    // The window was built over the application, so it is destroyed first. The resets make that
    // order explicit.
    ~Fixture()
    {
        window.reset();
        app.reset();
    }

    // Logs the class and object name when nothing is found, so a following QVERIFY on the null
    // pointer points to the missing widget.
    template <typename T> T* find(const char* name) const
    {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qWarning("no %s named %s", T::staticMetaObject.className(), name);
        return w;
    }

    // Processes events after the click so the page is shown and laid out before its widgets are
    // checked, for example by `isVisible`.
    void showPage(Navigation::Place place)
    {
        app->navigation().click(place);
        QApplication::processEvents();
    }
};

// The button of a spin box, where the user presses it.
QPoint spinButtonCentre(QAbstractSpinBox* box, QStyle::SubControl button)
{
    // Fills a style option as the spin box paints itself and asks the style where the button lies.
    // Both steps are enabled, so the rectangle does not depend on whether the box sits at an end
    // of its range.
    QStyleOptionSpinBox opt;
    opt.initFrom(box);
    opt.subControls = QStyle::SC_All;
    opt.buttonSymbols = box->buttonSymbols();
    opt.frame = box->hasFrame();
    opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    return box->style()->subControlRect(QStyle::CC_SpinBox, &opt, button, box).center();
}

// Answers the next message box that comes up modal with `button`; records its text.
class MessageBoxAnswer : public QObject
{
public:
    // Text and title of the box that was answered; they stay empty when no box came up.
    QString question;
    QString title;

    // A modal box runs its own event loop, so the reply comes from a timer that keeps firing
    // inside that loop every 10 ms until a QMessageBox is the active modal widget. The object must
    // exist before the action that opens the box. The timer is its child and goes with it.
    explicit MessageBoxAnswer(QMessageBox::StandardButton button)
    {
        auto* timer = new QTimer(this);
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, this, [this, timer, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            question = box->text();
            title = box->windowTitle();
            timer->stop();
            box->button(button)->click();
        });
        timer->start();
    }
};

// A 30-minute trip whose fuel figures follow from the distance: for 20 km, `rashod` is 2 and
// `rashodTraff` is about 1.67. The other fields are fixed, for example a moving time of 20 min =
// 1,200,000 ms.
TripRecord trip(QDate date, QTime start, double distance)
{
    TripRecord r;
    r.startDate = date;
    r.startTime = start;
    r.timeAll = QTime(0, 30);
    r.timeTraffMs = 20 * 60 * 1000;
    r.distance = distance;
    r.rashod = distance / 10;
    r.rashodTraff = distance / 12;
    r.fuelTank = 40;
    r.mpg = 10;
    r.mpgTraff = 8.3;
    r.averageSpeed = 45;
    r.maxSpeed = 90;
    return r;
}

// The period summary labels, in the order `periodSummaryStaysWhileTheTripGoesOn` compares their
// texts.
const QStringList kSummaryLabels{QStringLiteral("LabelDistance2"), QStringLiteral("LabelTopl2"),
                                 QStringLiteral("LabelRashod2"), QStringLiteral("LabelSpeedSr"),
                                 QStringLiteral("LabelSpeedMax")};

} // namespace

class TestPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyLabelAndGaugeShowsItsItem();
    void spinEditsStayInTheirRange_data();
    void spinEditsStayInTheirRange();
    void mapMafShowsTheMapGroupOnlyForMap_data();
    void mapMafShowsTheMapGroupOnlyForMap();
    void settingsEditorsShowTheSettingsAndTakeTheUsersEdits();
    void thePortBoxShowsTheDevicesNameAndThePathInItsTooltip_data();
    void thePortBoxShowsTheDevicesNameAndThePathInItsTooltip();
    void onlyACommittedUserEditOfThePortOrRateReopensThePort();
    void focusFollowsTheDesignedOrder();
    void saveButtonWritesTheSettingsOrReportsWhyNot();
    void settingsShowAndSaveWithAPointUnderALocaleWithADecimalComma();
    void aTypedNumberIsTakenAsTypedOrRefusedWithAMessage_data();
    void aTypedNumberIsTakenAsTypedOrRefusedWithAMessage();
    void gridListsNewestFirstAndWritesEditsToTheLog();
    void dateAndTimeCellsFitTheirColumnsInAnyLocale_data();
    void dateAndTimeCellsFitTheirColumnsInAnyLocale();
    void deletingARecordAsksFirst_data();
    void deletingARecordAsksFirst();
    void ctrlEndGoesToTheOldestTripOfALongLog();
    void clearButtonEmptiesTheLog();
    void exportFromTheGridMenuWritesThePeriodShownToThePickedFile();
    void filterFollowsTheDisplayBothWays();
    void periodSummaryStaysWhileTheTripGoesOn();
    void tankButtonsKeepTheTankWithinItsRange_data();
    void tankButtonsKeepTheTankWithinItsRange();
};

void TestPages::everyLabelAndGaugeShowsItsItem()
{
    // Walks every display item and finds its widget by the item's name. A label must show the
    // item's text and follow `setText`. A gauge must have the item's range and clamp a value above
    // it to the maximum.
    Fixture f;
    for (int i = 0; i < kDisplayItemCount; ++i) {
        const auto id = DisplayId(i);
        const QString name = DisplayState::name(id);
        switch (DisplayState::kind(id)) {
        case DisplayKind::Label: {
            // The warning's value is shown inside the banner's sentence (test_window); the
            // link's counts with their word in the number's form, as one text (below).
            if (id == DisplayId::WarningValue || id == DisplayId::LinkCaptionErrors ||
                id == DisplayId::LinkCaptionReconnections)
                break;
            // These two labels put a word after the count, so only the start of the text is
            // checked: "21 " with the number followed by a blank.
            if (id == DisplayId::LinkErrorAnswers || id == DisplayId::LinkReconnections) {
                auto* label = f.window->findChild<QLabel*>(name);
                QVERIFY2(label, qPrintable(name));
                f.app->display().setText(id, QStringLiteral("21"));
                QVERIFY2(label->text().startsWith(QStringLiteral("21 ")),
                         qPrintable(label->text()));
                break;
            }
            auto* label = f.window->findChild<QLabel*>(name);
            QVERIFY2(label, qPrintable(name));
            QCOMPARE(label->text(), f.app->display().text(id));
            // A text that differs for each label, so a label wired to the wrong item would fail.
            const QString text = QStringLiteral("12.5 ") + name;
            f.app->display().setText(id, text);
            QCOMPARE(label->text(), text);
            break;
        }
        case DisplayKind::Gauge: {
            auto* gauge = f.window->findChild<InstrumentWidget*>(name);
            QVERIFY2(gauge, qPrintable(name));
            QCOMPARE(gauge->minimum(), DisplayState::minimum(id));
            QCOMPARE(gauge->maximum(), DisplayState::maximum(id));
            QCOMPARE(gauge->value(), f.app->display().value(id));
            // One past the maximum must show as the maximum.
            f.app->display().setValue(id, DisplayState::maximum(id) + 1);
            QCOMPARE(gauge->value(), DisplayState::maximum(id));
            break;
        }
        default:
            break;
        }
    }
    // The engine speed text for the host export is there, black on the black page.
    auto* rpm = f.find<QLabel>("LabelRPM");
    QVERIFY(rpm);
    // Black text on the black page keeps the label in the window without it being seen; its
    // position is pinned as well.
    QCOMPARE(rpm->palette().color(QPalette::WindowText), QColor(Qt::black));
    QCOMPARE(rpm->pos(), QPoint(352, 392));
    // The tank edit shows the tank.
    f.app->display().setTankValue(42.5);
    // The tank edit shows the value with two decimals: 42.5 becomes "42.50".
    QCOMPARE(f.find<QLineEdit>("EditTank")->text(), QStringLiteral("42.50"));
}

// Each row gives a spin edit, a start value, a direction and the value and text after one step.
// The rows pin the ends of each range: KSpeed stops at 2.00 going up from 1.99, FuelTank at 10
// going down from 11, Progrev at 2.00 going up, and Kor stays at 95.
void TestPages::spinEditsStayInTheirRange_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("spin");
    QTest::addColumn<double>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<double>("expected");
    QTest::addColumn<QString>("text");

    const int kSpeed = int(SettingsState::Spin::KSpeed);
    const int fuelTank = int(SettingsState::Spin::FuelTank);
    const int progrev = int(SettingsState::Spin::Progrev);
    const int kor = int(SettingsState::Spin::Kor);
    QTest::newRow("KSpeed up at 2.00")
        << QByteArray("KSpeed") << kSpeed << 2.0 << true << 2.0 << QStringLiteral("2.00");
    QTest::newRow("KSpeed up from 1.99")
        << QByteArray("KSpeed") << kSpeed << 1.99 << true << 2.0 << QStringLiteral("2.00");
    QTest::newRow("FuelTank down at 10")
        << QByteArray("FuelTank") << fuelTank << 10.0 << false << 10.0 << QStringLiteral("10");
    QTest::newRow("FuelTank down from 11")
        << QByteArray("FuelTank") << fuelTank << 11.0 << false << 10.0 << QStringLiteral("10");
    QTest::newRow("Progrev up from 1.50")
        << QByteArray("Progrev") << progrev << 1.5 << true << 2.0 << QStringLiteral("2.00");
    QTest::newRow("Kor up at 95") << QByteArray("Kor") << kor << 95.0 << true << 95.0
                                  << QStringLiteral("95");
}

void TestPages::spinEditsStayInTheirRange()
{
    QFETCH(QByteArray, name);
    QFETCH(int, spin);
    QFETCH(double, start);
    QFETCH(bool, up);
    QFETCH(double, expected);
    QFETCH(QString, text);

    Fixture f;
    f.showPage(Navigation::Place::Settings);
    const auto which = SettingsState::Spin(spin);
    auto* box = f.find<SpinEditBox>(name.constData());
    QVERIFY(box);

    // The settings' value shows in the box.
    f.app->settings().setSpinValue(which, start);
    // Setting the value in SettingsState must show in the widget at once.
    QCOMPARE(box->value(), start);

    // Once with the mouse on the arrow button, once with the arrow key: both stop at the end.
    for (bool mouse : {true, false}) {
        // Resets to the start value on each pass, so the key pass begins where the mouse pass did.
        f.app->settings().setSpinValue(which, start);
        if (mouse) {
            QTest::mouseClick(
                box, Qt::LeftButton, {},
                spinButtonCentre(box, up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown));
        } else {
            QTest::keyClick(box, up ? Qt::Key_Up : Qt::Key_Down);
        }
        // The widget and the SettingsState edit must agree on both the value and its text after
        // the step.
        QCOMPARE(box->value(), expected);
        QCOMPARE(box->text(), text);
        QCOMPARE(f.app->settings().spinEdit(which).value(), expected);
        QCOMPARE(f.app->settings().spinEdit(which).text(), text);
    }
}

void TestPages::mapMafShowsTheMapGroupOnlyForMap_data()
{
    // The method read from the settings file and whether the MAP group should be visible at start:
    // item 0 is MAP, item 1 is MAF.
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<bool>("mapAtStart");
    QTest::newRow("MAP in the settings file") << QByteArray("MAP") << true;
    QTest::newRow("MAF in the settings file") << QByteArray("MAF") << false;
}

void TestPages::mapMafShowsTheMapGroupOnlyForMap()
{
    QFETCH(QByteArray, method);
    QFETCH(bool, mapAtStart);

    Fixture f(SettingsFileBuilder().with("MapMaf", method));
    f.showPage(Navigation::Place::Settings);
    auto* mapMaf = f.find<RadioGroup>("MapMaf");
    auto* group = f.find<GroupBox>("GroupBoxMAP");
    QVERIFY(mapMaf && group);
    // Kor and VD must sit inside the MAP group, so they hide and show with it.
    QVERIFY(group->findChild<QWidget*>(QStringLiteral("Kor")));
    QVERIFY(group->findChild<QWidget*>(QStringLiteral("VD")));

    QCOMPARE(mapMaf->selected(), mapAtStart ? 0 : 1);
    QCOMPARE(group->isVisible(), mapAtStart);

    // Switches back and forth twice. Each click must reach the settings and toggle the group,
    // whichever state it starts from.
    for (int item : {1, 0, 1, 0}) {
        QRadioButton* button = mapMaf->button(item);
        // Clicks 8 px from the left edge, at the middle of the height, where the button's
        // indicator is.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        QCOMPARE(f.app->settings().mapMaf(), item);
        QCOMPARE(group->isVisible(), item == 0);
    }
}

void TestPages::settingsEditorsShowTheSettingsAndTakeTheUsersEdits()
{
    // Each `with` call writes one key into the settings file, and `initCommands` writes the list
    // of start-up commands.
    Fixture f(SettingsFileBuilder()
                  .with("protocol", "ISO 9141-2 (5 baud init, 10.4 Kbaud)")
                  .with("FastPull", "1")
                  .with("Mode21", "1")
                  .with("v", "1800")
                  .initCommands({"ATSP3", "ATH0"}));
    f.showPage(Navigation::Place::Settings);
    SettingsState& settings = f.app->settings();

    auto* protokol = f.find<QComboBox>("ComboBoxProtokol");
    auto* vd = f.find<QLineEdit>("VD");
    auto* fast = f.find<QCheckBox>("FastPulling");
    auto* toyota = f.find<QCheckBox>("Toyota21");
    auto* imitation = f.find<QCheckBox>("CheckBoxImitation");
    QVERIFY(protokol && vd && fast && toyota && imitation);

    // What the settings file said.
    QCOMPARE(protokol->count(), 11);
    QVERIFY(!protokol->isEditable());
    QCOMPARE(protokol->currentIndex(), 3);
    QCOMPARE(vd->text(), QStringLiteral("1800"));
    QVERIFY(fast->isChecked());
    QVERIFY(toyota->isChecked());
    QCOMPARE(settings.listBox1(), (QStringList{"ATSP3", "ATH0"}));

    // The user's edits reach the settings.
    QTest::mouseClick(fast, Qt::LeftButton, {}, QPoint(6, fast->height() / 2));
    QVERIFY(!settings.fastPulling());
    QTest::keyClick(toyota, Qt::Key_Space);
    QVERIFY(!settings.toyota21());
    vd->selectAll();
    QTest::keyClicks(vd, "1600");
    QCOMPARE(settings.vd(), QStringLiteral("1600"));
    protokol->setFocus();
    // One Down key moves the protocol from item 3 to item 4 in the settings.
    QTest::keyClick(protokol, Qt::Key_Down);
    QCOMPARE(settings.comboBoxProtokol(), 4);

    // And the settings' own changes show.
    settings.setVd(QStringLiteral("2000"));
    QCOMPARE(vd->text(), QStringLiteral("2000"));
    // Setting the settings' "from file" value must select that item in the box.
    settings.setComboBoxProtokol(SettingsState::kProtokolFromFile);
    QCOMPARE(protokol->currentText(), QStringLiteral("Из файла"));
    settings.setFastPulling(true);
    QVERIFY(fast->isChecked());

    // The imitation switch is the display's check box, both ways.
    QVERIFY(!imitation->isChecked());
    QCOMPARE(imitation->text(), QStringLiteral("Имитация"));
    QTest::mouseClick(imitation, Qt::LeftButton, {}, QPoint(6, imitation->height() / 2));
    QVERIFY(f.app->display().isChecked(DisplayId::CheckBoxImitation));
    f.app->display().setChecked(DisplayId::CheckBoxImitation, false);
    QVERIFY(!imitation->isChecked());
}

void TestPages::thePortBoxShowsTheDevicesNameAndThePathInItsTooltip_data()
{
    QTest::addColumn<QString>("port");
    // The last part of the path is shown. A name too long for the box is cut in the middle, and
    // the row gives only the kept start and end around the "…".
    QTest::addColumn<QString>("name"); // as shown; "…" where it is shortened
    QTest::newRow("a device file") << QStringLiteral("/dev/ttyUSB0") << QStringLiteral("ttyUSB0");
    QTest::newRow("a simulator's link")
        << QStringLiteral("/tmp/elmsim-x1/elm327") << QStringLiteral("elm327");
    QTest::newRow("a port number") << QStringLiteral("3") << QStringLiteral("3");
    QTest::newRow("a by-id name, longer than the box")
        << QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0")
        << QStringLiteral("usb…port0");
}

// A label laid over the box's line edit shows the short name, while the box itself and its tooltip
// keep the whole path. Clicking into the box hides the label so the path can be edited; the label
// comes back when the focus moves away.
void TestPages::thePortBoxShowsTheDevicesNameAndThePathInItsTooltip()
{
    QFETCH(QString, port);
    QFETCH(QString, name);
    Fixture f;
    f.showPage(Navigation::Place::Settings);
    f.app->settings().setComPortNumText(port);
    auto* box = f.find<QComboBox>("ComPortNum");
    auto* shown = box->findChild<QLabel*>(QStringLiteral("DeviceName"));
    QVERIFY(box && shown);
    // The box keeps the whole text, which is what is saved and opened.
    QCOMPARE(box->currentText(), port);
    QCOMPARE(box->toolTip(), port);
    QVERIFY(shown->isVisible());
    if (name.contains(u'…')) {
        // A shortened name must begin and end as the row says and be longer than the row's text,
        // so the cut keeps more than the two ends.
        QVERIFY2(shown->text().startsWith(name.section(u'…', 0, 0)) &&
                     shown->text().endsWith(name.section(u'…', 1)) &&
                     shown->text().size() > name.size(),
                 qPrintable(shown->text()));
    } else {
        QCOMPARE(shown->text(), name);
    }
    // The shown text must fit inside the label, and the label must cover exactly the line edit.
    QVERIFY(shown->fontMetrics().horizontalAdvance(shown->text()) < shown->width());
    QCOMPARE(shown->geometry(), box->lineEdit()->rect());
    // Edited, the box shows the path itself.
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    // QTRY is used because the label follows focus changes that arrive as events.
    QTRY_VERIFY(shown->isHidden());
    QTest::keyClick(box->lineEdit(), Qt::Key_Escape);
    f.find<QComboBox>("ComPortBaud")->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(shown->isVisible());
}

void TestPages::onlyACommittedUserEditOfThePortOrRateReopensThePort()
{
    // The fake device records every path it is asked to open, so the growth of `attempts` counts
    // the reopens.
    Fixture f;
    f.showPage(Navigation::Place::Settings);
    SettingsState& settings = f.app->settings();
    auto* portBox = f.find<QComboBox>("ComPortNum");
    auto* baudBox = f.find<QComboBox>("ComPortBaud");
    QVERIFY(portBox && baudBox);
    QVERIFY(portBox->isEditable() && baudBox->isEditable());
    QCOMPARE(portBox->currentText(), settings.comPortNumText());
    QCOMPARE(baudBox->currentText(), QStringLiteral("38400"));
    QCOMPARE(baudBox->count(), 2);
    const qsizetype startAttempts = f.port->attempts.size();

    // Typing opens nothing: "/", "/d", ... are no ports.
    portBox->lineEdit()->setFocus();
    portBox->lineEdit()->selectAll();
    QTest::keyClicks(portBox->lineEdit(), "/dev/rfcomm0");
    // Typing alone must open nothing: no attempt is made for the partial paths.
    QCOMPARE(f.port->attempts.size(), startAttempts);
    QCOMPARE(portBox->toolTip(), QStringLiteral("/dev/rfcomm0"));
    // Leaving the box commits the text.
    baudBox->setFocus();
    // The commit happens when the focus leaves, which arrives as an event, hence QTRY. It then
    // makes exactly one attempt, at the typed path.
    QTRY_COMPARE(settings.comPortNumText(), QStringLiteral("/dev/rfcomm0"));
    QCOMPARE(f.port->attempts.size(), startAttempts + 1);
    QCOMPARE(f.port->attempts.last(), QStringLiteral("/dev/rfcomm0"));

    // A bare port number and Enter: port 4, opened at once.
    portBox->lineEdit()->setFocus();
    portBox->lineEdit()->selectAll();
    QTest::keyClicks(portBox->lineEdit(), "4");
    // Before Return the typed "4" is not yet in the settings.
    QCOMPARE(settings.comPortNumText(), QStringLiteral("/dev/rfcomm0"));
    QTest::keyClick(portBox->lineEdit(), Qt::Key_Return);
    QCOMPARE(settings.comPortNumText(), QStringLiteral("4"));
    QCOMPARE(settings.port().number(), quint16(4));
    QCOMPARE(f.port->attempts.size(), startAttempts + 2);
    // A bare number is taken as a port number, and the attempt goes to that number's device name.
    QCOMPARE(f.port->attempts.last(), PortSetting::fromNumber(4).deviceName());

    // The program sets the texts: shown, but the port is left alone.
    settings.setComPortNumText(QStringLiteral("COM9"));
    settings.setComPortBaudText(QStringLiteral("9600"));
    QCOMPARE(portBox->currentText(), QStringLiteral("COM9"));
    QCOMPARE(baudBox->currentText(), QStringLiteral("9600"));
    QCOMPARE(settings.port().number(), quint16(4));
    QCOMPARE(settings.port().baud(), 38400);
    QCOMPARE(f.port->attempts.size(), startAttempts + 2);
    // Nor does a new list of ports change the text.
    settings.setComPortNumItems({QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/dev/ttyUSB1")});
    QCOMPARE(portBox->count(), 2);
    QCOMPARE(portBox->currentText(), QStringLiteral("COM9"));
    QCOMPARE(f.port->attempts.size(), startAttempts + 2);

    // The user picks a rate from the list: the port is reopened with it, and with the port
    // text the box shows.
    baudBox->showPopup();
    QAbstractItemView* list = baudBox->view();
    QTRY_VERIFY(list->isVisible());
    const QModelIndex item38400 = list->model()->index(1, 0);
    QCOMPARE(item38400.data().toString(), QStringLiteral("38400"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item38400).center());
    QCOMPARE(baudBox->currentText(), QStringLiteral("38400"));
    QCOMPARE(settings.comPortBaudText(), QStringLiteral("38400"));
    QCOMPARE(settings.port().baud(), 38400);
    QCOMPARE(settings.port().number(), quint16(9));
    QCOMPARE(f.port->attempts.size(), startAttempts + 3);
    QCOMPARE(f.port->attempts.last(), PortSetting::fromNumber(9).deviceName());
}

void TestPages::focusFollowsTheDesignedOrder()
{
    Fixture f;
    f.showPage(Navigation::Place::Settings);
    // The window must be active so that the Tab key clicks reach the widget with the focus.
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));

    const QStringList expected{QStringLiteral("ComPortNum"),
                               QStringLiteral("ComboBoxProtokol"),
                               QStringLiteral("ComPortBaud"),
                               QStringLiteral("Button1"),
                               QStringLiteral("CheckBoxImitation"),
                               QStringLiteral("Toyota21"),
                               QStringLiteral("FastPulling"),
                               QStringLiteral("MapMaf"),
                               QStringLiteral("VD"),
                               QStringLiteral("Kor"),
                               QStringLiteral("Progrev"),
                               QStringLiteral("KSpeed"),
                               QStringLiteral("FuelTank")};
    // The designed control that holds the focus (the line edit inside a combo box is its box).
    auto focused = [&expected]() -> QString {
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
            if (expected.contains(w->objectName()))
                return w->objectName();
        }
        return {};
    };
    f.find<QComboBox>("ComPortNum")->setFocus(Qt::OtherFocusReason);
    // Starts at the first control, then presses Tab once for each of the other twelve names.
    QStringList order{focused()};
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << focused();
    }
    QCOMPARE(order, expected);
}

void TestPages::saveButtonWritesTheSettingsOrReportsWhyNot()
{
    Fixture f;
    f.showPage(Navigation::Place::Settings);
    auto* save = f.find<QPushButton>("Button1");
    auto* fuelTank = f.find<SpinEditBox>("FuelTank");
    QVERIFY(save && fuelTank);
    QCOMPARE(save->text(), QStringLiteral("Сохранить"));

    fuelTank->setValue(80);
    QTest::mouseClick(save, Qt::LeftButton);
    // The line is searched with CR LF on both sides, so it has to be a whole line of its own, not
    // part of another key.
    const QByteArray written = readFile(f.work.filePath(QStringLiteral("Tachora.ini")));
    QVERIFY2(written.contains("\r\nFuelTank=80\r\n"), written.constData());

    const int reportsBefore = f.app->errors().reportCount();
    // With the directory gone the save cannot write, and it must raise exactly one error report.
    QVERIFY(f.work.remove());
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(f.app->errors().reportCount(), reportsBefore + 1);
}

void TestPages::settingsShowAndSaveWithAPointUnderALocaleWithADecimalComma()
{
    // As a user's session under ru_RU.UTF-8 starts the program: the application object has
    // taken the C library's numeric locale from the environment.
    const QByteArray before = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8"))
        QSKIP("ru_RU.UTF-8 is not installed (scripts/setup.sh makes it)");
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Restores both locales however the test ends, including on a failed check.
    const auto restore = qScopeGuard([&] {
        std::setlocale(LC_NUMERIC, before.constData());
        QLocale::setDefault(QLocale::c());
    });
    // The keys in the file differ from the widget names: h is shown in Kor and EngineWarm in
    // Progrev, as the pairs below match them.
    const SettingsFileBuilder settings = SettingsFileBuilder()
                                             .with("h", "75")
                                             .with("FuelTank", "45")
                                             .with("KSpeed", "1.14")
                                             .with("EngineWarm", "0.70");
    Fixture f(settings);
    f.showPage(Navigation::Place::Settings);
    const std::pair<const char*, const char*> shown[] = {
        {"Kor", "75"}, {"FuelTank", "45"}, {"KSpeed", "1.14"}, {"Progrev", "0.70"}};
    for (const auto& [name, text] : shown) {
        auto* box = f.find<SpinEditBox>(name);
        QVERIFY(box);
        QCOMPARE(box->text(), QString::fromLatin1(text));
    }
    // The value read from the file must be the number itself, not just its text.
    QCOMPARE(f.app->settings().kSpeed().value(), 1.14);

    // Saving under the comma locale must write every value back with a point and raise no report.
    QTest::mouseClick(f.find<QPushButton>("Button1"), Qt::LeftButton);
    const QByteArray written = readFile(f.work.filePath(QStringLiteral("Tachora.ini")));
    for (const char* line : {"h=75", "FuelTank=45", "KSpeed=1.14", "EngineWarm=0.70"})
        QVERIFY2(written.contains(QByteArray("\r\n") + line + "\r\n"), written.constData());
    QCOMPARE(f.app->errors().reportCount(), 0);
}

void TestPages::aTypedNumberIsTakenAsTypedOrRefusedWithAMessage_data()
{
    // Each row types a text into a spin edit, commits it with Return or by leaving the box, and
    // gives the text that must remain. A refused value leaves the box at the value the fixture
    // started with: 1.00, 0.00 or 65.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter"); // else the box loses the focus
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("refused");
    QTest::newRow("KSpeed 1.14, Enter")
        << QByteArray("KSpeed") << "1.14" << true << "1.14" << false;
    QTest::newRow("KSpeed 1.14, leaving")
        << QByteArray("KSpeed") << "1.14" << false << "1.14" << false;
    QTest::newRow("Progrev 0.75") << QByteArray("Progrev") << "0.75" << false << "0.75" << false;
    QTest::newRow("KSpeed 2") << QByteArray("KSpeed") << "2" << true << "2.00" << false;
    QTest::newRow("FuelTank 45") << QByteArray("FuelTank") << "45" << true << "45" << false;
    QTest::newRow("Kor 95") << QByteArray("Kor") << "95" << false << "95" << false;
    QTest::newRow("KSpeed 2.5 refused") << QByteArray("KSpeed") << "2.5" << true << "1.00" << true;
    QTest::newRow("KSpeed 0.9 refused") << QByteArray("KSpeed") << "0.9" << false << "1.00" << true;
    QTest::newRow("Progrev 3 refused") << QByteArray("Progrev") << "3" << true << "0.00" << true;
    QTest::newRow("FuelTank 5 refused") << QByteArray("FuelTank") << "5" << true << "65" << true;
    // A third decimal cannot be typed at all; the text stays a number the box takes.
    QTest::newRow("KSpeed 1.145") << QByteArray("KSpeed") << "1.145" << true << "1.14" << false;
}

void TestPages::aTypedNumberIsTakenAsTypedOrRefusedWithAMessage()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(QString, expected);
    QFETCH(bool, refused);

    Fixture f;
    f.showPage(Navigation::Place::Settings);
    auto* box = f.find<SpinEditBox>(name.constData());
    QVERIFY(box);
    box->setFocus();
    // Ctrl+A selects the box's whole text, so the typed text replaces it rather than adding to it.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, typed);
    if (enter)
        QTest::keyClick(box, Qt::Key_Return);
    else
        box->clearFocus();

    QCOMPARE(box->text(), expected);
    QCOMPARE(f.app->settings().spinEdit(box->which()).text(), expected);
    // A refusal raises exactly one report, and its message quotes what was typed in double quotes.
    QCOMPARE(f.app->errors().reportCount(), refused ? 1 : 0);
    if (refused) {
        const QString message = f.app->errors().shownMessages().value(0);
        QVERIFY2(message.contains(QLatin1Char('"') + typed + QLatin1Char('"')),
                 qPrintable(message));
    }
}

void TestPages::gridListsNewestFirstAndWritesEditsToTheLog()
{
    Fixture f;
    const QDate today = f.clock.now().date();
    // Two trips today and one two days back. The grid must list them newest first: 12:00 (30 km),
    // 8:00 (20 km), then the older one (10 km).
    QVERIFY(f.app->tripLog().append(QList<TripRecord>{trip(today.addDays(-2), QTime(9, 0), 10),
                                                      trip(today, QTime(8, 0), 20),
                                                      trip(today, QTime(12, 0), 30)}));
    f.showPage(Navigation::Place::Statistics);
    auto* grid = f.find<TripGrid>("RxDBGrid1");
    QVERIFY(grid);
    QAbstractItemModel* model = grid->model();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->columnCount(), int(TripLogModel::ColumnCount));
    // The designed widths; a date or time column may be wider where its locale needs it.
    for (int column = 0; column < TripLogModel::ColumnCount; ++column) {
        // The columns up to TimeTraff hold dates and times and may grow; every other column keeps
        // its designed width exactly.
        if (column <= TripLogModel::TimeTraff)
            QCOMPARE_GE(grid->columnWidth(column), TripLogModel::columnWidth(column));
        else
            QCOMPARE(grid->columnWidth(column), TripLogModel::columnWidth(column));
    }
    auto distanceAt = [model](int row) {
        return model->index(row, TripLogModel::Distance).data().toString();
    };
    QCOMPARE(distanceAt(0), QStringLiteral("30.0"));
    QCOMPARE(distanceAt(1), QStringLiteral("20.0"));
    QCOMPARE(distanceAt(2), QStringLiteral("10.0"));

    // In place, as the user does it: F2 on the cell, a new number, Return.
    const QModelIndex cell = model->index(1, TripLogModel::Distance);
    grid->setCurrentIndex(cell);
    QVERIFY(!grid->viewport()->findChild<QLineEdit*>());
    QTest::keyClick(grid, Qt::Key_F2);
    QPointer<QLineEdit> editor = grid->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "25.5");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!editor);
    QCOMPARE(distanceAt(1), QStringLiteral("25.5"));

    // The log lists the records in the grid's order, so index 1 is the 8:00 trip. Its start time
    // must be unchanged and only its distance replaced.
    const QList<TripLogEntry> records = f.app->tripLog().records();
    QCOMPARE(records.size(), 3);
    QCOMPARE(records[1].record.startTime, std::optional<QTime>(QTime(8, 0)));
    QCOMPARE(records[1].record.distance, std::optional<double>(25.5));
    QCOMPARE(records[0].record.distance, std::optional<double>(30));

    // A value the column does not take: refused, and the user is told what it takes.
    grid->setCurrentIndex(model->index(0, TripLogModel::MaxSpeed));
    QTest::keyClick(grid, Qt::Key_F2);
    editor = grid->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "1e300");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!editor);
    QCOMPARE(model->index(0, TripLogModel::MaxSpeed).data().toString(), QStringLiteral("90"));
    QVERIFY(f.app->errors().isShown(
        QStringLiteral("Trip grid, column \"Макс.Скор.\": \"1e300\" is not taken; the column "
                       "takes a speed from 0 to 400 km/h.")));
}

void TestPages::dateAndTimeCellsFitTheirColumnsInAnyLocale_data()
{
    // The expected texts of the first row, the newest trip on 28 December, for the date, the start
    // time and the two durations, in each locale.
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("first"); // the texts of the first row's date and times
    QTest::newRow("C") << QLocale::c()
                       << QStringList{"28 Dec 2026", "23:58:58", "23:58:58", "125:58:58"};
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates)
                           << QStringList{"12/28/26", "11:58:58 PM", "23:58:58", "125:58:58"};
    QTest::newRow("ru_RU") << QLocale(QLocale::Russian, QLocale::Russia)
                           << QStringList{"28.12.2026", "23:58:58", "23:58:58", "125:58:58"};
}

void TestPages::dateAndTimeCellsFitTheirColumnsInAnyLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QStringList, first);
    // Uses a log, model and grid of its own without the application, so that only the locale given
    // to the model varies.
    QTemporaryDir dir;
    FakeClock clock;
    ErrorReporter errors;
    TripLog log(dir.filePath(TripLog::defaultFileName()), clock, errors);
    log.open();
    // A trip in every month, late in the day, moving for more than 100 h.
    QList<TripRecord> trips;
    for (int month = 1; month <= 12; ++month) {
        TripRecord r = trip(QDate(2026, month, 28), QTime(23, 58, 58), 10);
        r.timeAll = QTime(23, 58, 58);
        // Moving time of month+113 hours plus 58:58, so more than 100 h each month. December gives
        // 125 h, shown as "125:58:58". The LL keeps the product in 64 bits.
        r.timeTraffMs = ((month + 113) * 3600 + 58 * 60 + 58) * 1000LL;
        trips << r;
    }
    QVERIFY(log.append(trips));
    TripLogModel model(log, errors);
    model.setLocale(locale);
    TripGrid grid(model);

    QStringList firstRow;
    // Newer locale data writes a narrow no-break space before "PM".
    for (int column = TripLogModel::StartDate; column <= TripLogModel::TimeTraff; ++column)
        firstRow << model.index(0, column).data().toString().replace(QChar(0x202f), u' ');
    QCOMPARE(firstRow, first);
    // The style elides a text wider than its cell less the grid line and a margin either side.
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const QFontMetrics metrics(grid.font());
    for (int column = TripLogModel::StartDate; column <= TripLogModel::TimeTraff; ++column) {
        for (int row = 0; row < model.rowCount(); ++row) {
            const QString text = model.index(row, column).data().toString();
            QVERIFY2(
                metrics.horizontalAdvance(text) + 1 + 2 * margin <= grid.columnWidth(column),
                qPrintable(QStringLiteral("%1 in %2 px").arg(text).arg(grid.columnWidth(column))));
        }
    }
    QCOMPARE(errors.reportCount(), 0);
}

void TestPages::deletingARecordAsksFirst_data()
{
    // Whether the delete comes from the grid's context menu action or the Delete key, the button
    // that answers the question, and whether the record must go.
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("Delete key, No") << false << int(QMessageBox::No) << false;
    QTest::newRow("Delete key, Yes") << false << int(QMessageBox::Yes) << true;
    QTest::newRow("menu, No") << true << int(QMessageBox::No) << false;
    QTest::newRow("menu, Yes") << true << int(QMessageBox::Yes) << true;
}

void TestPages::deletingARecordAsksFirst()
{
    QFETCH(bool, fromMenu);
    QFETCH(int, answer);
    QFETCH(bool, deleted);

    Fixture f;
    const QDate today = f.clock.now().date();
    QVERIFY(f.app->tripLog().append(
        QList<TripRecord>{trip(today, QTime(8, 0), 20), trip(today, QTime(12, 0), 30)}));
    f.showPage(Navigation::Place::Statistics);
    auto* grid = f.find<TripGrid>("RxDBGrid1");
    QVERIFY(grid);
    // The second row: the trip of 8:00.
    grid->setCurrentIndex(grid->model()->index(1, TripLogModel::Rashod));

    // Created before the delete, because the question blocks in its own event loop until the timer
    // answers it.
    MessageBoxAnswer answering{QMessageBox::StandardButton(answer)};
    if (fromMenu) {
        // The delete action must be in the grid's own actions and the grid must show them as its
        // context menu, so the menu offers it.
        QVERIFY(grid->actions().contains(grid->deleteAction()));
        QCOMPARE(grid->contextMenuPolicy(), Qt::ActionsContextMenu);
        grid->deleteAction()->trigger();
    } else {
        QTest::keyClick(grid, Qt::Key_Delete);
    }
    QCOMPARE(answering.question, QStringLiteral("Delete record?"));
    // Titled with the window's one name.
    QCOMPARE(answering.title, grid->window()->windowTitle());

    const QList<TripLogEntry> records = f.app->tripLog().records();
    QCOMPARE(records.size(), deleted ? 1 : 2);
    QCOMPARE(grid->model()->rowCount(), deleted ? 1 : 2);
    // Either way the first remaining record is the 12:00 trip, since only the 8:00 one could be
    // deleted.
    QCOMPARE(records.first().record.startTime, std::optional<QTime>(QTime(12, 0)));
}

void TestPages::ctrlEndGoesToTheOldestTripOfALongLog()
{
    Fixture f;
    // More trips than the grid reads at once: the oldest is several pages down.
    const int count = TripLogModel::kFetchSize * 3 + 7;
    f.showPage(Navigation::Place::Statistics);
    const QDate today = f.clock.now().date();
    QList<TripRecord> trips;
    for (int i = 0; i < count; ++i)
        trips << trip(today.addDays(-i / 10), QTime(8 + i % 10, 0), 1 + i);
    QVERIFY(f.app->tripLog().append(trips));
    auto* grid = f.find<TripGrid>("RxDBGrid1");
    QVERIFY(grid);
    auto* model = static_cast<TripLogModel*>(grid->model());
    // The trips were appended after the page was shown, so the reload gives the model a fresh
    // first fetch only, as at a start with this log.
    model->reload(); // as at a start with this log: the first page read
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, TripLogModel::Distance));
    QVERIFY(grid->model()->rowCount() < count);

    // Ctrl+End must fetch every remaining row and make the last one current.
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(grid->model()->rowCount(), count);
    QCOMPARE(grid->currentIndex().row(), count - 1);
    // The oldest trip, the last in the log's order.
    QCOMPARE(model->idAt(count - 1), f.app->tripLog().records().last().id);
}

void TestPages::clearButtonEmptiesTheLog()
{
    Fixture f;
    QVERIFY(f.app->tripLog().append(trip(f.clock.now().date(), QTime(8, 0), 20)));
    f.showPage(Navigation::Place::Statistics);
    // One click must empty both the log and the grid over it, without asking first.
    auto* clear = f.find<FlatButton>("PngSpeedButton7");
    QVERIFY(clear);
    QCOMPARE(clear->text(), QStringLiteral("Очистить таблицу"));
    QTest::mouseClick(clear, Qt::LeftButton);
    QVERIFY(f.app->tripLog().records().isEmpty());
    QCOMPARE(f.find<TripGrid>("RxDBGrid1")->model()->rowCount(), 0);
}

void TestPages::exportFromTheGridMenuWritesThePeriodShownToThePickedFile()
{
    Fixture f;
    const QDate today = f.clock.now().date();
    // One trip today and one ten days back. With the filter on the day, only today's trip is
    // exported.
    QVERIFY(f.app->tripLog().append(QList<TripRecord>{trip(today.addDays(-10), QTime(9, 0), 10),
                                                      trip(today, QTime(8, 0), 20)}));
    f.app->display().setIndex(DisplayId::RadioGroup1, 1); // the day
    f.showPage(Navigation::Place::Statistics);
    auto* grid = f.find<TripGrid>("RxDBGrid1");
    auto* page = f.find<StatisticsPage>("sTabSheet4");
    QVERIFY(grid && page);
    QVERIFY(grid->actions().contains(page->exportAction()));
    QCOMPARE(page->exportAction()->text(), QStringLiteral("Экспорт в CSV…"));

    // The user picks a file in the dialog.
    const QString file = f.work.filePath(QStringLiteral("day.csv"));
    // Polls for the file dialog, since it blocks in its own event loop. It stops polling once the
    // dialog is found.
    QTimer picker;
    QObject::connect(&picker, &QTimer::timeout, [&picker, &file] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        picker.stop();
        // The file name box keeps its text while it has the focus, which the window may
        // have given it already.
        if (QWidget* focus = dialog->focusWidget())
            focus->clearFocus();
        dialog->selectFile(file);
        // Calls QDialog's accept directly, which skips QFileDialog's own check of the name and
        // closes the dialog with the chosen file.
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog checks the name first
    });
    picker.start(10);
    // The export reports through a notice signal. The wait allows up to 10 s for it.
    QSignalSpy notices(&f.app->errors(), &ErrorReporter::noticeGiven);
    page->exportAction()->trigger();
    QVERIFY(notices.wait(10000));
    QCOMPARE(notices.first().first().toString(),
             QStringLiteral("1 trip(s) exported to %1.").arg(QDir::toNativeSeparators(file)));
    QFile csv(file);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // The file ends with CR LF, so splitting on LF gives the header, the one trip and an empty
    // piece after it.
    const QList<QByteArray> lines = csv.readAll().split('\n');
    QCOMPARE(lines.size(), 3); // header, the trip of today, nothing after the last CR LF
    QVERIFY(lines[1].contains(today.toString(Qt::ISODate).toLatin1() + ",08:00:00.000,"));
    QVERIFY(page->exportAction()->isEnabled());

    // A failure is a message.
    QSignalSpy messages(&f.app->errors(), &ErrorReporter::messageRaised);
    // A file in a directory that does not exist cannot be written, and the failure must arrive as
    // a message with the fixed prefix.
    page->exportCsv(f.work.filePath(QStringLiteral("no-such-dir/day.csv")));
    QVERIFY(messages.wait(10000));
    QVERIFY2(messages.first().first().toString().startsWith(QStringLiteral("CSV export failed: ")),
             qPrintable(messages.first().first().toString()));
}

// The radio group and the display's RadioGroup1 item hold one index. A click updates the display,
// a display change moves the selection, and the result label's caption follows the period either
// way.
void TestPages::filterFollowsTheDisplayBothWays()
{
    Fixture f;
    f.showPage(Navigation::Place::Statistics);
    auto* filter = f.find<RadioGroup>("RadioGroup1");
    QVERIFY(filter);
    QCOMPARE(filter->title(), QStringLiteral("Фильтр"));
    QCOMPARE(filter->count(), 4);
    QCOMPARE(filter->button(3)->text(), QStringLiteral("месяц"));
    QCOMPARE(filter->selected(), 0);

    QTest::mouseClick(filter->button(1), Qt::LeftButton, {},
                      QPoint(8, filter->button(1)->height() / 2));
    QCOMPARE(f.app->display().index(DisplayId::RadioGroup1), 1);
    QCOMPARE(f.find<QLabel>("LabelRezult")->text(), QStringLiteral("Суточный итог"));

    f.app->display().setIndex(DisplayId::RadioGroup1, 3);
    QCOMPARE(filter->selected(), 3);
    QCOMPARE(f.find<QLabel>("LabelRezult")->text(), QStringLiteral("Месячный итог"));
}

void TestPages::periodSummaryStaysWhileTheTripGoesOn()
{
    Fixture f;
    QVERIFY(f.app->tripLog().append(trip(f.clock.now().date().addDays(-3), QTime(8, 0), 20)));
    f.showPage(Navigation::Place::Statistics);
    auto* filter = f.find<RadioGroup>("RadioGroup1");
    auto* time = f.find<QLabel>("LabelTime");
    QVERIFY(filter && time);
    // Reads the five summary labels in a fixed order: distance, fuel, consumption, average speed
    // and maximum speed.
    auto summary = [&f] {
        QStringList texts;
        for (const QString& name : kSummaryLabels)
            texts << f.window->findChild<QLabel*>(name)->text();
        return texts;
    };
    // From here on `trip` names the trip computer, hiding the record helper above, which is why
    // the record was added first.
    TripComputer& trip = f.app->trip();
    trip.startTrip();
    // Each sample moves the fake clock by 61 s and feeds one speed at the new tick.
    auto sample = [&](int speed) {
        f.clock.advance(61 * 1000);
        trip.processSpeedSample(f.clock.tick, speed);
    };

    // On the first item the labels follow the running trip...
    sample(60);
    sample(70);
    // On the first filter item the maximum speed label shows the running trip's maximum.
    QCOMPARE(f.find<QLabel>("LabelSpeedMax")->text(), QStringLiteral("70"));

    // ...on "неделя" they hold the week's summary, and the trip only moves the time.
    QRadioButton* week = filter->button(2);
    QCOMPARE(week->text(), QStringLiteral("неделя"));
    QTest::mouseClick(week, Qt::LeftButton, {}, QPoint(8, week->height() / 2));
    QCOMPARE(f.app->display().index(DisplayId::RadioGroup1), 2);
    const QStringList weekSummary = summary();
    // The week summary comes from the stored trip made by `trip()`: 20 km, 2.0 fuel (20 / 10),
    // 10.0 consumption, 45.0 average speed and 90 maximum speed.
    QCOMPARE(weekSummary,
             (QStringList{QStringLiteral("20.0"), QStringLiteral("2.0"), QStringLiteral("10.0"),
                          QStringLiteral("45.0"), QStringLiteral("90")}));
    const QString timeBefore = time->text();
    // A sample of 120 km/h must leave the week's figures as they were, while the time label still
    // changes.
    sample(120);
    QCOMPARE(summary(), weekSummary);
    QVERIFY(time->text() != timeBefore);
}

void TestPages::tankButtonsKeepTheTankWithinItsRange_data()
{
    // Each row gives a tank button, its caption, the tank level before the click and the text
    // shown after it. The rows show the level clamped to 0–100, and the full-tank button setting
    // it to 65.
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<double>("tank");
    QTest::addColumn<QString>("shown");
    QTest::newRow("+10 at 95.5") << QByteArray("SpeedButton1") << QStringLiteral("+10") << 95.5
                                 << QStringLiteral("100.00");
    QTest::newRow("+1 at 99.5") << QByteArray("SpeedButton2") << QStringLiteral("+1") << 99.5
                                << QStringLiteral("100.00");
    QTest::newRow("+1 at 20") << QByteArray("SpeedButton2") << QStringLiteral("+1") << 20.0
                              << QStringLiteral("21.00");
    QTest::newRow("-10 at 5") << QByteArray("SpeedButton3") << QStringLiteral("-10") << 5.0
                              << QStringLiteral("0.00");
    QTest::newRow("-1 at 0.5") << QByteArray("SpeedButton4") << QStringLiteral("-1") << 0.5
                               << QStringLiteral("0.00");
    QTest::newRow("full tank") << QByteArray("SpeedButton5")
                               << QStringLiteral("Заправить полный бак") << 5.0
                               << QStringLiteral("65.00");
}

void TestPages::tankButtonsKeepTheTankWithinItsRange()
{
    QFETCH(QByteArray, button);
    QFETCH(QString, caption);
    QFETCH(double, tank);
    QFETCH(QString, shown);

    Fixture f;
    f.showPage(Navigation::Place::Fuel);
    auto* b = f.find<FlatButton>(button.constData());
    auto* edit = f.find<QLineEdit>("EditTank");
    QVERIFY(b && edit);
    // The tank edit is read-only: the level changes only through the buttons.
    QVERIFY(edit->isReadOnly());
    QCOMPARE(b->text(), caption);
    QCOMPARE(f.find<QLabel>("DistPred")->text(), QStringLiteral("--"));

    // Sets the tank level directly before the click, so each row starts from its own level.
    f.app->trip().accounting().RestoreTank(tank);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(edit->text(), shown);
}

QTEST_MAIN(TestPages)
#include "test_pages.moc"
