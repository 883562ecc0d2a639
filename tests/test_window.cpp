// The real window, offscreen: navigation by clicks, the layout fitted to any client area,
// value labels.
#include "app/TachoraApp.h"
#include "common/ErrorReporter.h"
#include "display/DisplayState.h"
#include "link/AdapterConnection.h"
#include "platform/Clock.h"
#include "support/SettingsFileBuilder.h"
#include "ui/Dashboard.h"
#include "ui/LayoutScaler.h"
#include "ui/MainWindow.h"
#include "ui/SvgPicture.h"
#include "ui/WarningBanner.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A shown main window over a core with no serial device passed in, on the system clock; settings
// come from a default SettingsFileBuilder file in a fresh work directory.
struct Window
{
    QTemporaryDir work;
    QTemporaryDir runtime;
    SystemClock clock;
    std::unique_ptr<TachoraApp> app;
    std::unique_ptr<MainWindow> window;

    Window()
    {
        QVERIFY(SettingsFileBuilder().writeTo(work.path()));
        app = std::make_unique<TachoraApp>(clock, TachoraApp::Paths{work.path(), runtime.path()});
        window = std::make_unique<MainWindow>(*app);
        app->formCreate({});
        // There is no port here; the layout tests want the window without its condition line.
        app->errors().clear(QLatin1String(AdapterConnection::kPortCondition));
        window->show();
        // Waits for exposure so that geometry and grabbed pixels are final before a test reads
        // them.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Gives the window a client area of `client` and fits the layout to it at once.
    void fit(QSize client)
    {
        // Calling TimerSizeTimer directly runs the rescale that a resize otherwise starts through
        // the scaler's timer, so the layout fits the new client area without waiting.
        window->resize(client);
        window->scaler().TimerSizeTimer();
    }

    template <typename T = QWidget> T* find(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
};

// The size of the arrow a spin box or combo box draws on its (upper) button: the box of its
// dark pixels there.
QSize arrowSize(QWidget* control)
{
    // The button rectangle comes from the style with an option filled as the control would fill
    // it; a control that is neither a spin box nor a combo box leaves it empty, and the result is
    // then 0 x 0.
    QRect button;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(control)) {
        QStyleOptionSpinBox opt;
        opt.initFrom(spin);
        opt.subControls = QStyle::SC_All;
        opt.buttonSymbols = spin->buttonSymbols();
        opt.frame = spin->hasFrame();
        // Both steps are enabled so the up button is measured as in an enabled box whatever the
        // value.
        opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        button =
            spin->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, spin);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.subControls = QStyle::SC_All;
        opt.editable = combo->isEditable();
        opt.frame = combo->hasFrame();
        button = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow,
                                                combo);
    }
    const QImage image = control->grab().toImage();
    QRect dark;
    // Clipping to the grabbed image keeps every pixel read in bounds; the one-pixel inset leaves
    // out the button's own edge so only the arrow is measured.
    const QRect inside = button.intersected(image.rect()).adjusted(1, 1, -1, -1);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            // Every pixel darker than mid grey grows the union rectangle, whose size is the
            // arrow's bounding box.
            if (qGray(image.pixel(x, y)) < 128)
                dark |= QRect(x, y, 1, 1);
        }
    }
    return dark.size();
}

} // namespace

class TestWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // QTest has every style measure at 96 DPI; the program leaves them the resolution of
        // the font metrics, through which the scaled controls grow their buttons and arrows.
        QCoreApplication::setAttribute(Qt::AA_Use96Dpi, false);
    }

    // The main page, index 0 of five, is shown at start with its picture Image7 hidden, and the
    // averages labels stay hidden.
    void theWindowStandsAsDesigned()
    {
        Window w;
        QCOMPARE(w.window->windowTitle(), QStringLiteral("Kestorin"));
        QVERIFY(w.find("PanelMain") && w.find("PanelButtons") && w.find("sPageControl1"));
        QCOMPARE(w.find<QStackedWidget>("sPageControl1")->count(), 5);
        QCOMPARE(w.find<QStackedWidget>("sPageControl1")->currentIndex(), 0);
        QCOMPARE(w.find("Image12")->isVisible(), true);
        QCOMPARE(w.find("Image7")->isVisible(), false);
        QCOMPARE(w.find("LabelSpeedSrOut")->isVisible(), false);
        QCOMPARE(w.find("LabelSpeedMaxOut")->isVisible(), false);
        QCOMPARE(w.find("Image5")->cursor().shape(), Qt::PointingHandCursor);
    }

    // Each row names a side picture, the page it opens and the picture that takes its place while
    // that page is shown.
    void clickingAPictureShowsItsPage_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("highlighted");
        QTest::newRow("statistics") << "Image6" << 2 << "Image11";
        QTest::newRow("sensors") << "Image5" << 1 << "Image10";
        QTest::newRow("fuel") << "Image4" << 4 << "Image9";
        QTest::newRow("settings") << "Image3" << 3 << "Image8";
    }
    void clickingAPictureShowsItsPage()
    {
        QFETCH(QString, picture);
        QFETCH(int, page);
        QFETCH(QString, highlighted);
        Window w;
        auto* p = w.window->findChild<SvgPicture*>(picture);
        QVERIFY(p);
        QTest::mouseClick(p, Qt::LeftButton);
        QCOMPARE(w.find<QStackedWidget>("sPageControl1")->currentIndex(), page);
        // The clicked picture hides and its highlighted twin shows instead; going back hides the
        // twin again.
        QCOMPARE(w.window->findChild<QWidget*>(picture)->isVisible(), false);
        QCOMPARE(w.window->findChild<QWidget*>(highlighted)->isVisible(), true);
        // Back to the main page through its normal picture.
        QTest::mouseClick(w.window->findChild<SvgPicture*>(QStringLiteral("Image7")),
                          Qt::LeftButton);
        QCOMPARE(w.find<QStackedWidget>("sPageControl1")->currentIndex(), 0);
        QCOMPARE(w.window->findChild<QWidget*>(highlighted)->isVisible(), false);
    }

    // Traced with the designed 869 x 400 these rows imply: 869 at 101 % is 877.69, rounded to 878,
    // and 400 is 404; 1920 x 1080 allows 221 % (1920.49 rounds to 1920) but not 222 % (1929); 800
    // x 1280 allows 92 % (799.48) but not 93 % (808).
    void theScaleIsTheLargestPercentageAtWhichTheLayoutFits_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("percent");
        QTest::newRow("designed client") << QSize(876, 440) << 100;
        QTest::newRow("878 x 404: 878 wide at 101") << QSize(878, 404) << 101;
        QTest::newRow("877 x 404: 878 would be cut") << QSize(877, 404) << 100;
        QTest::newRow("1200 x 500: by height") << QSize(1200, 500) << 125;
        QTest::newRow("1920 x 1080: by width, 1920 exactly") << QSize(1920, 1080) << 221;
        QTest::newRow("800 x 1280 portrait") << QSize(800, 1280) << 92;
        QTest::newRow("640 x 360") << QSize(640, 360) << 73;
        // At 5 x 3 not even 1 % fits, yet the percentage never drops below 1.
        QTest::newRow("tiny: never below 1") << QSize(5, 3) << 1;
    }
    void theScaleIsTheLargestPercentageAtWhichTheLayoutFits()
    {
        QFETCH(QSize, client);
        QFETCH(int, percent);
        const QSize designed(MainWindow::kPanelWidth, MainWindow::kPanelHeight);
        QCOMPARE(LayoutScaler::percentFor(client, designed), percent);
        // Fits at that percentage (a window of at least 1 %), not at the next one.
        auto fits = [&](int p) {
            return LayoutScaler::scaleEdge(designed.width(), p) <= client.width() &&
                   LayoutScaler::scaleEdge(designed.height(), p) <= client.height();
        };
        // Exempting 1 % accepts the floor, where the layout does not fit at all.
        QCOMPARE(fits(percent) || percent == 1, true);
        QCOMPARE(fits(percent + 1), false);
    }

    // scaleEdge multiplies by percent/100 and rounds half away from zero: 869 · 1.01 = 877.69 →
    // 878, 50.5 → 51, −50.5 → −51, 17 · 0.5 = 8.5 → 9.
    void edgesScaleByTheIntegerRule_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("scaled");
        QTest::newRow("869 by 101") << 869 << 101 << 878;        // 877.69
        QTest::newRow("half away from zero") << 50 << 101 << 51; // 50.5
        QTest::newRow("negative half") << -50 << 101 << -51;
        QTest::newRow("unchanged") << 375 << 100 << 375;
        QTest::newRow("shrink") << 17 << 50 << 9; // 8.5
    }
    void edgesScaleByTheIntegerRule()
    {
        QFETCH(int, value);
        QFETCH(int, percent);
        QFETCH(int, scaled);
        QCOMPARE(LayoutScaler::scaleEdge(value, percent), scaled);
    }

    void aRescalingGrowsTheLayoutOnceAndCentresItInTheClientArea()
    {
        Window w;
        QWidget* panel = w.window->panelMain();
        // A client area of 884 x 474: 88449 / 869 and 47449 / 400, so 101 %.
        w.window->resize(884, 474);
        // The resize only starts the scaler's timer; waiting for it to start and then stop proves
        // the rescale ran through the timer.
        QTRY_VERIFY(w.window->scaler().timerSize().isActive());
        QTRY_VERIFY(!w.window->scaler().timerSize().isActive());
        QCOMPARE(w.window->scaler().lastPercent(), 101);
        QCOMPARE(panel->size(), QSize(878, 404));
        QCOMPARE(panel->pos(), QPoint(3, 35)); // (884-878)/2 = 3, (474-404)/2 = 35
        // The lamp's designed origin 51,375 scales to 51.51 and 378.75, rounded to 52,379; its 17
        // px edge gives 17.17, rounded to 17.
        QCOMPARE(w.find("ImageECU")->geometry(), QRect(52, 379, 17, 17)); // 51..68, 375..392
        QCOMPARE(w.find("GaugeRPM")->geometry(), QRect(205, 20, 217, 217));
        // The designed 79 px font scales to 79.79, rounded to 80.
        QCOMPARE(w.find("LabelSpeed")->font().pixelSize(), 80);
        // The same size again changes nothing.
        w.window->scaler().TimerSizeTimer();
        QCOMPARE(w.window->scaler().lastPercent(), 101);
        QCOMPARE(panel->size(), QSize(878, 404));
        QCOMPARE(w.find("GaugeRPM")->geometry(), QRect(205, 20, 217, 217));
        // The bar keeps to the left, the pages fill the rest, the lamps keep to the bottom.
        QCOMPARE(w.find("PanelButtons")->geometry(), QRect(0, 0, 69, 404));
        // The page control takes the width the bar leaves: 878 − 69 = 809; the lamps' shape ends
        // on the panel's last row, 403 of 404.
        QCOMPARE(w.find("sPageControl1")->geometry(), QRect(69, 0, 809, 404));
        QCOMPARE(w.find("Shape18")->geometry().bottom(), 403);
    }

    void everyControlLiesInsideTheClientAreaAndTheLayoutIsCentred_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("percent");
        QTest::newRow("designed 876 x 440") << QSize(876, 440) << 100;
        QTest::newRow("wide 1200 x 500") << QSize(1200, 500) << 125;
        QTest::newRow("wide 1600 x 500") << QSize(1600, 500) << 125;
        QTest::newRow("maximised 1920 x 1080") << QSize(1920, 1080) << 221;
        QTest::newRow("portrait 800 x 1280") << QSize(800, 1280) << 92;
        QTest::newRow("small 640 x 360") << QSize(640, 360) << 73;
    }
    void everyControlLiesInsideTheClientAreaAndTheLayoutIsCentred()
    {
        QFETCH(QSize, client);
        QFETCH(int, percent);
        Window w;
        w.fit(client);
        QCOMPARE(w.window->size(), client);
        QCOMPARE(w.window->scaler().lastPercent(), percent);

        const QRect panel = w.window->panelMain()->geometry();
        QCOMPARE(panel.size(), QSize(LayoutScaler::scaleEdge(MainWindow::kPanelWidth, percent),
                                     LayoutScaler::scaleEdge(MainWindow::kPanelHeight, percent)));
        // Margins are the spare pixels on each side; an odd spare cannot split evenly, so one side
        // may have one more: 876 − 869 = 7 gives 3 and 4.
        const int left = panel.left();
        const int right = client.width() - 1 - panel.right();
        const int top = panel.top();
        const int bottom = client.height() - 1 - panel.bottom();
        QVERIFY2(left >= 0 && right >= 0 && qAbs(left - right) <= 1,
                 qPrintable(QStringLiteral("margins %1 | %2").arg(left).arg(right)));
        QVERIFY2(top >= 0 && bottom >= 0 && qAbs(top - bottom) <= 1,
                 qPrintable(QStringLiteral("margins %1 / %2").arg(top).arg(bottom)));

        // On every page: each control the user sees lies inside its parent (nothing cut) and
        // inside the client area.
        auto* pages = w.find<QStackedWidget>("sPageControl1");
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            QApplication::processEvents();
            const auto controls = w.window->panelMain()->findChildren<QWidget*>();
            for (const QWidget* control : controls) {
                // Hidden controls and separate top-level windows such as popups are skipped.
                if (!control->isVisibleTo(w.window.get()) || control->isWindow())
                    continue;
                // Black on the black page, for the host export only, and designed to reach
                // past the page's foot.
                if (control->objectName() == QLatin1String("LabelRPM"))
                    continue;
                // inParent is the parent's own area, which geometry() is relative to; inWindow
                // maps the control's origin into window coordinates.
                const QRect inParent(QPoint(0, 0), control->parentWidget()->size());
                const QRect inWindow(control->mapTo(w.window.get(), QPoint(0, 0)), control->size());
                const QString where = QStringLiteral("page %1: %2 %3 at %4,%5 %6x%7")
                                          .arg(page)
                                          .arg(QLatin1String(control->metaObject()->className()),
                                               control->objectName())
                                          .arg(inWindow.x())
                                          .arg(inWindow.y())
                                          .arg(inWindow.width())
                                          .arg(inWindow.height());
                // The message names the page, class, object name and window rectangle of the
                // control that is cut.
                QVERIFY2(inParent.contains(control->geometry()), qPrintable(where));
                QVERIFY2(w.window->rect().contains(inWindow), qPrintable(where));
            }
        }
    }

    void goingThroughOtherSizesAndBackRestoresTheDesignedLayout()
    {
        Window w;
        w.fit(QSize(876, 440));
        // Every control of every page, as shown.
        auto snapshot = [&] {
            QStringList out;
            for (int page = 0; page < w.window->pages()->count(); ++page) {
                w.window->pages()->setCurrentIndex(page);
                QApplication::processEvents();
                const auto controls = w.window->panelMain()->findChildren<QWidget*>();
                for (const QWidget* c : controls) {
                    if (!c->isVisibleTo(w.window.get()))
                        continue;
                    const QRect g = c->geometry();
                    out << QStringLiteral("%1 %2 %3,%4 %5x%6 %7px")
                               .arg(QLatin1String(c->metaObject()->className()), c->objectName())
                               .arg(g.x())
                               .arg(g.y())
                               .arg(g.width())
                               .arg(g.height())
                               .arg(c->font().pixelSize());
                }
            }
            w.window->pages()->setCurrentIndex(0);
            return out;
        };
        const QStringList designed = snapshot();
        // Small steps, as a user dragging the border: fonts grow with the boxes.
        for (int width = 890; width <= 960; width += 10)
            w.fit(QSize(width, 480));
        // The last step, 960 x 480, gives 110 % (869 · 1.1 = 955.9 fits, 111 % needs 965), and the
        // font is 79 scaled by 110, i.e. 87, which only holds if each step scaled from the
        // designed size rather than compounding over eight steps.
        QCOMPARE(w.find("LabelSpeed")->font().pixelSize(), LayoutScaler::scaleEdge(79, 110));
        // Extremes both ways, down to 100 x 60, before returning to the designed client area.
        for (QSize size : {QSize(640, 360), QSize(100, 60), QSize(1920, 1080), QSize(1234, 567)})
            w.fit(size);
        w.fit(QSize(876, 440));
        const QStringList after = snapshot();
        // Each differing line is logged before the comparison so a failure names the controls that
        // changed.
        for (const QString& line : after)
            if (!designed.contains(line))
                qWarning("new: %s", qPrintable(line));
        for (const QString& line : designed)
            if (!after.contains(line))
                qWarning("gone: %s", qPrintable(line));
        QCOMPARE(after, designed);
    }

    void theArrowsOfSpinAndComboBoxesGrowWithTheLayout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("spin box") << "FuelTank";
        QTest::newRow("port box") << "ComPortNum";
        QTest::newRow("protocol list") << "ComboBoxProtokol";
    }
    void theArrowsOfSpinAndComboBoxesGrowWithTheLayout()
    {
        QFETCH(QString, name);
        Window w;
        // Page 3 is the settings page, which holds the three boxes.
        w.window->pages()->setCurrentIndex(3);
        auto* control = w.window->findChild<QWidget*>(name);
        QVERIFY(control);
        w.fit(QSize(876, 440));
        const QSize arrow = arrowSize(control);
        // A width of at least 5 px at design size shows a real arrow was found before its growth
        // is compared.
        QVERIFY2(arrow.width() >= 5, qPrintable(QStringLiteral("%1 px").arg(arrow.width())));
        // At 221 % the arrow must at least double each way.
        w.fit(QSize(1920, 1080)); // 221 %
        const QSize grown = arrowSize(control);
        QVERIFY2(grown.width() >= 2 * arrow.width() && grown.height() >= 2 * arrow.height(),
                 qPrintable(QStringLiteral("%1x%2 px, designed %3x%4 px")
                                .arg(grown.width())
                                .arg(grown.height())
                                .arg(arrow.width())
                                .arg(arrow.height())));
    }

    void theTripGridsScrollBarsGrowWithTheLayout()
    {
        Window w;
        auto* grid = w.find<QAbstractScrollArea>("RxDBGrid1");
        w.fit(QSize(876, 440));
        // Size hints are read at design size and again at 221 %, where each must at least double.
        const int extent = grid->verticalScrollBar()->sizeHint().width();
        const int height = grid->horizontalScrollBar()->sizeHint().height();
        w.fit(QSize(1920, 1080));
        QVERIFY2(grid->verticalScrollBar()->sizeHint().width() >= 2 * extent,
                 qPrintable(QString::number(grid->verticalScrollBar()->sizeHint().width())));
        QVERIFY2(grid->horizontalScrollBar()->sizeHint().height() >= 2 * height,
                 qPrintable(QString::number(grid->horizontalScrollBar()->sizeHint().height())));
    }

    void aValueLabelKeepsItsRightEdge()
    {
        Window w;
        // A value label is pinned at its right edge: setting text resizes it to fit, so a shorter
        // text makes it narrower with the same right edge.
        auto* label = w.find<Dashboard::ValueLabel>("LabelDistance");
        const int right = label->geometry().right();
        w.app->display().setText(DisplayId::LabelDistance, QStringLiteral("1234.5"));
        QCOMPARE(label->text(), QStringLiteral("1234.5"));
        QCOMPARE(label->geometry().right(), right);
        const int wide = label->width();
        w.app->display().setText(DisplayId::LabelDistance, QStringLiteral("0.0"));
        QCOMPARE(label->geometry().right(), right);
        QVERIFY(label->width() < wide);
    }

    void aWarningStandsAcrossTheTopOfEveryPageInItsColourAndSoundsOnce()
    {
        // The banner spans the window top, so it is checked at the small car screen size rather
        // than the design size.
        Window w;
        w.fit({800, 480});
        auto* banner = w.window->warningBanner();
        QVERIFY(banner->isHidden());
        DisplayState& display = w.app->display();
        display.setText(DisplayId::LabelTempEng, QStringLiteral("90"));
        // A normal coolant reading with the lamp lit raises nothing.
        display.setLit(DisplayId::ImageECU, true);
        QVERIFY(banner->isHidden());

        display.setText(DisplayId::LabelTempEng, QStringLiteral("113"));
        QVERIFY(banner->isVisible());
        QCOMPARE(banner->text(), QStringLiteral("Двигатель перегрет: 113 °C. Остановитесь и дайте "
                                                "ему остыть."));
        QCOMPARE(banner->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(banner->width(), w.window->width());
        QVERIFY(banner->styleSheet().contains(QStringLiteral("#c00000")));
        // sounds() counts the times the banner sounded; the warning coming sounds once.
        QCOMPARE(banner->sounds(), 1);
        // Over whatever page is shown.
        for (int page = 0; page < 5; ++page) {
            // Switching pages through the display state must leave the banner on top: childAt at
            // its centre returns the banner, not a page control.
            display.setIndex(DisplayId::sPageControl1, page);
            QVERIFY(banner->isVisible());
            QCOMPARE(w.window->childAt(banner->geometry().center()), banner);
        }

        // The link lost: the stale reading warns no more.
        display.setLit(DisplayId::ImageECU, false);
        // Putting the lamp out hides the banner without a further sound.
        QVERIFY(banner->isHidden());
        QCOMPARE(banner->sounds(), 1);
    }

    // A value of any length stays in its box and off its caption, at the designed size and on
    // a small car screen; a long one is drawn smaller.
    void everyValueFitsItsFieldAtEveryLength_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("box");     // the value stays inside it
        QTest::addColumn<QString>("caption"); // and off it
        QTest::addColumn<QSize>("client");
        // Each field is tried at the designed client area and at 800 x 480.
        for (const QSize client : {QSize(876, 440), QSize(800, 480)}) {
            const QByteArray size =
                QByteArray::number(client.width()) + 'x' + QByteArray::number(client.height());
            QTest::newRow("range " + size) << "DistPred"
                                           << "Shape39"
                                           << "Label42" << client;
            QTest::newRow("air flow " + size) << "MPGLabel"
                                              << "Shape19"
                                              << "Label22" << client;
            QTest::newRow("fuel flow " + size) << "MPG1"
                                               << "Shape21"
                                               << "Label23" << client;
            QTest::newRow("voltage " + size) << "LabelNapr"
                                             << "Shape25"
                                             << "Label25" << client;
            QTest::newRow("intake " + size) << "airTemp"
                                            << "Shape28"
                                            << "Label27" << client;
        }
    }
    void everyValueFitsItsFieldAtEveryLength()
    {
        QFETCH(QString, value);
        QFETCH(QString, box);
        QFETCH(QString, caption);
        QFETCH(QSize, client);
        Window w;
        w.fit(client);
        // The value's name maps to its display id; the optional is checked and then dereferenced.
        const auto id = DisplayState::idFromName(value);
        QVERIFY(id);
        auto* label = w.window->findChild<QLabel*>(value);
        QWidget* frame = w.window->findChild<QWidget*>(box);
        QWidget* words = w.window->findChild<QWidget*>(caption);
        QVERIFY(label && frame && words);
        // Texts from one digit to eight characters, with a sign and a decimal point; after each,
        // the label must stay between the box's left and right edges and clear the caption.
        for (const char* text : {"8", "88", "-40", "88.8", "8888", "655.4", "8888.8", "88888.8"}) {
            w.app->display().setText(*id, QString::fromLatin1(text));
            const QRect r = label->geometry();
            QVERIFY2(r.left() >= frame->geometry().left() && r.right() <= frame->geometry().right(),
                     text);
            QVERIFY2(!r.intersects(words->geometry()), text);
        }
    }

    void aLastingConditionStandsBelowTheLayoutWhileItLasts()
    {
        Window w;
        QLabel* line = w.window->conditionLine();
        QVERIFY(line->isHidden());
        ErrorReporter& errors = w.app->errors();

        // Conditions are keyed: each raise adds a line under its key, in the order raised.
        errors.raise(QStringLiteral("log"), QStringLiteral("1 trip kept"));
        errors.raise(QStringLiteral("port"), QStringLiteral("no port"));
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), QStringLiteral("1 trip kept\nno port"));
        // The colour is sampled at pixel 1,1, inside the line's background.
        const auto colour = [line] { return line->grab().toImage().pixelColor(1, 1); };
        const QColor alarm(QLatin1String(MainWindow::kConditionColour));
        QCOMPARE(colour(), alarm);
        QCOMPARE(line->geometry().bottom(), w.window->height() - 1);
        QCOMPARE(line->width(), w.window->width());
        // The layout moves up and shrinks if need be: the line covers no control.
        QWidget* panel = w.window->findChild<QWidget*>(QStringLiteral("PanelMain"));
        QTRY_VERIFY(panel->geometry().bottom() < line->geometry().top());
        // Raising an existing key replaces its text in place; the "log" line stays first.
        errors.raise(QStringLiteral("log"), QStringLiteral("2 trips kept"));
        QCOMPARE(line->text(), QStringLiteral("2 trips kept\nno port"));

        errors.clear(QStringLiteral("port"));
        QCOMPARE(line->text(), QStringLiteral("2 trips kept"));
        // The last one ends with a notice, which stands until its time is up.
        errors.clear(QStringLiteral("log"), QStringLiteral("2 trips written"));
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), QStringLiteral("2 trips written"));
        // Good news is no alarm.
        QCOMPARE(colour(), QColor(QLatin1String(MainWindow::kNoticeColour)));
        // A new condition turns the line back to the alarm colour, and clearing it without a text
        // hides the line.
        errors.raise(QStringLiteral("log"), QStringLiteral("1 trip kept"));
        QCOMPARE(colour(), alarm);
        errors.clear(QStringLiteral("log"));
        QVERIFY(line->isHidden());
        // A notice alone, as of a port opened or trips exported (it goes by itself: see the
        // condition line test below).
        errors.notify(QStringLiteral("1 trip exported"));
        QVERIFY(line->isVisible());
        QCOMPARE(colour(), QColor(QLatin1String(MainWindow::kNoticeColour)));
    }

    // The condition line comes and goes over every page: the page is drawn whole at once with
    // the line there, and once it has gone the window looks as it did before it came.
    void thePageStaysDrawnAndCentredAsTheConditionLineComesAndGoes_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("page");
        QTest::addColumn<QSize>("client");
        // Only one row waits out the notice's timeout, which keeps the rest of the rows quick.
        QTest::addColumn<bool>("notice"); // the line's last text goes by itself (8 s)
        QTest::newRow("sensors") << "Image5" << 1 << QSize(876, 440) << false;
        QTest::newRow("statistics") << "Image6" << 2 << QSize(876, 440) << false;
        QTest::newRow("settings") << "Image3" << 3 << QSize(876, 440) << false;
        QTest::newRow("fuel") << "Image4" << 4 << QSize(876, 440) << false;
        QTest::newRow("settings at 800 x 480") << "Image3" << 3 << QSize(800, 480) << true;
        QTest::newRow("main at 800 x 480") << "Image7" << 0 << QSize(800, 480) << false;
    }
    void thePageStaysDrawnAndCentredAsTheConditionLineComesAndGoes()
    {
        QFETCH(QString, picture);
        QFETCH(int, page);
        QFETCH(QSize, client);
        QFETCH(bool, notice);
        Window w;
        w.fit(client);
        QTest::mouseClick(w.window->findChild<SvgPicture*>(picture), Qt::LeftButton);
        auto* pages = w.find<QStackedWidget>("sPageControl1");
        QCOMPARE(pages->currentIndex(), page);
        QWidget* panel = w.find("PanelMain");
        const QRect centred = panel->geometry();
        // The whole window as grabbed before any condition line, compared pixel for pixel after it
        // goes.
        const QImage before = w.window->grab().toImage();

        ErrorReporter& errors = w.app->errors();
        // A second round shows that a line which came and went once leaves nothing behind for the
        // next.
        for (int round = 0; round < 2; ++round) {
            errors.raise(QStringLiteral("port"), QStringLiteral("Cannot open serial port"));
            QLabel* line = w.window->conditionLine();
            QVERIFY(line->isVisible());
            // At once: the layout clears the line, and the page fills its place in the page
            // control, drawn.
            QVERIFY(panel->isVisible());
            QVERIFY(panel->geometry().bottom() < line->geometry().top());
            // The current page fills the whole page control at once, not after a later layout
            // pass.
            QCOMPARE(pages->currentWidget()->geometry(), pages->rect());
            QVERIFY(pages->currentWidget()->isVisible());
            const QRect pageArea(pages->mapTo(w.window.get(), QPoint(0, 0)), pages->size());
            const QImage with = w.window->grab().toImage().copy(pageArea);
            // The page as a switch to it draws it.
            pages->setCurrentIndex((page + 1) % pages->count());
            pages->setCurrentIndex(page);
            QCoreApplication::processEvents();
            QCOMPARE(with, w.window->grab().toImage().copy(pageArea));

            errors.clear(QStringLiteral("port"));
            QVERIFY(line->isHidden());
            QCOMPARE(panel->geometry(), centred);
            QCOMPARE(pages->currentWidget()->geometry(), pages->rect());
            QCOMPARE(w.window->grab().toImage(), before);
        }

        if (!notice)
            return;
        // A notice goes by itself when its time is up, and the layout is centred again.
        errors.notify(QStringLiteral("1 trip exported"));
        QVERIFY(w.window->conditionLine()->isVisible());
        // The notice hides by itself; 30 s allows for its time to run out on a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(w.window->conditionLine()->isHidden(), 30000);
        QCOMPARE(panel->geometry(), centred);
        QCOMPARE(w.window->grab().toImage(), before);
    }

    void theLampsFollowTheLink()
    {
        Window w;
        auto* lamp = w.find<QLabel>("ImageAdapter");
        const QImage dark = lamp->pixmap().toImage();
        // Lighting the adapter lamp through the display state must change the label's pixmap.
        w.app->display().setLit(DisplayId::ImageAdapter, true);
        QVERIFY(lamp->pixmap().toImage() != dark);
    }
};

QTEST_MAIN(TestWindow)
#include "test_window.moc"
