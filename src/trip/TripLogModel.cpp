/*
 * Serves the trip log as a table model. The rows are TripLogEntry pages read from TripLog under
 * the current filter. The columns come from a fixed table of field names, titles, widths and
 * alignments, plus a cost column while a fuel price is set. Edits and removals are sent to the log
 * rather than applied to m_rows; the log's tripsAppended, tripUpdated and tripsRemoved signals
 * then change the affected rows, and its changed signal reloads the first page. m_complete records
 * whether the last page read was short, and canFetchMore answers from it.
 */
#include "trip/TripLogModel.h"

#include "common/ErrorReporter.h"
#include "common/NumberFormat.h"
#include "trip/TripCellInput.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace {

// One column's fixed description: the record's field name, the untranslated title, the designed
// width in pixels and the cell alignment.
struct ColumnInfo
{
    const char* field;
    const char* title;
    int width;
    Qt::Alignment alignment;
};

constexpr Qt::Alignment kCentred = Qt::AlignCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// Indexed by column number, so the order must follow TripLogColumn's enum. The titles are marked
// for translation in the TripLogModel context and translated when title asks for them.
const std::array<ColumnInfo, TripLogModel::ColumnCount> kColumns{{
    {"StartDate", QT_TRANSLATE_NOOP("TripLogModel", "Дата старт"), 98, kCentred},
    {"StartTime", QT_TRANSLATE_NOOP("TripLogModel", "Время старт"), 86, kCentred},
    {"TimeAll", QT_TRANSLATE_NOOP("TripLogModel", "Время "), 72, kRight},
    {"TimeTraff", QT_TRANSLATE_NOOP("TripLogModel", "Время.Дв"), 74, kRight},
    {"Distance", QT_TRANSLATE_NOOP("TripLogModel", "Пробег"), 51, kRight},
    {"Rashod", QT_TRANSLATE_NOOP("TripLogModel", "Топл."), 46, kRight},
    {"MPG", QT_TRANSLATE_NOOP("TripLogModel", "Расход"), 46, kRight},
    {"MPG_Traff", QT_TRANSLATE_NOOP("TripLogModel", "Расход.Дв."), 70, kRight},
    {"AverageSpeed", QT_TRANSLATE_NOOP("TripLogModel", "Ср.Скор."), 62, kRight},
    {"MaxSpeed", QT_TRANSLATE_NOOP("TripLogModel", "Макс.Скор."), 73, kRight},
}};
const ColumnInfo kCostColumn{"Cost", QT_TRANSLATE_NOOP("TripLogModel", "Стоимость"), 66, kRight};

// Resolves CostColumn even while no price is set. Any other column outside the table gives null,
// which the static lookups turn into an empty string or a width of 0.
const ColumnInfo* columnInfo(int column)
{
    if (column == TripLogModel::CostColumn)
        return &kCostColumn;
    if (column < 0 || column >= TripLogModel::ColumnCount)
        return nullptr;
    return &kColumns[size_t(column)];
}

} // namespace

TripLogModel::TripLogModel(TripLog& log, ErrorReporter& errors, QObject* parent)
    : QAbstractTableModel(parent), m_log(log), m_errors(errors)
{
    connect(&m_log, &TripLog::changed, this, &TripLogModel::reload);
    connect(&m_log, &TripLog::tripsAppended, this, &TripLogModel::tripsAppended);
    connect(&m_log, &TripLog::tripUpdated, this, &TripLogModel::tripUpdated);
    connect(&m_log, &TripLog::tripsRemoved, this, &TripLogModel::tripsRemoved);
    // Reads the first page at once; fewer than kFetchSize rows (say 150) means the whole filtered
    // log is already in m_rows.
    m_rows = m_log.records(m_filter, 0, kFetchSize);
    m_complete = m_rows.size() < kFetchSize;
}

QString TripLogModel::fieldName(int column)
{
    const ColumnInfo* info = columnInfo(column);
    return info ? QString::fromLatin1(info->field) : QString();
}

QString TripLogModel::title(int column)
{
    const ColumnInfo* info = columnInfo(column);
    return info ? QCoreApplication::translate("TripLogModel", info->title) : QString();
}

int TripLogModel::columnWidth(int column)
{
    const ColumnInfo* info = columnInfo(column);
    return info ? info->width : 0;
}

// There are three cases. A price changed from one value to another only repaints the cost cells. A
// price set where none was adds the column. A price cleared removes it. m_fuelPrice changes
// between the begin and end calls because columnCount reads it.
void TripLogModel::setFuelPrice(std::optional<double> price)
{
    if (price == m_fuelPrice)
        return;
    if (price && m_fuelPrice) {
        m_fuelPrice = price;
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0, CostColumn), index(int(m_rows.size()) - 1, CostColumn));
        return;
    }
    if (price) {
        beginInsertColumns({}, CostColumn, CostColumn);
        m_fuelPrice = price;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, CostColumn, CostColumn);
        m_fuelPrice.reset();
        endRemoveColumns();
    }
}

void TripLogModel::setFilter(const TripLogFilter& filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    reload();
}

void TripLogModel::setLocale(const QLocale& locale)
{
    // A full reset, since the text of every cell may differ under the new locale.
    beginResetModel();
    m_text = TripCellText(locale);
    endResetModel();
    Q_EMIT localeChanged();
}

qint64 TripLogModel::idAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].id : 0;
}

int TripLogModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TripLogModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_fuelPrice ? ColumnCount + 1 : ColumnCount;
}

bool TripLogModel::isCell(const QModelIndex& index) const
{
    // Checks the row and column against the current counts, so a stale index, or a cost cell after
    // the price was cleared, is rejected.
    return index.isValid() && index.model() == this && !index.parent().isValid() &&
           index.row() < m_rows.size() && index.column() < columnCount();
}

QVariant TripLogModel::data(const QModelIndex& index, int role) const
{
    if (!isCell(index))
        return {};
    const TripRecord& r = m_rows[index.row()].record;
    if (index.column() == CostColumn) {
        if (role == Qt::TextAlignmentRole)
            return int(kCostColumn.alignment);
        // The cost is blank for a trip with no fuel amount; 12.5 litres at a price of 1.8 shows
        // 22.50.
        if ((role != Qt::DisplayRole && role != Qt::EditRole) || !r.rashod)
            return {};
        return NumberFormat::fixed(*r.rashod * *m_fuelPrice, 2);
    }
    switch (role) {
    case Qt::DisplayRole:
        return m_text.display(r, index.column());
    case Qt::EditRole:
        return m_text.edit(r, index.column());
    case Qt::TextAlignmentRole:
        // Reached only for the ten fixed columns, since isCell and the cost branch above rule out
        // every other column.
        return int(kColumns[size_t(index.column())].alignment);
    default:
        return {};
    }
}

QVariant TripLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return title(section);
    case Qt::TextAlignmentRole:
        return int(kCentred);
    default:
        return {};
    }
}

Qt::ItemFlags TripLogModel::flags(const QModelIndex& index) const
{
    if (!isCell(index))
        return Qt::NoItemFlags;
    if (index.column() == CostColumn)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

bool TripLogModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !isCell(index) || index.column() == CostColumn)
        return false;
    const int column = index.column();
    const TripLogEntry entry = m_rows[index.row()];
    // The cell's own text given back (an editor closed unchanged) changes nothing, so that a
    // start time keeps the milliseconds that its text does not show.
    if (value.typeId() == QMetaType::QString &&
        value.toString() == m_text.edit(entry.record, column))
        return true;
    // TripCellInput reads the value for the column and returns the whole record with that field
    // changed, or the text that says what the column takes.
    const Result<TripRecord> result = TripCellInput(m_text).read(entry.record, column, value);
    if (!result) {
        m_errors.report(
            tr("Trip grid, column \"%1\": \"%2\" is not taken; the column takes %3.")
                .arg(title(column).trimmed(), value.toString().trimmed(), result.error()));
        return false;
    }
    // An input that reads back as the same record writes nothing and still counts as accepted.
    if (*result == entry.record)
        return true;
    // The log tells of the change, and the row follows it (tripUpdated).
    return m_log.update(entry.id, *result).ok();
}

bool TripLogModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // Refuses empty or out-of-range spans, such as row 198 with count 5 when 200 rows are read.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_rows.size())
        return false;
    QList<qint64> ids;
    for (int i = row; i < row + count; ++i)
        ids << m_rows[i].id;
    // The rows go when the log tells of it (tripsRemoved).
    return m_log.remove(ids).ok();
}

bool TripLogModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_complete;
}

void TripLogModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || m_complete)
        return;
    // With no rows yet, the first page is read; otherwise reading continues with the records after
    // the last row's id.
    const QList<TripLogEntry> page =
        m_rows.isEmpty() ? m_log.records(m_filter, 0, kFetchSize)
                         : m_log.recordsAfter(m_filter, m_rows.last().id, kFetchSize);
    // A page shorter than kFetchSize ends the reading. A full page that happens to hold the last
    // records leaves m_complete false, so the next fetch reads an empty page and sets it.
    m_complete = page.size() < kFetchSize;
    if (page.isEmpty())
        return;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + page.size() - 1));
    m_rows.append(page);
    endInsertRows();
}

void TripLogModel::reload()
{
    beginResetModel();
    m_rows = m_log.records(m_filter, 0, kFetchSize);
    m_complete = m_rows.size() < kFetchSize;
    endResetModel();
}

qsizetype TripLogModel::rowOf(qint64 id) const
{
    const auto it = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                 [id](const TripLogEntry& e) { return e.id == id; });
    return it == m_rows.cend() ? -1 : it - m_rows.cbegin();
}

void TripLogModel::insertRow(const TripLogPlace& place)
{
    beginInsertRows({}, int(place.row), int(place.row));
    m_rows.insert(place.row, place.entry);
    endInsertRows();
}

// Asks the log where each new id falls in the filtered order; an id with no place there is
// skipped.
void TripLogModel::tripsAppended(const QList<qint64>& ids)
{
    QList<TripLogPlace> places;
    for (qint64 id : ids) {
        if (auto place = m_log.place(id, m_filter))
            places << std::move(*place);
    }
    // Each row counts the new records before it too: placed from the first down, those are in
    // the rows already when it goes in.
    std::sort(places.begin(), places.end(),
              [](const TripLogPlace& a, const TripLogPlace& b) { return a.row < b.row; });
    // With 200 rows read and places 3 and 201, row 3 goes in first, making 201 rows. Place 201
    // then equals m_rows.size() and is appended at the end. A place of 205 would stop the loop.
    for (const TripLogPlace& place : places) {
        if (!isRead(place.row))
            break; // it and those after it come with a later page
        insertRow(place);
    }
}

void TripLogModel::tripUpdated(qint64 id)
{
    const qsizetype row = rowOf(id);
    const std::optional<TripLogPlace> place = m_log.place(id, m_filter);
    // The trip was not among the rows; it joins them only when its place falls within the rows
    // read so far.
    if (row < 0) {
        if (place && isRead(place->row))
            insertRow(*place);
        return;
    }
    // The place counts the other records only: the rows read so far but this one.
    if (!place || place->row > m_rows.size() - 1) {
        beginRemoveRows({}, int(row), int(row));
        m_rows.removeAt(row);
        endRemoveRows();
        return;
    }
    const qsizetype to = place->row;
    if (to != row) {
        // The destination counts rows as they stand before the move.
        beginMoveRows({}, int(row), int(row), {}, int(to > row ? to + 1 : to));
        m_rows.move(row, to);
        endMoveRows();
    }
    // The entry is replaced after the move so that the row shows the record as the log now holds
    // it.
    m_rows[to] = place->entry;
    Q_EMIT dataChanged(index(int(to), 0), index(int(to), columnCount() - 1),
                       {Qt::DisplayRole, Qt::EditRole});
}

void TripLogModel::tripsRemoved(const QList<qint64>& ids)
{
    // Each removal is announced on its own, and rowOf looks each row up again after the previous
    // row has gone; ids not among the rows read are skipped.
    for (qint64 id : ids) {
        const qsizetype row = rowOf(id);
        if (row < 0)
            continue;
        beginRemoveRows({}, int(row), int(row));
        m_rows.removeAt(row);
        endRemoveRows();
    }
}
