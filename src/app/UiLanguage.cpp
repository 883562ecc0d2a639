/*
 * Maps a --lang option, a locale name with an optional LANGUAGE list, or the system's message
 * locale to one of two window languages, and a language back to its code. A language part of "ru"
 * gives Russian, and so does a locale that states no preference; every other language gives
 * English.
 */
#include "app/UiLanguage.h"

#include "platform/SystemLocale.h"

#include <QStringList>

namespace {

// "C", "POSIX" and "C.UTF-8" say nothing about a language.
bool expressesNoPreference(const QString& localeName)
{
    // Strips codeset and modifier, so "C.UTF-8" leaves "C" and "POSIX@euro" leaves "POSIX"; an
    // empty name also states no preference.
    const QString name = localeName.section(u'.', 0, 0).section(u'@', 0, 0);
    return name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX");
}

} // namespace

std::optional<UiLanguage::Language> UiLanguage::fromOption(const QString& text)
{
    // The match is exact and case-sensitive: "RU" gives none.
    if (text == QLatin1String("ru"))
        return Language::Russian;
    if (text == QLatin1String("en"))
        return Language::English;
    return std::nullopt;
}

UiLanguage::Language UiLanguage::fromLocale(const QString& localeName, const QString& languageList)
{
    if (expressesNoPreference(localeName))
        return Language::Russian;
    // gettext's rule: LANGUAGE, a list of preferences, comes first once a locale is set.
    QString first = languageList.section(u':', 0, 0).trimmed();
    // With no LANGUAGE list, or an empty first entry (":de"), the locale name decides.
    if (first.isEmpty())
        first = localeName;
    // Keeps what precedes the first underscore, hyphen or point: "ru_RU.UTF-8" and "ru-RU" both
    // give "ru", compared case-insensitively.
    const QString language = first.section(u'_', 0, 0).section(u'-', 0, 0).section(u'.', 0, 0);
    return language.compare(QLatin1String("ru"), Qt::CaseInsensitive) == 0 ? Language::Russian
                                                                           : Language::English;
}

UiLanguage::Language UiLanguage::fromSystem()
{
    const SystemLocale::Messages messages = SystemLocale::messages();
    return fromLocale(messages.localeName, messages.languageList);
}

QString UiLanguage::code(Language language)
{
    return language == Language::Russian ? QStringLiteral("ru") : QStringLiteral("en");
}
