// The window in each of its languages: the language the system asks for, the designed Russian
// texts unchanged, English everywhere in the English window, and every text of every page
// within the box the designed layout gives it.
#include "app/TachoraApp.h"
#include "app/Translations.h"
#include "app/UiLanguage.h"
#include "common/ErrorReporter.h"
#include "display/DisplayState.h"
#include "display/Navigation.h"
#include "link/AdapterConnection.h"
#include "settings/SettingsState.h"
#include "support/FakeClock.h"
#include "support/SettingsFileBuilder.h"
#include "trip/TripLog.h"
#include "ui/Dashboard.h"
#include "ui/DisplayTexts.h"
#include "ui/GroupBox.h"
#include "ui/LayoutScaler.h"
#include "ui/MainWindow.h"
#include "ui/TripGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>
#include <optional>

// Registering these types lets QTest::addColumn and QFETCH carry them in data rows.
Q_DECLARE_METATYPE(UiLanguage::Language)
Q_DECLARE_METATYPE(std::optional<UiLanguage::Language>)

namespace {

using Language = UiLanguage::Language;

// The whole window over the whole core, its texts in `language` (none: no catalogue at all,
// the source texts).
struct Window
{
    // The settings file and the missing port path live in work; runtime is the second of the app's
    // paths.
    QTemporaryDir work;
    QTemporaryDir runtime;
    FakeClock clock;
    std::unique_ptr<Translations> translations;
    std::unique_ptr<TachoraApp> app;
    std::unique_ptr<MainWindow> window;

    // With no language (std::nullopt), no Translations object is made, so the window shows its
    // source texts. The catalogue is made before the app and the window.
    explicit Window(std::optional<Language> language)
    {
        if (language)
            translations = std::make_unique<Translations>(*language);
        // The settings name a port file that does not exist in work, so the app raises the port
        // condition that several tests read or clear.
        QVERIFY(SettingsFileBuilder()
                    .port(work.filePath(QStringLiteral("no-such-port")))
                    .writeTo(work.path()));
        app = std::make_unique<TachoraApp>(clock, TachoraApp::Paths{work.path(), runtime.path()});
        window = std::make_unique<MainWindow>(*app);
        app->formCreate({});
        // The window starts at the designed client size, which the scaler test later expects to
        // map to 100 percent.
        window->resize(MainWindow::kDesignedClientWidth, MainWindow::kDesignedClientHeight);
        window->show();
    }

    ~Window()
    {
        // The window is built over *app, so it goes first; translations outlives both.
        window.reset();
        app.reset();
    }

    template <typename T> T* find(const char* name) const
    {
        // Looks the widget up by object name anywhere under the window; it returns null when no
        // such child exists.
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    // Shows each page in turn, as rendered, and hands it to check.
    template <typename Check> void forEachPage(Check check)
    {
        // Covers all five pages in this order. Each click changes the current page of the stack,
        // and processEvents lets layouts settle before the page is measured.
        for (const auto place :
             {Navigation::Place::Main, Navigation::Place::Sensors, Navigation::Place::Statistics,
              Navigation::Place::Settings, Navigation::Place::Fuel}) {
            app->navigation().click(place);
            QApplication::processEvents();
            QWidget* page = window->pages()->currentWidget();
            // grab() renders the page, so the geometry and fonts checked afterwards are those of a
            // drawn page.
            QVERIFY(!page->grab().isNull());
            check(page);
        }
    }
};

bool hasCyrillic(const QString& text)
{
    for (const QChar c : text) {
        if (c.script() == QChar::Script_Cyrillic)
            return true;
    }
    return false;
}

// Where a widget stands among the window's widgets, for the messages.
QString pathOf(const QWidget* widget)
{
    QString path;
    // Walks up to the top object and prepends each step, using the class name when the object has
    // no name. For example, an unnamed QLabel under a widget named Outer gives "Outer/QLabel".
    for (const QObject* o = widget; o; o = o->parent()) {
        const QString name = o->objectName().isEmpty() ? QLatin1String(o->metaObject()->className())
                                                       : o->objectName();
        path = path.isEmpty() ? name : name + u'/' + path;
    }
    return path;
}

// Every text the window's widgets hold: labels, buttons, group and grid titles, list items,
// by where they stand.
std::map<QString, QString> windowTexts(const MainWindow& window)
{
    std::map<QString, QString> texts;
    // Counts widgets sharing a path, so a second unnamed QLabel under the same parent gets the key
    // suffix #1 rather than overwriting the first.
    std::map<QString, int> seen;
    const auto widgets = window.findChildren<QWidget*>();
    for (const QWidget* w : widgets) {
        // Widgets without text still get an entry, with an empty string, so the entry counts of
        // two windows can be compared.
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(w))
            text = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            text = button->text();
        else if (const auto* group = qobject_cast<const QGroupBox*>(w))
            text = group->title();
        else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
            // Items and header titles are joined one per line, each followed by a newline, so one
            // entry holds the whole list.
            for (int i = 0; i < combo->count(); ++i)
                text += combo->itemText(i) + u'\n';
        } else if (const auto* header = qobject_cast<const QHeaderView*>(w)) {
            for (int i = 0; i < header->count(); ++i)
                text += header->model()->headerData(i, header->orientation()).toString() + u'\n';
        }
        const QString path = pathOf(w);
        texts[path + u'#' + QString::number(seen[path]++)] = text;
    }
    return texts;
}

// The card or value box a label stands on: the smallest shape of its parent under its
// centre.
std::optional<QRect> boxUnder(const QLabel* label)
{
    std::optional<QRect> box;
    // Only direct children of the label's parent are candidates, meaning shapes standing beside
    // the label, not inside it.
    const auto siblings = label->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* sibling : siblings) {
        // (A shape has no meta-object of its own.)
        if (!dynamic_cast<const Dashboard::RoundedShape*>(sibling))
            continue;
        const QRect g = sibling->geometry();
        // Of the shapes containing the label's centre, the one with the smallest area wins. For
        // example, a 100x40 value box inside a 300x200 card is chosen over the card. With no such
        // shape the result is empty.
        if (g.contains(label->geometry().center()) &&
            (!box || g.width() * g.height() < box->width() * box->height()))
            box = g;
    }
    return box;
}

int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    // Measures each line on its own, so a two-line text needs only its wider line. An empty text
    // gives 0.
    for (const QString& line : text.split(u'\n'))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

// What of a page's texts does not fit its box, one line each.
QStringList textsThatDoNotFit(QWidget* page)
{
    QStringList misfits;
    // Records a misfit only when the needed width strictly exceeds the room; equal widths pass.
    auto check = [&misfits](const QWidget* w, const QString& text, int needed, int room) {
        if (needed > room)
            misfits << QStringLiteral("%1 \"%2\": %3 px in %4 px")
                           .arg(pathOf(w), text)
                           .arg(needed)
                           .arg(room);
    };
    const auto widgets = page->findChildren<QWidget*>();
    for (const QWidget* w : widgets) {
        // Hidden widgets are skipped, judged against the page rather than the screen, so the grab
        // above need not be on screen.
        if (!w->isVisibleTo(page))
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->text().trimmed().isEmpty() || label->hasScaledContents())
                continue;
            const auto id = DisplayState::idFromName(label->objectName());
            // Numbers keep their right edge in their value box; the words are checked.
            if (id && !DisplayTexts::isTranslated(*id))
                continue;
            // A label is checked twice: its widest line against its contents width, then its whole
            // geometry against the box it stands on, or its parent's rect when no shape lies under
            // it.
            check(label, label->text(), widestLine(label->fontMetrics(), label->text()),
                  label->contentsRect().width());
            const QRect box = boxUnder(label).value_or(label->parentWidget()->rect());
            if (!box.contains(label->geometry()))
                misfits << QStringLiteral("%1 \"%2\": %3 px wide at %4 leaves its box %5..%6")
                               .arg(pathOf(label), label->text())
                               .arg(label->width())
                               .arg(label->x())
                               .arg(box.left())
                               .arg(box.right());
        } else if (const auto* push = qobject_cast<const QPushButton*>(w)) {
            QStyleOptionButton option;
            option.initFrom(push);
            option.text = push->text();
            // The room is the style's contents rectangle, which leaves out the bevel and padding
            // around the text.
            const QRect room =
                push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
            check(push, push->text(), push->fontMetrics().horizontalAdvance(push->text()),
                  room.width());
        } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
            // The text has what the indicator leaves.
            const auto* box = static_cast<const QAbstractButton*>(w);
            QStyleOptionButton option;
            option.initFrom(box);
            option.text = box->text();
            const bool isCheckBox = qobject_cast<const QCheckBox*>(w) != nullptr;
            const QRect room = box->style()->subElementRect(
                isCheckBox ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option,
                box);
            check(box, box->text(), box->fontMetrics().horizontalAdvance(box->text()),
                  room.width());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            // Any other button, a tool button for example, gets its whole width and may hold
            // several lines.
            check(button, button->text(), widestLine(button->fontMetrics(), button->text()),
                  button->width());
        } else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
            // The title stands after a margin of an average character, in a gap of 4 px more.
            const QFontMetrics metrics = group->fontMetrics();
            // For example, an average character of 7 px and a title of 100 px need 7 + 100 + 4 =
            // 111 px. The margin never falls below 4 px.
            check(group, group->title(),
                  qMax(4, metrics.averageCharWidth()) + metrics.horizontalAdvance(group->title()) +
                      4,
                  group->width());
        } else if (const auto* combo = qobject_cast<const QComboBox*>(w);
                   combo && !combo->isEditable()) {
            // A list of fixed items; the port boxes hold whatever the user types.
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.subControls = QStyle::SC_All;
            // Only the edit field counts as room, so the arrow's part of the combo is left out.
            const QRect room = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                              QStyle::SC_ComboBoxEditField, combo);
            // Its words, that is; the standards keep their names (and numbers) in every language.
            for (int i = 0; i < combo->count(); ++i) {
                const QString item = combo->itemText(i);
                // Items containing any digit are left unchecked.
                if (!item.contains(QRegularExpression(QStringLiteral("\\d"))))
                    check(combo, item, combo->fontMetrics().horizontalAdvance(item), room.width());
            }
        } else if (const auto* header = qobject_cast<const QHeaderView*>(w)) {
            // A title has its section less the grid's padding of 1 px a side; the line
            // between two titles is drawn on the padding.
            for (int i = 0; i < header->count(); ++i) {
                const QString title = header->model()->headerData(i, Qt::Horizontal).toString();
                // For example, an 80 px section leaves 78 px for its title.
                check(header, title, header->fontMetrics().horizontalAdvance(title),
                      header->sectionSize(i) - 2);
            }
        }
    }
    return misfits;
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theLanguageFollowsTheSystemsMessagesLocale_data();
    void theLanguageFollowsTheSystemsMessagesLocale();
    void theLanguageOptionTakesRuOrEn();
    void qtsOwnButtonsSpeakTheWindowsLanguage_data();
    void qtsOwnButtonsSpeakTheWindowsLanguage();
    void theRussianWindowShowsTheDesignedTexts();
    void theEnglishWindowShowsNoRussianText();
    void everyTextOfEveryPageFitsItsBox_data();
    void everyTextOfEveryPageFitsItsBox();
    void messagesAndConditionsSpeakTheWindowsLanguage_data();
    void messagesAndConditionsSpeakTheWindowsLanguage();
    void countsTakeTheWordInTheNumbersForm_data();
    void countsTakeTheWordInTheNumbersForm();
    void theDisplayStateKeepsItsRussianTextsForTheHost();
};

void TestTranslations::theLanguageFollowsTheSystemsMessagesLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("languageList");
    QTest::addColumn<Language>("expected");
    // These rows show that no locale, C and POSIX (with or without a charset) fall back to
    // Russian, and that under C even LANGUAGE is ignored.
    QTest::newRow("no locale") << QString() << QString() << Language::Russian;
    QTest::newRow("C") << QStringLiteral("C") << QString() << Language::Russian;
    QTest::newRow("C.UTF-8") << QStringLiteral("C.UTF-8") << QString() << Language::Russian;
    QTest::newRow("POSIX") << QStringLiteral("POSIX") << QString() << Language::Russian;
    QTest::newRow("C ignores LANGUAGE")
        << QStringLiteral("C.UTF-8") << QStringLiteral("de:en") << Language::Russian;
    QTest::newRow("ru_RU.UTF-8") << QStringLiteral("ru_RU.UTF-8") << QString() << Language::Russian;
    QTest::newRow("ru_UA") << QStringLiteral("ru_UA") << QString() << Language::Russian;
    QTest::newRow("ru (Windows)") << QStringLiteral("ru-RU") << QString() << Language::Russian;
    // Any non-Russian locale gives English, including Ukrainian. rw_RW shows that the match is on
    // the language "ru" and not on a shared first letter.
    QTest::newRow("en_US.UTF-8") << QStringLiteral("en_US.UTF-8") << QString() << Language::English;
    QTest::newRow("de_DE") << QStringLiteral("de_DE.UTF-8") << QString() << Language::English;
    QTest::newRow("uk_UA") << QStringLiteral("uk_UA.UTF-8") << QString() << Language::English;
    QTest::newRow("rw_RW is not ru") << QStringLiteral("rw_RW") << QString() << Language::English;
    // When LANGUAGE is set under a real locale, its first entry decides the language, over the
    // locale.
    QTest::newRow("LANGUAGE first: ru")
        << QStringLiteral("en_GB.UTF-8") << QStringLiteral("ru:en") << Language::Russian;
    QTest::newRow("LANGUAGE first: de")
        << QStringLiteral("ru_RU.UTF-8") << QStringLiteral("de") << Language::English;
}

void TestTranslations::theLanguageFollowsTheSystemsMessagesLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, languageList);
    QFETCH(Language, expected);
    QCOMPARE(UiLanguage::fromLocale(locale, languageList), expected);
}

void TestTranslations::theLanguageOptionTakesRuOrEn()
{
    QCOMPARE(UiLanguage::fromOption(QStringLiteral("ru")), std::optional(Language::Russian));
    QCOMPARE(UiLanguage::fromOption(QStringLiteral("en")), std::optional(Language::English));
    QVERIFY(!UiLanguage::fromOption(QStringLiteral("de")));
    // The option is matched case-sensitively: "EN" is refused like an unknown language.
    QVERIFY(!UiLanguage::fromOption(QStringLiteral("EN")));
    // Each language the option takes has its catalogue in the program.
    for (const Language language : {Language::Russian, Language::English}) {
        // isInstalled reports whether the program's own catalogue loaded; the failure message
        // names the resource that was tried.
        const Translations translations(language);
        QVERIFY2(translations.isInstalled(), qPrintable(Translations::resource(language)));
    }
}

void TestTranslations::qtsOwnButtonsSpeakTheWindowsLanguage_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");
    QTest::newRow("ru") << Language::Russian << QStringLiteral("&Да") << QStringLiteral("&Нет");
    QTest::newRow("en") << Language::English << QStringLiteral("&Yes") << QStringLiteral("&No");
}

void TestTranslations::qtsOwnButtonsSpeakTheWindowsLanguage()
{
    QFETCH(Language, language);
    QFETCH(QString, yes);
    QFETCH(QString, no);
    const Translations translations(language);
    // English is Qt's own language; Russian needs qtbase_ru.qm (qt6-translations-l10n).
    QVERIFY2(language == Language::English || translations.isQtInstalled(), "qtbase_ru.qm");
    // The question before a trip is deleted uses the standard buttons.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Tachora"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No);
    // The mnemonic ampersand is part of the compared text, so a catalogue that drops it fails
    // here.
    QCOMPARE(box.button(QMessageBox::Yes)->text(), yes);
    QCOMPARE(box.button(QMessageBox::No)->text(), no);
}

void TestTranslations::theRussianWindowShowsTheDesignedTexts()
{
    // The source texts are the designed ones: the Russian catalogue changes none of them.
    // (The condition line's message, which differs, is a message; see below.)
    const QString port = QLatin1String(AdapterConnection::kPortCondition);
    std::map<QString, QString> designed;
    {
        // The source window is built and destroyed in its own scope before the Russian one exists,
        // so the two never share the application at once.
        Window source(std::nullopt);
        // Clearing the port condition keeps the condition line, whose message differs between
        // catalogues, out of both collections.
        source.app->errors().clear(port);
        designed = windowTexts(*source.window);
    }
    Window russian(Language::Russian);
    russian.app->errors().clear(port);
    const std::map<QString, QString> shown = windowTexts(*russian.window);
    // Equal sizes first, so a widget present in only one window fails clearly before at() could
    // throw.
    QCOMPARE(shown.size(), designed.size());
    for (const auto& [where, text] : designed)
        QCOMPARE(where + u' ' + shown.at(where), where + u' ' + text);
    QCOMPARE(russian.find<QPushButton>("Button1")->text(), QStringLiteral("Сохранить"));
}

void TestTranslations::theEnglishWindowShowsNoRussianText()
{
    Window english(Language::English);
    DisplayState& display = english.app->display();
    // The trouble codes' window too, which the sensors page opens.
    english.app->navigation().click(Navigation::Place::Sensors);
    // Opening the trouble codes' window puts its widgets among the main window's children, where
    // windowTexts finds them.
    QTest::mouseClick(english.find<QAbstractButton>("ButtonTroubleCodes"), Qt::LeftButton);
    QVERIFY(english.find<QWidget>("TroubleCodesWindow"));
    // Every title the trip summary takes, one period after the other.
    for (int period = 3; period >= 0; --period) {
        display.setIndex(DisplayId::RadioGroup1, period);
        for (const auto& [where, text] : windowTexts(*english.window))
            QVERIFY2(!hasCyrillic(text), qPrintable(where + u' ' + text));
    }
    // The grid's menu too.
    const auto actions = english.window->findChildren<QAction*>();
    // At least two actions must be present, so the loop below cannot pass simply by finding none.
    QVERIFY(actions.size() >= 2);
    for (const QAction* action : actions)
        QVERIFY2(!hasCyrillic(action->text()), qPrintable(action->text()));
    QCOMPARE(english.find<QPushButton>("Button1")->text(), QStringLiteral("Save"));
    QCOMPARE(english.find<QLabel>("LabelRezult")->text(), QStringLiteral("Current trip"));
}

void TestTranslations::everyTextOfEveryPageFitsItsBox_data()
{
    QTest::addColumn<Language>("language");
    QTest::newRow("Russian") << Language::Russian;
    QTest::newRow("English") << Language::English;
}

void TestTranslations::everyTextOfEveryPageFitsItsBox()
{
    QFETCH(Language, language);
    Window w(language);
    // The designed size, without the condition line (there is no port here).
    w.app->errors().clear(QLatin1String(AdapterConnection::kPortCondition));
    // Calls the scaler's timer handler directly instead of waiting for it. The 100 percent result
    // confirms that the window is measured at its designed size.
    w.window->scaler().TimerSizeTimer();
    QCOMPARE(w.window->scaler().lastPercent(), 100);
    // The longest title of the trip summary.
    w.app->display().setIndex(DisplayId::RadioGroup1, 2);
    QStringList misfits;
    w.forEachPage([&misfits](QWidget* page) { misfits << textsThatDoNotFit(page); });
    QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(u'\n')));

    // The fill-up calibration under the range card, shown once the tank is filled full, in its
    // longest texts: a second fill-up's status, then the MAF factor's offer.
    w.app->settings().setMapMaf(SettingsState::kMaf);
    w.app->navigation().click(Navigation::Place::Fuel);
    QWidget* fuel = w.window->pages()->currentWidget();
    auto* full = w.find<QAbstractButton>("SpeedButton5");
    // The first full-tank click starts the calibration. The clock then moves a minute so that the
    // trip below stands after that fill-up.
    QTest::mouseClick(full, Qt::LeftButton);
    w.clock.advance(60000);
    TripRecord trip;
    trip.startDate = w.clock.now().date();
    trip.startTime = w.clock.now().time();
    trip.rashod = 46.3;
    // A trip with fuel used (46.3) between the two full-tank clicks gives the second fill-up
    // something to calibrate against. append must succeed, or the later steps would test nothing.
    QVERIFY(w.app->tripLog().append(trip));
    w.clock.advance(60000);
    QTest::mouseClick(full, Qt::LeftButton);
    // After the second fill-up, the litres entry shows; its status texts are measured in this
    // state.
    QVERIFY(w.find<QLineEdit>("EditPumpLitres")->isVisibleTo(fuel));
    misfits << textsThatDoNotFit(fuel);
    // Entering 50 litres and confirming brings up the factor's offer, the longest texts, which are
    // measured next.
    w.find<QLineEdit>("EditPumpLitres")->setText(QStringLiteral("50"));
    QTest::mouseClick(w.find<QAbstractButton>("ButtonPumpLitres"), Qt::LeftButton);
    QVERIFY(w.find<QAbstractButton>("ButtonApplyCalibration")->isVisibleTo(fuel));
    misfits << textsThatDoNotFit(fuel);
    QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(u'\n')));
}

void TestTranslations::messagesAndConditionsSpeakTheWindowsLanguage_data()
{
    QTest::addColumn<std::optional<Language>>("language");
    QTest::addColumn<QString>("condition");
    // The source row shows that messages are written in English in the source, unlike the designed
    // widget texts, which are Russian.
    QTest::newRow("source (English)")
        << std::optional<Language>() << QStringLiteral("Serial port %1 does not exist.");
    QTest::newRow("Russian") << std::optional(Language::Russian) << QStringLiteral("Порта %1 нет.");
    QTest::newRow("English") << std::optional(Language::English)
                             << QStringLiteral("Serial port %1 does not exist.");
}

void TestTranslations::messagesAndConditionsSpeakTheWindowsLanguage()
{
    QFETCH(std::optional<Language>, language);
    QFETCH(QString, condition);
    Window w(language);
    const QString port = w.work.filePath(QStringLiteral("no-such-port"));
    // The condition is compared as a prefix, so it may continue past the port sentence. The
    // failure message prints the whole condition.
    QVERIFY2(
        w.app->errors()
            .condition(QLatin1String(AdapterConnection::kPortCondition))
            .startsWith(condition.arg(port)),
        qPrintable(w.app->errors().condition(QLatin1String(AdapterConnection::kPortCondition))));
    // The window's condition line must show exactly the condition the reporter holds.
    QCOMPARE(w.window->conditionLine()->text(),
             w.app->errors().condition(QLatin1String(AdapterConnection::kPortCondition)));
}

void TestTranslations::countsTakeTheWordInTheNumbersForm_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("shown");
    const auto row = [](const char* name, Language l, const char* count, const char* shown) {
        QTest::newRow(name) << l << QString::fromUtf8(count) << QString::fromUtf8(shown);
    };
    // The Russian rows cover the forms for 1, few (3) and many (5), the 11 exception, 21 which
    // takes the singular again, and 0 which takes the many form.
    row("ru 1", Language::Russian, "1", "1 переподключение");
    row("ru 3", Language::Russian, "3", "3 переподключения");
    row("ru 5", Language::Russian, "5", "5 переподключений");
    row("ru 11", Language::Russian, "11", "11 переподключений");
    row("ru 21", Language::Russian, "21", "21 переподключение");
    row("ru 0", Language::Russian, "0", "0 переподключений");
    row("en 1", Language::English, "1", "1 reconnection");
    row("en 2", Language::English, "2", "2 reconnections");
}

void TestTranslations::countsTakeTheWordInTheNumbersForm()
{
    QFETCH(Language, language);
    QFETCH(QString, count);
    QFETCH(QString, shown);
    Window w(language);
    // The count goes in as plain text; the label must show it with the word in the right form.
    w.app->display().setText(DisplayId::LinkReconnections, count);
    QCOMPARE(w.find<QLabel>("LinkReconnections")->text(), shown);
}

void TestTranslations::theDisplayStateKeepsItsRussianTextsForTheHost()
{
    // The host export and the trace read the display state: it keeps the designed texts
    // whatever the window shows.
    Window english(Language::English);
    const DisplayState& display = english.app->display();
    // The display state still holds the Russian text while the English window's label shows the
    // translation.
    QCOMPARE(display.text(DisplayId::Label13), QStringLiteral("Пробег, км"));
    QCOMPARE(english.find<QLabel>("Label13")->text(), QStringLiteral("Distance, km"));
    // The catalogue's entries are the display state's items under their own names.
    for (auto e = DisplayTexts::begin(); e != DisplayTexts::end(); ++e)
        QCOMPARE(QString::fromLatin1(e->text.disambiguation), DisplayState::name(e->id));
}

QTEST_MAIN(TestTranslations)
#include "test_translations.moc"
