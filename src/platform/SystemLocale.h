#pragma once

#include <QString>

// The language the user asked the system for, as the system says it: the locale that names
// the messages' language (LC_ALL, LC_MESSAGES, LANG here; the first user interface language
// on Windows) and the list of preferred languages that comes before it (gettext's LANGUAGE,
// none on Windows).
namespace SystemLocale {

struct Messages
{
    QString localeName;
    QString languageList;
};

Messages messages();

} // namespace SystemLocale
