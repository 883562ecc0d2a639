#pragma once

#include <QString>

enum class DisplayId : int;

// The window's language for the texts of the display state. The display state keeps the
// designed Russian texts, because the host export and the trace send them on as they are;
// the window shows them through Qt's translation system, each looked up in the context
// "DisplayTexts" with the Russian text as its source and its item's name as the
// disambiguation, so the same words may read differently where two places have different
// room. Items whose texts are numbers are shown as they are.
namespace DisplayTexts {

// The text of an item as the window shows it.
QString shown(DisplayId id, const QString& text);
// Whether the item's texts are words to translate.
bool isTranslated(DisplayId id);
// Every (item, Russian text) pair the catalogue holds, in the order of the table.
struct Entry
{
    DisplayId id;
    struct
    {
        const char* source;
        const char* disambiguation;
    } text;
};
const Entry* begin();
const Entry* end();

} // namespace DisplayTexts
