/*
 * Loads two catalogues for one language, the program's own embedded one and Qt's qtbase one, and
 * installs each in the application for the lifetime of this object. The destructor removes them
 * again. Each flag is true only when its catalogue both loaded and was installed, because a
 * catalogue that fails to load is never installed.
 */
#include "app/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

Translations::Translations(UiLanguage::Language language)
{
    m_installed =
        m_translator.load(resource(language)) && QCoreApplication::installTranslator(&m_translator);
    m_qtInstalled =
        loadQtCatalogue(language) && QCoreApplication::installTranslator(&m_qtTranslator);
}

Translations::~Translations()
{
    // Only an installed translator is removed, the Qt one first, which is the reverse of the
    // constructor's order.
    if (m_qtInstalled)
        QCoreApplication::removeTranslator(&m_qtTranslator);
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
}

QString Translations::resource(UiLanguage::Language language)
{
    return QStringLiteral(":/translations/tachora_%1.qm").arg(UiLanguage::code(language));
}

bool Translations::loadQtCatalogue(UiLanguage::Language language)
{
    const QString name = QStringLiteral("qtbase_") + UiLanguage::code(language);
    const QStringList directories = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
    };
    // Qt's own translations directory is tried first, then the one beside the program; the first
    // directory where qtbase_<code> loads wins.
    for (const QString& directory : directories) {
        if (m_qtTranslator.load(name, directory))
            return true;
    }
    return false;
}
