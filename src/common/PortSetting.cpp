#include "common/PortSetting.h"

#include <QCoreApplication>

#include "common/NumberFormat.h"

namespace {

// The settings file's messages quote at most this much of a value.
constexpr qsizetype kMaxQuotedFileValue = 40;

QString quoted(const QString& value, PortSetting::Syntax syntax)
{
    if (syntax == PortSetting::Syntax::File && value.size() > kMaxQuotedFileValue)
        return QStringLiteral("'%1...'").arg(value.left(kMaxQuotedFileValue));
    return QStringLiteral("'%1'").arg(value);
}

} // namespace

PortSetting PortSetting::fromNumber(quint16 number, qint32 baud)
{
    PortSetting port;
    port.m_number = number;
    port.m_baud = baud;
    return port;
}

PortSetting PortSetting::fromPath(const QString& path, qint32 baud)
{
    PortSetting port;
    port.m_path = path;
    port.m_baud = baud;
    return port;
}

PortSetting PortSetting::withPortOf(const PortSetting& other) const
{
    PortSetting port = other;
    port.m_baud = m_baud;
    return port;
}

PortSetting PortSetting::withBaud(qint32 baud) const
{
    PortSetting port = *this;
    port.m_baud = baud;
    return port;
}

QString PortSetting::deviceName() const
{
    if (!m_path.isEmpty())
        return m_path;
    if (m_number == 0)
        return {};
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(m_number);
#else
    return QStringLiteral("/dev/ttyS%1").arg(m_number - 1);
#endif
}

QString PortSetting::portText() const
{
    return m_path.isEmpty() ? QString::number(m_number) : m_path;
}

QString PortSetting::baudText() const
{
    return QString::number(m_baud);
}

QString PortSetting::fileText() const
{
    return m_path.isEmpty() ? QStringLiteral("COM%1").arg(m_number) : m_path;
}

bool PortSetting::isPath(const QString& text)
{
    return text.startsWith(QLatin1Char('/'));
}

Result<PortSetting> PortSetting::readPort(const QString& text, Syntax syntax)
{
    if (isPath(text))
        return fromPath(text);
    QString digits = text;
    if (syntax == Syntax::File || digits.contains(QLatin1String("COM")))
        digits.remove(0, 3);
    const std::optional<qint32> number = NumberFormat::tryParseWholeNumber(digits);
    if (!number)
        return Failure(QCoreApplication::translate("PortSetting", "%1 is not a valid integer value")
                           .arg(quoted(digits, syntax)));
    if (*number < 0 || *number > 0xFFFF)
        return Failure(QCoreApplication::translate("PortSetting", "%1 is not a valid port number")
                           .arg(quoted(digits, syntax)));
    return fromNumber(quint16(*number));
}

Result<qint32> PortSetting::readBaud(const QString& text)
{
    const Result<qint32> baud = NumberFormat::parseWholeNumber(text);
    if (!baud)
        return baud;
    // No port takes a rate of 0 or less; taken, it would be tried again for ever.
    if (*baud <= 0)
        return Failure(QCoreApplication::translate(
                           "PortSetting", "'%1' is not a valid rate: choose one from the list")
                           .arg(text));
    return baud;
}
