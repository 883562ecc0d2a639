// The trouble codes control of the sensors page and its window, in a whole window over a whole
// core, with an adapter played by a fake device.

#include "app/TachoraApp.h"
#include "display/Navigation.h"
#include "link/AdapterConnection.h"
#include "link/TroubleCodeReader.h"
#include "link/TroubleCodeText.h"
#include "support/FakeClock.h"
#include "support/FakeSerialDevice.h"
#include "ui/FlatButton.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

// An adapter with a car that has one stored code: it answers every request of the start-up,
// the cycle and the code services.
QByteArray adapter(const QByteArray& request)
{
    // The responder receives each write with its trailing carriage return; chopping that one byte
    // gives the echo an adapter repeats before its answer, and every answer ends with the '>'
    // prompt that closes a reply.
    const QByteArray echo = request.chopped(1);
    if (echo == "atz")
        return "atz\r\rELM327 v1.5\r\r>";
    if (echo == "AT DP")
        return "AT DP\rAUTO\r\r>";
    if (echo == "01 00 1")
        return "01 00 1\r41 00 BE 3F A8 13 \r\r>";
    if (echo == "at rv")
        return "at rv\r12.6V\r\r>";
    // Any other mode 01 request is answered with its own PID and two data bytes of 0x10, so every
    // reading of the cycle gets a value; for example "01 0D" is answered "41 0D 10 10".
    if (echo.startsWith("01 "))
        return echo + "\r41 " + echo.mid(3) + " 10 10 \r\r>";
    // Only the stored-code service carries a code; the pending and permanent services fall through
    // to NO DATA, which the status then reports as "нет".
    if (echo == "03")
        return "03\r43 01 03 01 \r\r>";
    // The clear service gets a bare acknowledgement with no data.
    if (echo == "04")
        return "04\r44 \r\r>";
    // Every request not matched above, including the rest of the start-up's AT commands, is
    // answered NO DATA.
    return echo + "\rNO DATA\r\r>";
}

// Writes a settings file, builds a core over the fake device and the main window over the core,
// and opens the sensors page, where the trouble codes button stands.
struct Fixture
{
    QTemporaryDir work;
    QTemporaryDir runtime;
    FakeClock clock;
    // A borrowed view of the device the core owns after the move below; it stays usable only while
    // app is alive.
    FakeSerialDevice* device = nullptr;
    std::unique_ptr<TachoraApp> app;
    std::unique_ptr<MainWindow> window;

    // With adapterPresent false the fake device refuses to open, so the link never reaches polling
    // and no request is ever written.
    explicit Fixture(bool adapterPresent)
    {
        QFile ini(work.filePath(QStringLiteral("Tachora.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("port=/dev/elm327\r\nbaud=38400\r\nskins=\r\nv=2300\r\nh=75\r\nMapMaf=MAP"
                      "\r\nprotocol=Automatic\r\nFuelTank=65\r\nKSpeed=1.00\r\nEngineWarm=0.00"
                      "\r\nFastPull=0\r\nMode21=0\r\nPause=0\r\n");
        ini.close();
        // The raw pointer is taken before ownership moves into the core, since the unique_ptr is
        // empty after std::move.
        auto fake = std::make_unique<FakeSerialDevice>();
        device = fake.get();
        device->failOpen = !adapterPresent;
        device->responder = adapter;
        app = std::make_unique<TachoraApp>(clock, TachoraApp::Paths{work.path(), runtime.path()},
                                           std::move(fake));
        window = std::make_unique<MainWindow>(*app);
        app->formCreate({});
        window->show();
        app->navigation().click(Navigation::Place::Sensors);
        // Lets the shown window and the page switch settle before a test looks at visibility or
        // geometry.
        QApplication::processEvents();
    }

    // The window is built over *app, so it is destroyed first, and both go before the temporary
    // directories and the clock that the core was given.
    ~Fixture()
    {
        window.reset();
        app.reset();
    }

    FlatButton* button() const
    {
        return window->findChild<FlatButton*>(QStringLiteral("ButtonTroubleCodes"));
    }
    QWidget* codesWindow() const
    {
        return window->findChild<QWidget*>(QStringLiteral("TroubleCodesWindow"));
    }
    QString status() const
    {
        return window->findChild<QLabel*>(QStringLiteral("TroubleCodesStatus"))->text();
    }
    // Each top-level row becomes its four columns joined by " | ", e.g. "P0301 | сохранённый | 1 |
    // …".
    QStringList listed() const
    {
        QStringList out;
        auto* list = window->findChild<QTreeWidget*>(QStringLiteral("TroubleCodesList"));
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            out << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(
                QLatin1String(" | "));
        }
        return out;
    }
    // Counts only the writes of the four code services (stored, pending, permanent, clear);
    // start-up and cycle requests are not counted.
    int codeRequests() const
    {
        int n = 0;
        for (const QByteArray& w : device->writes)
            n += (w == "03\r" || w == "07\r" || w == "0A\r" || w == "04\r") ? 1 : 0;
        return n;
    }
};

} // namespace

class TestTroubleCodesWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theControlStandsInFreeSpaceOfTheSensorsPage()
    {
        Fixture f(false);
        FlatButton* button = f.button();
        QVERIFY(button);
        QWidget* page = button->parentWidget();
        QCOMPARE(page->objectName(), QStringLiteral("sTabSheet2"));
        QCOMPARE(button->isVisible(), true);
        QVERIFY(page->rect().contains(button->geometry()));
        // Only direct, visible children of the page are checked for overlap; the failing child's
        // object name is the message.
        for (QWidget* other : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other != button && other->isVisible())
                QVERIFY2(!other->geometry().intersects(button->geometry()),
                         qPrintable(other->objectName()));
        }
    }

    void outsidePollingTheWindowSaysWhyAndNothingIsSent()
    {
        Fixture f(false);
        QTest::mouseClick(f.button(), Qt::LeftButton);
        QVERIFY(f.codesWindow());
        QTRY_COMPARE(f.codesWindow()->isVisible(), true);
        // Named as the button that opens it.
        QCOMPARE(f.codesWindow()->windowTitle(), f.button()->text().replace(u'\n', u' '));
        // With the port failing to open the link sits in Reconnect, and the window shows the
        // refusal text for that state instead of reading.
        QCOMPARE(f.status(), TroubleCodeText::refused(LinkState::Reconnect));
        QTest::mouseClick(
            f.codesWindow()->findChild<QPushButton*>(QStringLiteral("TroubleCodesClear")),
            Qt::LeftButton);
        // A refused clear asks no question and writes nothing to the device.
        QCOMPARE(f.codesWindow()->findChild<QMessageBox*>(), nullptr);
        QCOMPARE(f.device->writes, QByteArrayList{});
    }

    void theWindowListsTheCodesAndClearsThemOnlyWhenTheUserConfirms()
    {
        Fixture f(true);
        QTRY_COMPARE_WITH_TIMEOUT(f.app->connection().linkState(), LinkState::Polling, 5000);
        QTest::mouseClick(f.button(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(f.app->connection().troubleCodes().phase(),
                                  TroubleCodeReader::Phase::Idle, 5000);
        QCOMPARE(f.listed(), QStringList{"P0301 | сохранённый | 1 | Силовой агрегат, общий (SAE): "
                                         "зажигание, пропуски воспламенения"});
        QCOMPARE(f.status(), QStringLiteral("Сохранённые: 1, ожидающие: нет, постоянные: нет."));
        // One read sends the stored, pending and permanent services once each: 3 code requests.
        QCOMPARE(f.codeRequests(), 3);

        auto* clear = f.codesWindow()->findChild<QPushButton*>(QStringLiteral("TroubleCodesClear"));
        // The first round answers No and the second Yes; only the Yes may send the clear.
        for (bool confirm : {false, true}) {
            QTest::mouseClick(clear, Qt::LeftButton);
            QPointer<QMessageBox> question = f.codesWindow()->findChild<QMessageBox*>(
                QStringLiteral("TroubleCodesClearQuestion"));
            QVERIFY(question);
            QTRY_COMPARE(question->isVisible(), true);
            QCOMPARE(question->text(), TroubleCodeText::clearWarning());
            // While the question is open the polling cycle keeps writing, but the count of code
            // requests must stay at 3.
            QTest::qWait(50); // the cycle runs on meanwhile, without a clear
            QCOMPARE(f.codeRequests(), 3);
            question->button(confirm ? QMessageBox::Yes : QMessageBox::No)->click();
            // The QPointer becomes null once the message box is deleted, which shows the dialog is
            // gone, not merely hidden.
            QTRY_VERIFY(!question);
        }
        // 7 = the first read's 3, plus the clear and a fresh read of all three services after it.
        QTRY_COMPARE_WITH_TIMEOUT(f.codeRequests(), 7, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(f.app->connection().troubleCodes().phase(),
                                  TroubleCodeReader::Phase::Idle, 5000);
        QVERIFY(f.device->writes.contains("04\r"));
        // left(12) takes exactly "Коды стёрты." so the counts that follow are not compared here.
        QCOMPARE(f.status().left(12), QStringLiteral("Коды стёрты."));
        QCOMPARE(f.app->connection().linkState(), LinkState::Polling);
    }
};

QTEST_MAIN(TestTroubleCodesWindow)
#include "test_trouble_codes_window.moc"
