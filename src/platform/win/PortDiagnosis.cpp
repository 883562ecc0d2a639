#include "platform/PortDiagnosis.h"

#include <QStringList>

namespace PortDiagnosis {

// Nothing to look in here: Windows names no holder of a port.
QStringList holders(const QString&)
{
    return {};
}

QString describeOpenFailure(const QString&, const QString& systemError)
{
    // Windows says itself why (no such port, in use, access denied); the ports there are
    // what the user can choose instead.
    const QString sentence = systemError.endsWith(u'.') ? systemError : systemError + u'.';
    return QStringLiteral("%1 %2").arg(sentence, presentDevices());
}

} // namespace PortDiagnosis
