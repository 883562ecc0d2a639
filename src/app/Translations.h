#pragma once

#include "app/UiLanguage.h"

#include <QTranslator>

// The texts of the window in one language, from the catalogue compiled into the program
// (translations/tachora_<code>.ts): installed for the lifetime of this object. Texts not in
// the catalogue show their source text.
//
// Qt's own texts in that language (the buttons of a question, the file dialog) come from
// Qt's catalogue qtbase_<code>.qm: from Qt's translations directory, or from the directory
// "translations" beside the program (the Windows zip). Without it they stay in English.
class Translations
{
public:
    explicit Translations(UiLanguage::Language language);
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    bool isInstalled() const { return m_installed; }
    bool isQtInstalled() const { return m_qtInstalled; }

    // The catalogue of a language, as the program embeds it.
    static QString resource(UiLanguage::Language language);

private:
    bool loadQtCatalogue(UiLanguage::Language language);

    QTranslator m_translator;
    QTranslator m_qtTranslator;
    bool m_installed = false;
    bool m_qtInstalled = false;
};
