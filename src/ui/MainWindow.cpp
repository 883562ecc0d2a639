/*
 * Builds the single window: a black PanelMain at its designed size, holding the navigation bar
 * with its pictures and lamps and the stack of five pages, all tied to the display state through
 * one DisplayBinder. LayoutScaler fits PanelMain to the window and then calls realign to put the
 * edge-bound parts back. The condition line along the bottom and the warning banner across the top
 * are children of the window itself, so they lie over the panel. The condition line's height is
 * reserved at the bottom of the scaled layout. Errors open non-modal boxes, and closing the window
 * calls formClose once.
 */
#include "ui/MainWindow.h"

#include "app/TachoraApp.h"
#include "common/ErrorReporter.h"
#include "display/DisplayState.h"
#include "display/Navigation.h"
#include "link/AdapterConnection.h"
#include "settings/ExtraSettings.h"
#include "trip/TripComputer.h"
#include "ui/Dashboard.h"
#include "ui/DisplayBinder.h"
#include "ui/LayoutScaler.h"
#include "ui/ProgramTitle.h"
#include "ui/SvgPicture.h"
#include "ui/WarningBanner.h"
#include "ui/pages/FuelPage.h"
#include "ui/pages/MainPage.h"
#include "ui/pages/SensorsPage.h"
#include "ui/pages/SettingsPage.h"
#include "ui/pages/StatisticsPage.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QTimer>

#include <algorithm>

namespace {

QPixmap renderSvg(const QString& resource, QSize size)
{
    QPixmap pixmap(size * 2); // sharp when the layout grows
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // The renderer fills the whole device, so a 17×17 request yields a 34×34 image; the lamp
    // labels that show it scale their contents down to their own size.
    QSvgRenderer(resource).render(&p);
    return pixmap;
}

QWidget* blackPanel(QWidget* parent, const char* name)
{
    // Auto-filling with a black Window colour makes the panel paint its own background rather than
    // show what lies behind it.
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::black);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
    return w;
}

} // namespace

static void initAssets()
{
    // The artwork is compiled into this static library; make sure the linker keeps it.
    Q_INIT_RESOURCE(assets);
}

MainWindow::MainWindow(TachoraApp& app, QWidget* parent) : QWidget(parent), m_app(app)
{
    // The assets must be registered before the window icon and the navigation artwork below load
    // them.
    initAssets();
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(programTitle());
    setWindowIcon(QIcon(QStringLiteral(":/assets/app_icon.svg")));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    // This is the designed client size. At 876×440 with nothing reserved, percentFor gives
    // min((87600+49)/869, (44000+49)/400) = min(100, 110) = 100, so the panel starts unscaled.
    resize(kDesignedClientWidth, kDesignedClientHeight);

    // The binder is created before the bar and the pages because both bind their controls through
    // it.
    m_binder = new DisplayBinder(app.display(), this);

    m_panelMain = blackPanel(this, "PanelMain");
    m_panelMain->setGeometry(0, 0, kPanelWidth, kPanelHeight);

    m_panelButtons = new Dashboard::RoundedShape(Dashboard::cardColor(), m_panelMain);
    m_panelButtons->setObjectName(QStringLiteral("PanelButtons"));
    // RoundedShape is not a plain QWidget, so without this property LayoutScaler would not reach
    // the pictures and lamps inside the bar.
    m_panelButtons->setProperty(LayoutScaler::kContainerProperty, true);
    m_panelButtons->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_panelButtons->setGeometry(0, 0, 68, kPanelHeight);
    buildNavigationBar(m_panelButtons);

    m_pages = new QStackedWidget(m_panelMain);
    m_pages->setObjectName(QStringLiteral("sPageControl1"));
    m_pages->setGeometry(68, 0, kPanelWidth - 68, kPanelHeight);
    m_pages->setFont(Dashboard::verdana(16, true));
    // Each page's index in the stack follows the order in which it is added here.
    m_pages->addWidget(new MainPage(*m_binder, m_pages));
    m_pages->addWidget(new SensorsPage(*m_binder, m_app.connection().troubleCodes(), m_pages));
    m_pages->addWidget(new StatisticsPage(m_app, *m_binder, m_pages));
    m_pages->addWidget(new SettingsPage(m_app, *m_binder, m_pages));
    m_pages->addWidget(new FuelPage(m_app.display(), m_app.trip().accounting(), m_app.calibration(),
                                    *m_binder, m_pages));
    m_binder->bindPage(m_pages, DisplayId::sPageControl1);

    // This must come after the panel has its designed geometry, because the scaler takes the
    // panel's size as its designed size when it is constructed.
    m_scaler = new LayoutScaler(
        *this, *m_panelMain, [this] { realign(); }, this);

    connect(&m_app.errors(), &ErrorReporter::messageRaised, this, &MainWindow::showError);

    // Lasting conditions stand on a line over the bottom of the window while they last.
    m_conditionLine = new QLabel(this);
    m_conditionLine->setObjectName(QStringLiteral("ConditionLine"));
    m_conditionLine->setWordWrap(true);
    m_conditionLine->setMargin(4);
    connect(&m_app.errors(), &ErrorReporter::conditionsChanged, this, [this] { showConditions(); });
    connect(&m_app.errors(), &ErrorReporter::noticeGiven, this,
            [this](const QString& notice) { showConditions(notice); });
    // The first call brings the line into its initial state and sets the reserved bottom to match.
    showConditions();

    // The warnings, across the top of every page.
    m_warningBanner = new WarningBanner(m_app.display(), m_app.warnings(),
                                        m_app.extraSettings().warnings(), this);
    placeWarningBanner();
}

MainWindow::~MainWindow() = default;

void MainWindow::placeWarningBanner()
{
    // The banner is at least 44 px tall, or taller if its content needs more at the window's
    // width.
    const int height = m_warningBanner->heightForWidth(width());
    m_warningBanner->setGeometry(0, 0, width(), std::max(height, 44));
    // Raising keeps the banner above PanelMain and its pages.
    m_warningBanner->raise();
}

void MainWindow::buildNavigationBar(QWidget* bar)
{
    struct Place
    {
        Navigation::Place place;
        int top;
        const char* icon;
    };
    // The picture tops sit about 75 px apart down the 400 px bar.
    const Place places[] = {{Navigation::Place::Main, 3, "car"},
                            {Navigation::Place::Statistics, 78, "notepad"},
                            {Navigation::Place::Sensors, 153, "dial"},
                            {Navigation::Place::Fuel, 228, "nozzle"},
                            {Navigation::Place::Settings, 304, "tools"}};
    for (const Place& p : places) {
        // Each place gets a normal and a highlighted picture at the same spot; which of them shows
        // is left to the visibility binding.
        for (bool active : {false, true}) {
            const DisplayId id = active ? Navigation::highlightedPicture(p.place)
                                        : Navigation::normalPicture(p.place);
            const QString resource =
                QStringLiteral(":/assets/nav_%1%2.svg")
                    .arg(QLatin1String(p.icon), active ? QStringLiteral("_active") : QString());
            auto* picture = new SvgPicture(resource, true, bar);
            picture->setObjectName(DisplayState::name(id));
            picture->setGeometry(1, p.top, 65, 65);
            m_binder->bindVisibility(picture, id);
            // The place is copied so that the click lambda holds a value rather than a reference
            // into the loop.
            const Navigation::Place place = p.place;
            connect(picture, &SvgPicture::clicked, this,
                    [this, place] { m_app.navigation().click(place); });
        }
    }

    // The strip spans 371 to 400, the bottom of the bar, and realign keeps it there after scaling.
    m_lampStrip = new Dashboard::RoundedShape(Qt::black, bar);
    m_lampStrip->setObjectName(QStringLiteral("Shape18"));
    m_lampStrip->setGeometry(0, 371, 68, 29);
    const QPixmap off = renderSvg(QStringLiteral(":/assets/lamp_off.svg"), {17, 17});
    const QPixmap on = renderSvg(QStringLiteral(":/assets/lamp_on.svg"), {17, 17});
    const std::pair<DisplayId, int> lamps[] = {
        {DisplayId::ImagePort, 6}, {DisplayId::ImageAdapter, 28}, {DisplayId::ImageECU, 51}};
    for (const auto& [id, left] : lamps) {
        auto* lamp = new QLabel(bar);
        lamp->setObjectName(DisplayState::name(id));
        lamp->setScaledContents(true);
        lamp->setGeometry(left, 375, 17, 17);
        m_binder->bindLamp(lamp, id, off, on);
    }
}

void MainWindow::realign()
{
    // The bar keeps to the left edge, the pages fill the rest, the lamp strip keeps to the
    // bottom of the bar.
    const QSize panel = m_panelMain->size();
    // Each edge is scaled and rounded separately, so the parts are refitted to the scaled panel.
    // At 150 %, the panel becomes 1304×600 and the bar becomes 102 wide, so the pages take the
    // remaining 1202.
    m_panelButtons->setGeometry(0, 0, m_panelButtons->width(), panel.height());
    m_pages->setGeometry(m_panelButtons->width(), 0, panel.width() - m_panelButtons->width(),
                         panel.height());
    m_lampStrip->move(0, m_panelButtons->height() - m_lampStrip->height());
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Scaling of the panel waits for the scaler's timer, but the two lines span the window's width
    // and are placed at once.
    m_scaler->FormResize();
    placeConditionLine();
    placeWarningBanner();
}

void MainWindow::showConditions(const QString& notice)
{
    const QStringList conditions = m_app.errors().conditions();
    // A fault stands in red; a notice of something done is no alarm: on green, for a while.
    const bool isNotice = conditions.isEmpty() && !notice.isEmpty();
    m_conditionLine->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: white; font: bold 13px; }")
            .arg(QLatin1String(isNotice ? kNoticeColour : kConditionColour)));
    if (isNotice) {
        m_conditionLine->setText(notice);
        // The notice goes when its time is up, unless something else stands there by then.
        QTimer::singleShot(kNoticeMs, m_conditionLine, [this, notice] {
            if (m_conditionLine->text() == notice && m_app.errors().conditions().isEmpty()) {
                m_conditionLine->hide();
                placeConditionLine();
            }
        });
    } else {
        m_conditionLine->setText(conditions.join(u'\n'));
    }
    // When both the conditions and the notice are empty, the line hides, and the call below
    // releases the reserved bottom.
    m_conditionLine->setVisible(!conditions.isEmpty() || !notice.isEmpty());
    placeConditionLine();
}

void MainWindow::placeConditionLine()
{
    // The layout keeps the line's height clear below it, so the line covers no control.
    if (m_conditionLine->isHidden()) {
        m_scaler->setReservedBottom(0);
        return;
    }
    // Because the label word-wraps, its height depends on the width, and several conditions take
    // one line each.
    const int height = m_conditionLine->heightForWidth(width());
    m_conditionLine->setGeometry(0, this->height() - height, width(), height);
    m_conditionLine->raise();
    // If the height changed, this rescales the layout immediately.
    m_scaler->setReservedBottom(height);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The flag lets the core's shutdown run only once, however many close events arrive.
    if (!m_closed) {
        m_closed = true;
        m_app.formClose();
    }
    event->accept();
}

void MainWindow::showError(const QString& message)
{
    // Non-modal: the event loop, and with it the link, keeps running while the box is up.
    auto* box =
        new QMessageBox(QMessageBox::Critical, programTitle(), message, QMessageBox::Ok, this);
    // Each box deletes itself when closed, and its finished signal acknowledges the message it
    // showed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    connect(box, &QMessageBox::finished, this,
            [this, message] { m_app.errors().acknowledge(message); });
    box->show();
}
