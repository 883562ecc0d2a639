#pragma once

#include <QString>

// The program's one name on screen: the main window's caption, which front-ends may look for,
// and the title of every message box it raises.
inline QString programTitle()
{
    return QStringLiteral("Kestorin");
}
