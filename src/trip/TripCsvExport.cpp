/*
 * Builds the CSV bytes by hand with std::to_chars, so no locale touches digits or separators.
 * TripLogReader streams rows into a block that is written to a DurableFile each time it reaches
 * about 64 KiB. write commits the file only after every block is written, and start runs write on
 * a QThread, reporting through finished(). The destructor waits for that thread.
 */
#include "trip/TripCsvExport.h"

#include "common/NumberFormat.h"
#include "platform/DurableFile.h"
#include "trip/TripLogReader.h"
#include "trip/TripUnits.h"

#include <QFileInfo>
#include <QThread>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

// Rows are gathered into blocks of about this size before each write.
constexpr qsizetype kBlockBytes = 64 * 1024;

// The column order here is the order appendRow writes the fields in.
const char kHeader[] = "Id,StartDate,StartTime,TimeAll,TimeTraff,Distance (km),Rashod (l),"
                       "RashodTraff (l),FuelTank (l),MPG (l/100 km),MPG_Traff (l/100 km),"
                       "AverageSpeed (km/h),MaxSpeed (km/h)";
const char kCostHeader[] = ",Cost";

void appendInt(QByteArray& out, qint64 value)
{
    char buffer[24];
    // 24 characters hold any qint64 in decimal, sign included.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end - buffer);
}

// value as digits, zero-padded to width.
void appendPadded(QByteArray& out, qint64 value, int width)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    // Zeros are added only up to width: 7 with width 2 gives "07", and 123 with width 2 stays
    // "123".
    for (qsizetype i = end - buffer; i < width; ++i)
        out.append('0');
    out.append(buffer, end - buffer);
}

void appendDate(QByteArray& out, const std::optional<QDate>& date)
{
    if (!date || !date->isValid())
        return;
    appendPadded(out, date->year(), 4);
    out.append('-');
    appendPadded(out, date->month(), 2);
    out.append('-');
    appendPadded(out, date->day(), 2);
}

// H:MM:SS.zzz, or HH:MM:SS.zzz with padded hours for a time of day.
void appendClock(QByteArray& out, qint64 ms, int hourWidth)
{
    if (ms < 0)
        out.append('-');
    const qint64 a = std::llabs(ms);
    // Hours are not wrapped at 24: 3723004 ms with width 1 gives "1:02:03.004", and 25 hours give
    // "25:00:00.000".
    appendPadded(out, a / TripUnits::kMsPerHour, hourWidth);
    out.append(':');
    appendPadded(out, a / TripUnits::kMsPerMinute % 60, 2);
    out.append(':');
    appendPadded(out, a / 1000 % 60, 2);
    out.append('.');
    appendPadded(out, a % 1000, 3);
}

void appendTimeOfDay(QByteArray& out, const std::optional<QTime>& time)
{
    if (time && time->isValid())
        appendClock(out, time->msecsSinceStartOfDay(), 2);
}

void appendReal(QByteArray& out, const std::optional<double>& value)
{
    if (!value)
        return;
    // Shortest round trip, always with a point: std::to_chars knows no locale.
    char buffer[32];
    // 32 characters hold the shortest round-trip form of any double, which is at most 24
    // characters long.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, *value).ptr;
    out.append(buffer, end - buffer);
}

bool isTaken(const QString& path)
{
    const QFileInfo info(path);
    // A dangling symlink counts as taken, so Refuse neither writes through it nor replaces it.
    return info.exists() || info.isSymLink();
}

} // namespace

TripCsvExport::TripCsvExport(QObject* parent) : QObject(parent) {}

TripCsvExport::~TripCsvExport()
{
    // The file is finished, not abandoned halfway: a temporary file would be left behind.
    if (m_thread)
        m_thread->wait();
}

void TripCsvExport::appendHeader(QByteArray& out, bool withCost)
{
    // sizeof counts the terminating null, which is left out.
    out.append(kHeader, sizeof kHeader - 1);
    if (withCost)
        out.append(kCostHeader, sizeof kCostHeader - 1);
    out.append("\r\n", 2);
}

void TripCsvExport::appendRow(QByteArray& out, const TripLogEntry& entry,
                              std::optional<double> fuelPrice)
{
    const TripRecord& r = entry.record;
    appendInt(out, entry.id);
    out.append(',');
    appendDate(out, r.startDate);
    out.append(',');
    appendTimeOfDay(out, r.startTime);
    out.append(',');
    if (r.timeAll && r.timeAll->isValid())
        appendClock(out, r.timeAll->msecsSinceStartOfDay(), 1);
    out.append(',');
    if (r.timeTraffMs)
        appendClock(out, *r.timeTraffMs, 1);
    for (const auto* value : {&r.distance, &r.rashod, &r.rashodTraff, &r.fuelTank, &r.mpg,
                              &r.mpgTraff, &r.averageSpeed, &r.maxSpeed}) {
        out.append(',');
        appendReal(out, *value);
    }
    if (fuelPrice) {
        out.append(',');
        // The cost comes from Rashod only, so a trip without fuel gets an empty Cost field.
        if (r.rashod)
            out.append(NumberFormat::fixed(*r.rashod * *fuelPrice, 2).toLatin1());
    }
    out.append("\r\n", 2);
}

void TripCsvExport::appendField(QByteArray& out, QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    // A field without a comma, quote, CR or LF goes out bare; otherwise a"b,c becomes "a""b,c".
    if (std::strpbrk(utf8.constData(), ",\"\r\n") == nullptr) {
        out.append(utf8);
        return;
    }
    out.append('"');
    for (const char c : utf8) {
        if (c == '"')
            out.append('"');
        out.append(c);
    }
    out.append('"');
}

TripCsvExport::Result TripCsvExport::write(const QString& logPath, const TripLogFilter& filter,
                                           const QString& target, Existing existing,
                                           std::optional<double> fuelPrice)
{
    Result result;
    // fail returns a copy of result, so refused, set just before it, is part of the returned
    // value.
    const auto fail = [&result](const QString& why) {
        result.ok = false;
        result.error = why;
        return result;
    };
    const auto refuse = [&] {
        result.refused = true;
        return fail(tr("%1 exists already").arg(target));
    };
    if (existing == Existing::Refuse && isTaken(target))
        return refuse();
    // Written whole or not at all: an uncommitted DurableFile leaves the target as it was.
    DurableFile file(target);
    const QString cannotWrite = tr("%1 cannot be written: %2");
    if (const auto opened = file.open(); !opened)
        return fail(cannotWrite.arg(target, opened.error()));

    QByteArray block;
    // The extra room takes the row that carries the block past kBlockBytes without growing the
    // buffer.
    block.reserve(kBlockBytes + 4096);
    appendHeader(block, fuelPrice.has_value());
    QString writeError;
    const ::Result<void> read =
        TripLogReader::read(logPath, filter, [&](const TripLogEntry& entry) {
            appendRow(block, entry, fuelPrice);
            ++result.trips;
            if (block.size() < kBlockBytes)
                return true;
            writeError = file.write(block).error();
            block.clear();
            // Returning false stops the reader after a failed write.
            return writeError.isEmpty();
        });
    if (!writeError.isEmpty())
        return fail(cannotWrite.arg(target, writeError));
    if (!read)
        return fail(read.error());
    // The last partial block; with no trips this writes the header alone.
    if (const auto written = file.write(block); !written)
        return fail(cannotWrite.arg(target, written.error()));
    // A file that came meanwhile is not replaced unasked either.
    if (existing == Existing::Refuse && isTaken(target))
        return refuse();
    if (const auto committed = file.commit(); !committed)
        return fail(cannotWrite.arg(target, committed.error()));
    result.ok = true;
    return result;
}

bool TripCsvExport::start(const QString& logPath, const TripLogFilter& filter,
                          const QString& target, Existing existing, std::optional<double> fuelPrice)
{
    if (m_running)
        return false;
    // The previous thread has finished its work, but it is joined before its QThread is replaced,
    // since destroying a running QThread is not allowed.
    if (m_thread)
        m_thread->wait(); // it has emitted finished() and is ending
    m_running = true;
    m_result = {};
    // The arguments are captured by value, so the caller's objects may go away; m_result is
    // written on the worker thread.
    m_thread.reset(QThread::create([this, logPath, filter, target, existing, fuelPrice] {
        m_result = write(logPath, filter, target, existing, fuelPrice);
    }));
    // Queued to this object's thread, so it comes after the thread's write of m_result.
    connect(m_thread.get(), &QThread::finished, this, [this] {
        // m_running is cleared only on this object's thread, after the result is written, so
        // isRunning() returning false means result() is ready.
        m_running = false;
        Q_EMIT finished();
    });
    m_thread->start();
    return true;
}
