#pragma once

#include <QString>

// Why a serial port could not be opened, in words a user can act on: a device that does not
// exist (with the serial devices that do), a file or directory that is no serial device, a
// device this user may not open (its group and how to join it), a device another program
// holds (which one, where it can be found).
namespace PortDiagnosis {

// device: the path that failed to open; systemError: the serial port's own error text, used
// when nothing more specific is found.
QString describeOpenFailure(const QString& device, const QString& systemError);

// The advice for a device of owner `owner` and group `group` with mode text `mode`
// ("crw-rw----") that user may not open. Joining the group is advised only where it helps and
// is safe: the group may read and write, and is not an administrators' group (root, wheel,
// adm, sudo). Otherwise it says who may open the device and suggests a udev rule that gives it
// to the usual group of serial adapters (dialout).
QString permissionAdvice(const QString& device, const QString& owner, const QString& group,
                         const QString& mode, const QString& user);

// The processes that hold the device open, as "1234 (minicom)", found in /proc; and the
// holder named by a lock file "LCK..<name>" in the usual lock directories.
QStringList holders(const QString& device);

// The serial devices present, as a sentence to follow a failure ("Serial devices present: ...").
QString presentDevices();

} // namespace PortDiagnosis
