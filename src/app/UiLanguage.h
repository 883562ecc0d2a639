#pragma once

#include <QString>

#include <optional>

// The language of the window's texts. Russian is the designed one and stands where the user
// expressed no preference (the C or POSIX locale); any other language than Russian gets
// English. --lang overrides the choice.
class UiLanguage
{
public:
    enum class Language
    {
        Russian,
        English,
    };

    // "ru" or "en", as --lang takes them; anything else: none.
    static std::optional<Language> fromOption(const QString& text);
    // A locale name as the system gives it ("ru_RU.UTF-8", "de_DE", "C.UTF-8", "en-US") and,
    // on Unix, the LANGUAGE list ("de:en"), which decides unless the locale is C or POSIX.
    static Language fromLocale(const QString& localeName, const QString& languageList = {});
    // The language of the system's messages: on Unix LC_ALL, LC_MESSAGES, LANG and LANGUAGE
    // as gettext reads them; on Windows the first user interface language.
    static Language fromSystem();

    // "ru" or "en".
    static QString code(Language language);
};
