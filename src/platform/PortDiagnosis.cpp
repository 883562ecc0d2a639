/*
 * Builds sentences about serial ports that a user can act on: the devices present, as PortNames
 * lists them, and permission advice. The advice either names the device's group to join or, where
 * joining would not help or would grant administrators' rights, suggests a udev rule for dialout.
 */
#include "platform/PortDiagnosis.h"

#include "platform/PortNames.h"

#include <QCoreApplication>
#include <QStringList>

namespace PortDiagnosis {

QString presentDevices()
{
    const QStringList present = PortNames::availablePorts();
    if (present.isEmpty())
        return QCoreApplication::translate(
            "PortDiagnosis", "No serial device is present: is the adapter plugged in (or its "
                             "Bluetooth link bound)?");
    return QCoreApplication::translate("PortDiagnosis", "Serial devices present: %1.")
        .arg(present.join(QStringLiteral(", ")));
}

QString permissionAdvice(const QString& device, const QString& owner, const QString& group,
                         const QString& mode, const QString& user)
{
    static const QStringList kAdministrators{QStringLiteral("root"), QStringLiteral("wheel"),
                                             QStringLiteral("adm"), QStringLiteral("sudo")};
    // The mode is ls-style text of ten characters, where positions 4 and 5 are the group's read
    // and write. For example, "crw-rw----" has 'r' and 'w' there, so the group may use the device.
    // Text of any other length counts as the group having no access.
    const bool groupMayUse = mode.size() == 10 && mode[4] == u'r' && mode[5] == u'w';
    // An administrators' group is never advised, even when it may read and write.
    if (groupMayUse && !kAdministrators.contains(group)) {
        return QCoreApplication::translate(
                   "PortDiagnosis", "You may not open %1 (%2, group %3). Add yourself to its "
                                    "group: sudo usermod -aG %3 %4, then log out and in again.")
            .arg(device, mode, group, user);
    }
    // Names who may open the device: the owner alone, or the owner and the group when the group
    // has read and write but is an administrators' group.
    const QString who =
        groupMayUse
            ? QCoreApplication::translate("PortDiagnosis", "%1 and the group %2").arg(owner, group)
            : owner;
    // The last path part, for the KERNEL match: "/dev/ttyUSB0" gives "ttyUSB0".
    const QString kernelName = device.section(u'/', -1);
    return QCoreApplication::translate(
               "PortDiagnosis",
               "You may not open %1 (%2, owner %3, group %4): only %5 may. A udev rule can give "
               "it to the serial adapters' usual group, for example a line KERNEL==\"%6\", "
               "GROUP=\"dialout\", MODE=\"0660\" in /etc/udev/rules.d/60-tachora.rules, "
               "then sudo usermod -aG dialout %7 and log out and in again.")
        .arg(device, mode, owner, group, who, kernelName, user);
}

} // namespace PortDiagnosis
