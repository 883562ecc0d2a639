#pragma once

#include "app/UiLanguage.h"

#include <QTranslator>

// The texts of the window in one language, from the catalogue compiled into the program
// (translations/tachora_<code>.ts): installed for the lifetime of this object. Texts not in
// the catalogue show their source text.
class Translations
{
public:
    explicit Translations(UiLanguage::Language language);
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    bool isInstalled() const { return m_installed; }

    // The catalogue of a language, as the program embeds it.
    static QString resource(UiLanguage::Language language);

private:
    QTranslator m_translator;
    bool m_installed = false;
};
