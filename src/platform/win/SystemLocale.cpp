/*
 * Message locale: the system's first UI language, with no language list.
 */
#include "platform/SystemLocale.h"

#include <QLocale>
#include <QStringList>

namespace SystemLocale {

Messages messages()
{
    return {QLocale::system().uiLanguages().value(0), QString()};
}

} // namespace SystemLocale
