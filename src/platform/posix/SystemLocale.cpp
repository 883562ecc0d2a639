/*
 * Takes the message locale from the first non-empty of LC_ALL, LC_MESSAGES and LANG; LANGUAGE
 * becomes the language list.
 */
#include "platform/SystemLocale.h"

namespace SystemLocale {

Messages messages()
{
    Messages found;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        found.localeName = qEnvironmentVariable(variable);
        if (!found.localeName.isEmpty())
            break;
    }
    found.languageList = qEnvironmentVariable("LANGUAGE");
    return found;
}

} // namespace SystemLocale
