#include "app/Translations.h"

#include <QCoreApplication>

Translations::Translations(UiLanguage::Language language)
{
    m_installed =
        m_translator.load(resource(language)) && QCoreApplication::installTranslator(&m_translator);
}

Translations::~Translations()
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
}

QString Translations::resource(UiLanguage::Language language)
{
    return QStringLiteral(":/translations/tachora_%1.qm").arg(UiLanguage::code(language));
}
