/*
 * Builds, reads and writes port settings: a COM number or a path (a path may also hold a network
 * address), together with a rate. readPort sorts a text as a path first, then as a network address
 * checked by readNetworkAddress, and otherwise as a COM number. readBaud reads a rate. Failures
 * carry translated messages that quote the rejected value, shortened when it comes from the
 * settings file.
 */
#include "common/PortSetting.h"

#include <QCoreApplication>
#include <QUrl>

#include "common/NumberFormat.h"

namespace {

// The settings file's messages quote at most this much of a value.
constexpr qsizetype kMaxQuotedFileValue = 40;

QString quoted(const QString& value, PortSetting::Syntax syntax)
{
    // Only file messages shorten: a 50-character value is quoted as its first 40 characters
    // followed by "...", while the box quotes it in full.
    if (syntax == PortSetting::Syntax::File && value.size() > kMaxQuotedFileValue)
        return QStringLiteral("'%1...'").arg(value.left(kMaxQuotedFileValue));
    return QStringLiteral("'%1'").arg(value);
}

const QLatin1String kTcpScheme("tcp://");

QString notAnAddress(const QString& value, PortSetting::Syntax syntax)
{
    return QCoreApplication::translate(
               "PortSetting", "%1 is not a network address: write it as HOST:PORT, e.g. %2")
        .arg(quoted(value, syntax), QLatin1String(PortSetting::kUsualNetworkAddress));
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
    // The other's number and path are both taken, and only the rate is kept from this one.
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
    // A path wins over the number, so a network address comes back as written.
    if (!m_path.isEmpty())
        return m_path;
    if (m_number == 0)
        return {};
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(m_number);
#else
    // COM1 is /dev/ttyS0, the number minus one; number 0 has already returned empty.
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
    // No port is written as COM0, where portText gives "0".
    return m_path.isEmpty() ? QStringLiteral("COM%1").arg(m_number) : m_path;
}

bool PortSetting::isPath(const QString& text)
{
    return text.startsWith(QLatin1Char('/'));
}

bool PortSetting::isNetworkAddress(const QString& text)
{
    const QString trimmed = text.trimmed();
    // A leading "/" makes the text a path even when it holds a colon.
    return !isPath(trimmed) && (trimmed.startsWith(kTcpScheme, Qt::CaseInsensitive) ||
                                trimmed.contains(QLatin1Char(':')));
}

Result<PortSetting::NetworkAddress> PortSetting::readNetworkAddress(const QString& text)
{
    const QString trimmed = text.trimmed();
    QString address = trimmed;
    if (address.startsWith(kTcpScheme, Qt::CaseInsensitive))
        address.remove(0, kTcpScheme.size());
    // The URL parser checks the host (a name, IPv4, IPv6 in brackets) and the port's range;
    // anything besides them (a user, a path, a query) is no adapter's address.
    const QUrl url(kTcpScheme + address, QUrl::StrictMode);
    const bool plain = url.isValid() && !url.host().isEmpty() && url.port() > 0 &&
                       url.userInfo().isEmpty() && (url.path().isEmpty() || url.path() == u"/") &&
                       !url.hasQuery() && !url.hasFragment();
    if (!plain)
        return Failure(notAnAddress(trimmed, Syntax::Box));
    return NetworkAddress{url.host(), quint16(url.port())};
}

Result<PortSetting> PortSetting::readPort(const QString& text, Syntax syntax)
{
    if (isPath(text))
        return fromPath(text);
    if (isNetworkAddress(text)) {
        // The address's own message is replaced by one quoted with this syntax, so a file value is
        // shortened.
        if (!readNetworkAddress(text))
            return Failure(notAnAddress(text.trimmed(), syntax));
        // The trimmed text, scheme included, becomes the path, and isNetwork recognises it later.
        return fromPath(text.trimmed());
    }
    QString digits = text;
    // The first three characters are removed: "COM3" gives "3", and a box text without COM, such
    // as "3", stays whole.
    if (syntax == Syntax::File || digits.contains(QLatin1String("COM")))
        digits.remove(0, 3);
    const std::optional<qint32> number = NumberFormat::tryParseWholeNumber(digits);
    if (!number)
        return Failure(QCoreApplication::translate("PortSetting", "%1 is not a valid integer value")
                           .arg(quoted(digits, syntax)));
    // The parse accepts a sign, so "-1" gets past it and fails here, as does 65536.
    if (*number < 0 || *number > 0xFFFF)
        return Failure(QCoreApplication::translate("PortSetting", "%1 is not a valid port number")
                           .arg(quoted(digits, syntax)));
    return fromNumber(quint16(*number));
}

Result<qint32> PortSetting::readBaud(const QString& text)
{
    const Result<qint32> baud = NumberFormat::parseWholeNumber(text);
    // A failed parse passes on with parseWholeNumber's own message.
    if (!baud)
        return baud;
    // No port takes a rate of 0 or less; taken, it would be tried again for ever.
    if (*baud <= 0)
        return Failure(QCoreApplication::translate(
                           "PortSetting", "'%1' is not a valid rate: choose one from the list")
                           .arg(text));
    return baud;
}
