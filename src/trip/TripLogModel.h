#pragma once

#include "trip/TripCellText.h"
#include "trip/TripLog.h"
#include "trip/TripLogColumn.h"
#include "trip/TripLogFilter.h"

#include <QAbstractTableModel>
#include <QList>

#include <optional>

class ErrorReporter;

// The grid of the statistics page (RxDBGrid1): the trips that pass the period filter, newest
// first, in ten columns (texts: TripCellText). Cells are edited in place and rows deleted; each
// change is written to the trip log at once, and an edit the column does not take
// (TripCellInput) is refused with a message saying what it takes.
//
// The rows are read a page at a time (kFetchSize), as the view scrolls to them, so a log of
// many years costs neither time nor memory at start. The model follows the log: a trip
// appended, edited or deleted changes only its own row (inserted at its place in index order
// when it passes the filter and falls among the rows read so far; later rows come with the
// next page); the log reopened or cleared, or another filter, reads the first page again.
class TripLogModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using Column = TripLogColumn::Column;
    using enum TripLogColumn::Column;
    static constexpr int kFetchSize = 200;
    // With a fuel price, one more column after the ten: the trip's fuel times the price, two
    // decimals, read-only.
    static constexpr int CostColumn = ColumnCount;

    TripLogModel(TripLog& log, ErrorReporter& errors, QObject* parent = nullptr);

    // The record field the column shows ("StartDate", ..., "MaxSpeed"; "Cost" for CostColumn).
    static QString fieldName(int column);
    // The column's title in the window's language (the designed Russian one as the source).
    static QString title(int column);
    // The column's width on the page as designed, in pixels.
    static int columnWidth(int column);

    TripLogFilter filter() const { return m_filter; }
    void setFilter(const TripLogFilter& filter);

    // The price of a litre; the cost column is there while one is set.
    std::optional<double> fuelPrice() const { return m_fuelPrice; }
    void setFuelPrice(std::optional<double> price);

    // The locale of the texts; the system's unless set.
    QLocale locale() const { return m_text.locale(); }
    void setLocale(const QLocale& locale);
    // Texts a date or time column's cells may show, among them its widest (for sizing it).
    QStringList widestTexts(int column) const { return m_text.widestTexts(column); }

    // The id of the trip log record shown in the row; 0 outside the rows.
    qint64 idAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Takes the text of the cell (or a value of the field's type); an empty text empties the
    // field. A value the column does not take is refused, reported, and nothing is written.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool removeRows(int row, int count, const QModelIndex& parent = {}) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Reads every row not read yet, in one query (to go to the oldest trip).
    void fetchAll();

Q_SIGNALS:
    void localeChanged();

public Q_SLOTS:
    // Reads the first page of the filtered records again.
    void reload();

private:
    bool isCell(const QModelIndex& index) const;
    // Reads at most limit more rows (all: -1) after those read so far.
    void appendRows(qsizetype limit);
    qsizetype rowOf(qint64 id) const;
    // Whether a record at this row of the filtered log joins the rows read so far: no record
    // that is not read yet comes before it.
    bool isRead(qsizetype row) const { return row <= m_rows.size(); }
    void insertRow(const TripLogPlace& place);
    void tripsAppended(const QList<qint64>& ids);
    void tripUpdated(qint64 id);
    void tripsRemoved(const QList<qint64>& ids);

    TripLog& m_log;
    ErrorReporter& m_errors;
    TripLogFilter m_filter;
    TripCellText m_text;
    QList<TripLogEntry> m_rows; // the first rows of the filtered log, in index order
    bool m_complete = true;     // m_rows holds every filtered record
    std::optional<double> m_fuelPrice;
};
