/*
 * Decides which display texts are translated and translates them. A table pairs each translated
 * item with every source text the display state can write for it. QT_TRANSLATE_NOOP3 marks each
 * entry so lupdate extracts it under one context, with the item's name as disambiguation. shown
 * passes other items and empty texts through unchanged. It looks the rest up at run time with the
 * same context and disambiguation, so table and lookup must agree on both. begin and end expose
 * the table for iteration.
 */
#include "ui/DisplayTexts.h"

#include "display/DisplayState.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

namespace DisplayTexts {

namespace {

// Must equal the first argument of every macro in the table: under another context translate finds
// nothing and returns the source text.
constexpr const char* kContext = "DisplayTexts";

// Every text of a translated item, as the display state writes it; lupdate reads the sources
// from here. The disambiguation is the item's name.
// clang-format off
const Entry kEntries[] = {
    // main page
    {DisplayId::Label13, QT_TRANSLATE_NOOP3("DisplayTexts", "Пробег, км", "Label13")},
    {DisplayId::Label15, QT_TRANSLATE_NOOP3("DisplayTexts", "Расход топлива, л", "Label15")},
    {DisplayId::Label16, QT_TRANSLATE_NOOP3("DisplayTexts", "Ср. расход, л/100км", "Label16")},
    {DisplayId::Label21, QT_TRANSLATE_NOOP3("DisplayTexts", "км/ч", "Label21")},
    {DisplayId::Label17, QT_TRANSLATE_NOOP3("DisplayTexts", "Обороты, скорость", "Label17")},
    {DisplayId::Label18, QT_TRANSLATE_NOOP3("DisplayTexts", "Мгн. расход", "Label18")},
    {DisplayId::Label19, QT_TRANSLATE_NOOP3("DisplayTexts", "Топл. бак,%", "Label19")},
    {DisplayId::Label20, QT_TRANSLATE_NOOP3("DisplayTexts", "Т двиг, С", "Label20")},
    // sensors page
    {DisplayId::Label28, QT_TRANSLATE_NOOP3("DisplayTexts", "гр/сек", "Label28")},
    {DisplayId::Label22, QT_TRANSLATE_NOOP3("DisplayTexts", "Расх воздуха", "Label22")},
    {DisplayId::Label29, QT_TRANSLATE_NOOP3("DisplayTexts", "л/час", "Label29")},
    {DisplayId::Label23, QT_TRANSLATE_NOOP3("DisplayTexts", "Уд. расход", "Label23")},
    {DisplayId::Label33, QT_TRANSLATE_NOOP3("DisplayTexts", "гр.С", "Label33")},
    {DisplayId::Label24, QT_TRANSLATE_NOOP3("DisplayTexts", "Темп. двиг.", "Label24")},
    {DisplayId::Label32, QT_TRANSLATE_NOOP3("DisplayTexts", "В", "Label32")},
    {DisplayId::Label25, QT_TRANSLATE_NOOP3("DisplayTexts", "Напряжение", "Label25")},
    {DisplayId::Label31, QT_TRANSLATE_NOOP3("DisplayTexts", "kPa", "Label31")},
    {DisplayId::Label26, QT_TRANSLATE_NOOP3("DisplayTexts", "Давл. впуск", "Label26")},
    {DisplayId::Label34, QT_TRANSLATE_NOOP3("DisplayTexts", "гр.С", "Label34")},
    {DisplayId::Label27, QT_TRANSLATE_NOOP3("DisplayTexts", "Темп.впуска", "Label27")},
    {DisplayId::LinkCaptionRate, QT_TRANSLATE_NOOP3("DisplayTexts", "обм/с", "LinkCaptionRate")},
    {DisplayId::LinkCaptionMean, QT_TRANSLATE_NOOP3("DisplayTexts", "мс ср.", "LinkCaptionMean")},
    {DisplayId::LinkCaptionWorst, QT_TRANSLATE_NOOP3("DisplayTexts", "мс макс. (10 с)", "LinkCaptionWorst")},
    {DisplayId::LinkCaptionErrors, QT_TRANSLATE_NOOP3("DisplayTexts", "ошибок", "LinkCaptionErrors")},
    {DisplayId::LinkCaptionReconnections, QT_TRANSLATE_NOOP3("DisplayTexts", "переподключений", "LinkCaptionReconnections")},
    // trip statistics page: the title of the summary follows the filter
    {DisplayId::LabelRezult, QT_TRANSLATE_NOOP3("DisplayTexts", "Текущая поездка", "LabelRezult")},
    {DisplayId::LabelRezult, QT_TRANSLATE_NOOP3("DisplayTexts", "Суточный итог", "LabelRezult")},
    {DisplayId::LabelRezult, QT_TRANSLATE_NOOP3("DisplayTexts", "Недельный итог", "LabelRezult")},
    {DisplayId::LabelRezult, QT_TRANSLATE_NOOP3("DisplayTexts", "Месячный итог", "LabelRezult")},
    {DisplayId::Label39, QT_TRANSLATE_NOOP3("DisplayTexts", "Продолжительность соед.", "Label39")},
    {DisplayId::Label38, QT_TRANSLATE_NOOP3("DisplayTexts", "Пробег", "Label38")},
    {DisplayId::Label37, QT_TRANSLATE_NOOP3("DisplayTexts", "Топливо", "Label37")},
    {DisplayId::Label36, QT_TRANSLATE_NOOP3("DisplayTexts", "Ср. расход", "Label36")},
    {DisplayId::Label35, QT_TRANSLATE_NOOP3("DisplayTexts", "Ср. скорость", "Label35")},
    {DisplayId::Label40, QT_TRANSLATE_NOOP3("DisplayTexts", "Макс. скорость", "Label40")},
    {DisplayId::RadioGroup1, QT_TRANSLATE_NOOP3("DisplayTexts", "Фильтр", "RadioGroup1")},
    {DisplayId::LabelCostCaption, QT_TRANSLATE_NOOP3("DisplayTexts", "Стоимость", "LabelCostCaption")},
    // settings page
    {DisplayId::Label47, QT_TRANSLATE_NOOP3("DisplayTexts", "Порт:", "Label47")},
    {DisplayId::Label48, QT_TRANSLATE_NOOP3("DisplayTexts", "Скорость:", "Label48")},
    {DisplayId::Label49, QT_TRANSLATE_NOOP3("DisplayTexts", "Протокол:", "Label49")},
    {DisplayId::GroupBoxMAP, QT_TRANSLATE_NOOP3("DisplayTexts", "MAP", "GroupBoxMAP")},
    {DisplayId::RxLabel9, QT_TRANSLATE_NOOP3("DisplayTexts", "Коэфф.:", "RxLabel9")},
    {DisplayId::RxLabel10, QT_TRANSLATE_NOOP3("DisplayTexts", "Объем дв.:", "RxLabel10")},
    {DisplayId::Label52, QT_TRANSLATE_NOOP3("DisplayTexts", "Емкость бака, л:", "Label52")},
    {DisplayId::Label51, QT_TRANSLATE_NOOP3("DisplayTexts", "Коэфф. скорости:", "Label51")},
    {DisplayId::Label50, QT_TRANSLATE_NOOP3("DisplayTexts", "Прогрев, л:", "Label50")},
    {DisplayId::CheckBoxImitation, QT_TRANSLATE_NOOP3("DisplayTexts", "Имитация", "CheckBoxImitation")},
    // fuel page
    {DisplayId::Label53, QT_TRANSLATE_NOOP3("DisplayTexts", "Топливо в баке, л", "Label53")},
    {DisplayId::Label42, QT_TRANSLATE_NOOP3("DisplayTexts", "Прогноз хода", "Label42")},
    {DisplayId::Label43, QT_TRANSLATE_NOOP3("DisplayTexts", "км", "Label43")},
};
// clang-format on

} // namespace

const Entry* begin()
{
    // Pointers into the fixed table, so callers can walk every entry with standard algorithms, as
    // isTranslated does.
    return std::begin(kEntries);
}

const Entry* end()
{
    return std::end(kEntries);
}

bool isTranslated(DisplayId id)
{
    // A linear scan of the whole table on each call. An item listed several times, as LabelRezult
    // is with its four summary titles, is found at its first entry.
    return std::any_of(begin(), end(), [id](const Entry& e) { return e.id == id; });
}

QString shown(DisplayId id, const QString& text)
{
    // An empty text needs no lookup, and items outside the table keep their text as the display
    // state wrote it.
    if (text.isEmpty() || !isTranslated(id))
        return text;
    // The source goes in as UTF-8 and the disambiguation as the item's name, matching the macros'
    // third argument. The same source under two names, as for Label33 and Label34, can therefore
    // translate differently. A text with no translation comes back as given.
    return QCoreApplication::translate(kContext, text.toUtf8().constData(),
                                       DisplayState::name(id).toLatin1().constData());
}

} // namespace DisplayTexts
