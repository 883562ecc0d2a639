/*
 * Builds the settings tab: the port and baud boxes, protocol list, calculation method, engine
 * group with its two editors, polling flags, three vehicle spin boxes, the imitation switch and
 * the save button. Most editors are wired both ways: a user-only signal calls the SettingsState
 * setter, and the setting's changed signal sets the editor back. Because the user-only signals do
 * not fire on the program's own sets, this does not loop. The port boxes instead commit through
 * commitPortText, which asks TachoraApp to reopen the port only when the committed text differs
 * from the settings. Label texts come from DisplayBinder by DisplayId, and a refused spin box
 * entry is reported through the app's error reporter, named by its caption.
 */
#include "ui/pages/SettingsPage.h"

#include "app/TachoraApp.h"
#include "common/ErrorReporter.h"
#include "common/NumberFormat.h"
#include "display/DisplayState.h"
#include "settings/SettingsState.h"
#include "ui/Dashboard.h"
#include "ui/DeviceNameLabel.h"
#include "ui/DisplayBinder.h"
#include "ui/GroupBox.h"
#include "ui/LayoutScaler.h"
#include "ui/ScalingStyle.h"
#include "ui/SpinEditBox.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsDropShadowEffect>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>
#include <exception>
#include <iterator>

using namespace Dashboard;

namespace {

// Captions and check boxes use 16 pixels, the edit fields 21.
constexpr int kLabelPixelSize = 16;
constexpr int kEditorPixelSize = 21;

// Sets every role pair an editor may paint with (base, button, window), so a combo box, its button
// and a line edit all show black on white.
void blackOnWhite(QWidget* editor)
{
    QPalette pal = editor->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::Button, Qt::white);
    pal.setColor(QPalette::ButtonText, Qt::black);
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    editor->setPalette(pal);
}

// A check box with white caption text on the card and a white indicator with a black mark; its
// geometry is set last.
QCheckBox* checkBox(QWidget* parent, const QString& text, const QRect& geometry, const char* name)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFont(verdana(kLabelPixelSize));
    ScalingStyle::apply(box);
    QPalette pal = box->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    box->setPalette(pal);
    box->setGeometry(geometry);
    return box;
}

// The protocols as the list shows them: the words in the window's language, the standards by
// their names.
QString protocolText(const QString& item)
{
    // QT_TRANSLATE_NOOP marks the words for translation but leaves them as written, so an item is
    // first matched against the raw word and only then translated in the same context; any other
    // item, a standard's name, is returned unchanged.
    static const char* const kWords[] = {QT_TRANSLATE_NOOP("SettingsPage", "Automatic"),
                                         QT_TRANSLATE_NOOP("SettingsPage", "Из файла")};
    for (const char* word : kWords) {
        if (item == QString::fromUtf8(word))
            return QCoreApplication::translate("SettingsPage", word);
    }
    return item;
}

// Spin box tied to one SettingsState::Spin, in the editor font size.
SpinEditBox* spinBox(QWidget* parent, SettingsState& settings, SettingsState::Spin which,
                     const QRect& geometry, const char* name)
{
    auto* box = new SpinEditBox(settings, which, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFont(verdana(kEditorPixelSize));
    ScalingStyle::apply(box);
    box->setGeometry(geometry);
    return box;
}

} // namespace

SettingsPage::SettingsPage(TachoraApp& app, DisplayBinder& binder, QWidget* parent)
    : QWidget(parent), m_app(app)
{
    setObjectName(QStringLiteral("sTabSheet3"));
    setProperty(LayoutScaler::kContainerProperty, true);
    SettingsState& settings = app.settings();
    DisplayState& display = app.display();

    card(this, {30, 9, 225, 95}, "Shape47");
    card(this, {264, 9, 401, 95}, "Shape49");
    card(this, {30, 111, 481, 147}, "Shape48");
    card(this, {523, 111, 243, 147}, "Shape52");
    card(this, {30, 265, 481, 108}, "Shape50");

    // A label before its editor keeps its right edge in any language; the protocol's title
    // over its list keeps its centre.
    auto cardLabel = [&](int left, int top, DisplayId id,
                         DisplayBinder::Anchor anchor = DisplayBinder::Anchor::Right) {
        // The label's object name is its DisplayId's name, which the caption lookup for spin boxes
        // further down relies on.
        const QByteArray name = DisplayState::name(id).toLatin1();
        QLabel* l = label(this, left, top, QString(), verdana(kLabelPixelSize), Qt::white,
                          cardColor(), name.constData());
        binder.bindText(l, id, anchor);
        return l;
    };

    // The port and its rate: a user edit reopens the port with them.
    cardLabel(77, 20, DisplayId::Label47);
    m_comPortNum = portBox("ComPortNum", {130, 15, 103, 26});
    // A device path is longer than the box: the device's name shows, the path in the tooltip.
    new DeviceNameLabel(m_comPortNum->lineEdit());
    cardLabel(42, 63, DisplayId::Label48);
    m_comPortBaud = portBox("ComPortBaud", {130, 59, 103, 26});
    // Filled once now, then again on each change of the settings' item lists; the texts are
    // refreshed separately when only they change.
    showPortItems();
    connect(&settings, &SettingsState::comPortItemsChanged, this, &SettingsPage::showPortItems);
    connect(&settings, &SettingsState::comPortTextsChanged, this, &SettingsPage::showPortTexts);

    // The protocol.
    cardLabel(410, 23, DisplayId::Label49, DisplayBinder::Anchor::Centre);
    m_protokol = new QComboBox(this);
    m_protokol->setObjectName(QStringLiteral("ComboBoxProtokol"));
    m_protokol->setFont(verdana(kLabelPixelSize));
    ScalingStyle::apply(m_protokol);
    blackOnWhite(m_protokol);
    // The list index is what reaches setComboBoxProtokol, so the items keep SettingsState's order;
    // only their shown text is translated.
    for (const QString& item : SettingsState::comboBoxProtokolItems())
        m_protokol->addItem(protocolText(item));
    m_protokol->setGeometry(290, 58, 349, 26);
    m_protokol->setCurrentIndex(settings.comboBoxProtokol());
    // activated is emitted only for a user pick, so setting the index from comboBoxProtokolChanged
    // does not call the setter again.
    connect(m_protokol, &QComboBox::activated, &settings, &SettingsState::setComboBoxProtokol);
    connect(&settings, &SettingsState::comboBoxProtokolChanged, m_protokol,
            &QComboBox::setCurrentIndex);

    // The calculation method; the engine group is there only for the manifold pressure.
    m_mapMaf = new RadioGroup(tr("Метод расчета"), SettingsState::mapMafItems(), 1,
                              verdana(kLabelPixelSize), {65, 124, 161, 122}, this);
    m_mapMaf->setObjectName(QStringLiteral("MapMaf"));
    m_mapMaf->setSelected(settings.mapMaf());
    connect(m_mapMaf, &RadioGroup::itemClicked, &settings, &SettingsState::setMapMaf);
    connect(&settings, &SettingsState::mapMafChanged, m_mapMaf, &RadioGroup::setSelected);

    // The group's title is read once here, while its visibility follows GroupBoxMAP through the
    // binder.
    m_groupBoxMap =
        new GroupBox(binder.text(DisplayId::GroupBoxMAP), verdana(kLabelPixelSize), this);
    m_groupBoxMap->setObjectName(QStringLiteral("GroupBoxMAP"));
    m_groupBoxMap->setGeometry(263, 122, 228, 123);
    binder.bindVisibility(m_groupBoxMap, DisplayId::GroupBoxMAP);
    for (auto [id, place] : {std::pair{DisplayId::RxLabel9, QPoint(31, 32)},
                             std::pair{DisplayId::RxLabel10, QPoint(10, 83)}}) {
        const QByteArray name = DisplayState::name(id).toLatin1();
        QLabel* l = label(m_groupBoxMap, place.x(), place.y(), QString(), verdana(kLabelPixelSize),
                          Qt::white, Qt::black, name.constData());
        // A black shadow offset one pixel with no blur, drawn under each white caption in the
        // group.
        auto* shadow = new QGraphicsDropShadowEffect(l);
        shadow->setColor(Qt::black);
        shadow->setOffset(1, 1);
        shadow->setBlurRadius(0);
        l->setGraphicsEffect(shadow);
        binder.bindText(l, id, DisplayBinder::Anchor::Right);
    }
    m_kor = spinBox(m_groupBoxMap, settings, SettingsState::Spin::Kor, {114, 28, 73, 33}, "Kor");
    m_vd = new QLineEdit(settings.vd(), m_groupBoxMap);
    m_vd->setObjectName(QStringLiteral("VD"));
    m_vd->setFont(verdana(kEditorPixelSize));
    blackOnWhite(m_vd);
    m_vd->setGeometry(114, 78, 75, 33);
    // textEdited fires only on user typing. The guard below leaves the text, and so the cursor,
    // alone when the settings echo back the value just typed.
    connect(m_vd, &QLineEdit::textEdited, &settings, &SettingsState::setVd);
    connect(&settings, &SettingsState::vdChanged, m_vd, [this](const QString& text) {
        if (m_vd->text() != text)
            m_vd->setText(text);
    });

    // Polling options.
    m_fastPulling = checkBox(this, tr("Быстрый опрос"), {548, 152, 205, 17}, "FastPulling");
    m_fastPulling->setChecked(settings.fastPulling());
    // clicked, unlike toggled, is not emitted by setChecked, so the settings' echo does not return
    // to the setter.
    connect(m_fastPulling, &QCheckBox::clicked, &settings, &SettingsState::setFastPulling);
    connect(&settings, &SettingsState::fastPullingChanged, m_fastPulling, &QCheckBox::setChecked);
    m_toyota21 = checkBox(this, tr("Mode 21 (Toyota)"), {549, 199, 212, 25}, "Toyota21");
    m_toyota21->setChecked(settings.toyota21());
    connect(m_toyota21, &QCheckBox::clicked, &settings, &SettingsState::setToyota21);
    connect(&settings, &SettingsState::toyota21Changed, m_toyota21, &QCheckBox::setChecked);

    // The vehicle.
    cardLabel(50, 284, DisplayId::Label52);
    m_fuelTank =
        spinBox(this, settings, SettingsState::Spin::FuelTank, {197, 274, 87, 33}, "FuelTank");
    cardLabel(40, 330, DisplayId::Label51);
    m_kSpeed = spinBox(this, settings, SettingsState::Spin::KSpeed, {197, 322, 87, 33}, "KSpeed");
    cardLabel(309, 331, DisplayId::Label50);
    m_progrev =
        spinBox(this, settings, SettingsState::Spin::Progrev, {415, 320, 87, 33}, "Progrev");

    // Each spin box with the caption that names it in a message.
    for (auto [box, caption] :
         {std::pair{m_kor, DisplayId::RxLabel9}, std::pair{m_fuelTank, DisplayId::Label52},
          std::pair{m_kSpeed, DisplayId::Label51}, std::pair{m_progrev, DisplayId::Label50}}) {
        // findChild searches recursively, so it also finds RxLabel9 inside the group box; the
        // assertion holds because both label helpers name each label after its id.
        const QLabel* label = findChild<QLabel*>(DisplayState::name(caption));
        Q_ASSERT(label);
        // The caption is held by pointer; the lambda reads its current text only when a refusal is
        // reported.
        connect(box, &SpinEditBox::refused, this,
                [this, box, label](const QString& typed) { reportRefused(*box, *label, typed); });
    }

    // The time between the last two speed readings.
    binder.bindText(label(this, 448, 280, QString(), verdana(kLabelPixelSize), Qt::white,
                          cardColor(), "Label3"),
                    DisplayId::Label3);

    // The imitation switch on the black page.
    m_imitation = checkBox(this, QString(), {561, 273, 212, 25}, "CheckBoxImitation");
    // The imitation switch writes to the display state, not to the settings.
    connect(m_imitation, &QCheckBox::clicked, &display, [&display](bool checked) {
        display.setChecked(DisplayId::CheckBoxImitation, checked);
    });
    // Runs on each change of CheckBoxImitation and refreshes both the switch's text and its
    // checked state.
    binder.bind(DisplayId::CheckBoxImitation, [this, &display, &binder] {
        m_imitation->setText(binder.text(DisplayId::CheckBoxImitation));
        m_imitation->setChecked(display.isChecked(DisplayId::CheckBoxImitation));
    });

    m_save = new QPushButton(tr("Сохранить"), this);
    m_save->setObjectName(QStringLiteral("Button1"));
    m_save->setFont(verdana(16, true));
    m_save->setGeometry(562, 312, 193, 57);
    connect(m_save, &QPushButton::clicked, this, &SettingsPage::save);

    // The keyboard focus order as designed.
    QWidget* const focusOrder[] = {
        m_comPortNum,  m_protokol,          m_comPortBaud,       m_save, m_imitation, m_toyota21,
        m_fastPulling, m_mapMaf->button(0), m_mapMaf->button(1), m_vd,   m_kor,       m_progrev,
        m_kSpeed,      m_fuelTank};
    // Chains consecutive pairs: fourteen widgets give thirteen setTabOrder calls.
    for (size_t i = 1; i < std::size(focusOrder); ++i)
        setTabOrder(focusOrder[i - 1], focusOrder[i]);
}

QComboBox* SettingsPage::portBox(const char* name, const QRect& geometry)
{
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    // NoInsert keeps a typed text out of the item list; the list holds only the settings' items.
    box->setInsertPolicy(QComboBox::NoInsert);
    // Completion would show a text the settings do not hold.
    box->setCompleter(nullptr);
    box->setFont(verdana(kLabelPixelSize));
    ScalingStyle::apply(box);
    blackOnWhite(box);
    box->setGeometry(geometry);
    // A typed text takes effect when it is committed (Enter or leaving the box), a picked one
    // at once; the program's own sets of the text emit neither signal. Opening the port at
    // every keystroke would try "/", "/d", ... and fail at each.
    connect(box->lineEdit(), &QLineEdit::editingFinished, this,
            [this, box] { commitPortText(box, box->currentText()); });
    connect(box, &QComboBox::activated, this,
            [this, box](int index) { commitPortText(box, box->itemText(index)); });
    // A device path is longer than the box: the whole text is in its tooltip.
    connect(box, &QComboBox::currentTextChanged, box,
            [box](const QString& text) { box->setToolTip(text); });
    return box;
}

void SettingsPage::commitPortText(QComboBox* box, const QString& text)
{
    const SettingsState& settings = m_app.settings();
    // The committed box replaces one of the two texts, and the other is taken from the settings.
    // Committing "115200" in the baud box calls changePort with the current port text and
    // "115200".
    const bool portBox = box == m_comPortNum;
    if (text == (portBox ? settings.comPortNumText() : settings.comPortBaudText()))
        return; // nothing new: leaving the box after a pick, or Enter on the same text
    m_app.changePort(portBox ? text : settings.comPortNumText(),
                     portBox ? settings.comPortBaudText() : text);
}

void SettingsPage::showPortTexts()
{
    const SettingsState& settings = m_app.settings();
    for (auto [box, text] : {std::pair{m_comPortNum, settings.comPortNumText()},
                             std::pair{m_comPortBaud, settings.comPortBaudText()}}) {
        // setEditText runs only when the text differs, so an unchanged box keeps its cursor.
        if (box->currentText() != text)
            box->setEditText(text);
    }
}

void SettingsPage::showPortItems()
{
    const SettingsState& settings = m_app.settings();
    for (auto [box, items] : {std::pair{m_comPortNum, settings.comPortNumItems()},
                              std::pair{m_comPortBaud, settings.comPortBaudItems()}}) {
        // The blocker lasts one loop pass, so clearing and refilling emit nothing. The setEditText
        // calls after the loop do emit currentTextChanged, which updates the tooltips.
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItems(items);
    }
    // Filling a list puts its first item in the text; the settings' texts stand.
    m_comPortNum->setEditText(settings.comPortNumText());
    m_comPortBaud->setEditText(settings.comPortBaudText());
    // The list opens as wide as its longest device path, wider than the box if need be.
    int widest = 0;
    for (int i = 0; i < m_comPortNum->count(); ++i)
        widest = std::max(widest,
                          m_comPortNum->fontMetrics().horizontalAdvance(m_comPortNum->itemText(i)));
    // Adds two scroll-bar widths of margin. With a widest path of 200 pixels and a scroll-bar
    // extent of 16, the popup is at least 232 wide.
    m_comPortNum->view()->setMinimumWidth(
        widest + 2 * m_comPortNum->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void SettingsPage::save()
{
    m_app.Button1Click();
}

void SettingsPage::reportRefused(const SpinEditBox& box, const QLabel& caption,
                                 const QString& typed)
{
    const SpinEdit& edit = m_app.settings().spinEdit(box.which());
    // The caption loses one trailing colon ("Tank:" becomes "Tank"). The range ends are written
    // with the edit's own decimal count.
    m_app.errors().report(
        tr("Settings, \"%1\": \"%2\" is not taken; the box takes a number from %3 to %4.")
            .arg(caption.text().trimmed().chopped(caption.text().trimmed().endsWith(u':') ? 1 : 0),
                 typed, NumberFormat::fixed(edit.minimum(), edit.decimals()),
                 NumberFormat::fixed(edit.maximum(), edit.decimals())));
}
