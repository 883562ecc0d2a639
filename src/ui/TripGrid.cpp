/*
 * Sets up the trip table over a TripLogModel and keeps its pixel sizes in step with the cell font
 * that the layout sets. Column widths live in m_baseWidths at the designed 15-pixel font.
 * fitToFont multiplies them by the new font's ratio to that size, and a user resize is divided
 * back into the list. m_fitting marks widths the code sets itself, so sectionResized does not
 * store them as the user's. fitTimeColumns widens the date and time columns to the widest text
 * their locale writes.
 */
#include "ui/TripGrid.h"

#include "trip/TripLogModel.h"
#include "ui/Dashboard.h"
#include "ui/ProgramTitle.h"
#include "ui/ScalingStyle.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <cmath>

namespace {

const QColor kLineColor(0x70, 0x70, 0x70);

// Cells keep their text close to the grid lines, so that a time fits its narrow column.
class TightCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text is laid out 2 pixels wider on each side, but painting is clipped to the cell, so
    // text comes closer to the grid lines without spilling into a neighbour.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem wider(option);
        wider.rect.adjust(-kSpare, 0, kSpare, 0);
        painter->save();
        painter->setClipRect(option.rect);
        QStyledItemDelegate::paint(painter, wider, index);
        painter->restore();
    }

private:
    static constexpr int kSpare = 2;
};

} // namespace

TripGrid::TripGrid(TripLogModel& model, QWidget* parent) : QTableView(parent), m_model(model)
{
    setModel(&model);
    setItemDelegate(new TightCellDelegate(this));
    setFont(Dashboard::verdana(kCellPixelSize));
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::black);
    pal.setColor(QPalette::AlternateBase, Qt::black);
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::Highlight, QColor(0x1c, 0x4e, 0x80));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    // The grid lines (the style draws them a little darker than the window colour) and the
    // frame.
    pal.setColor(QPalette::Window, kLineColor.lighter(120));
    pal.setColor(QPalette::Mid, kLineColor);
    pal.setColor(QPalette::WindowText, kLineColor);
    setPalette(pal);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    // The scroll bars get a palette of their own and ScalingStyle, which sizes their parts from
    // their font.
    QPalette bars = palette();
    bars.setColor(QPalette::Window, Qt::black);
    bars.setColor(QPalette::Button, Dashboard::cardColor());
    bars.setColor(QPalette::WindowText, Qt::white);
    bars.setColor(QPalette::ButtonText, Qt::white);
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        bar->setPalette(bars);
        ScalingStyle::apply(bar);
    }
    setShowGrid(true);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Besides double-click and the edit key, any key pressed on a selected cell opens its editor.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    verticalHeader()->hide();
    QHeaderView* titles = horizontalHeader();
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setStretchLastSection(false);
    titles->setHighlightSections(false);
    titles->setDefaultAlignment(Qt::AlignCenter);
    titles->setFont(Dashboard::verdana(kTitlePixelSize, false, true));
    const QColor card = Dashboard::cardColor();
    titles->setStyleSheet(
        QStringLiteral("QHeaderView { background-color: black; }"
                       "QHeaderView::section { background-color: %1; color: white;"
                       " border: none; border-right: 1px solid black;"
                       " border-bottom: 1px solid black; padding: 2px 1px; }")
            .arg(card.name()));
    // The list gets one entry per model column, plus one beyond ColumnCount taken from the cost
    // column, so a column inserted past the designed ones still has a width to scale.
    for (int column = 0; column < TripLogModel::ColumnCount; ++column) {
        titles->resizeSection(column, TripLogModel::columnWidth(column));
        m_baseWidths << TripLogModel::columnWidth(column);
    }
    // The cost column comes and goes with the fuel price.
    m_baseWidths << TripLogModel::columnWidth(TripLogModel::CostColumn);
    connect(&model, &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                // Inserted columns are sized at the current scale: at a fitted font of 18 the
                // factor is 1.2, and a base width of 80 becomes 96. Columns past the end of the
                // list keep the view's own width.
                const double factor = double(m_fittedPixelSize) / kCellPixelSize;
                m_fitting = true;
                for (int column = first; column <= last && column < m_baseWidths.size(); ++column)
                    setColumnWidth(column, int(std::lround(m_baseWidths[column] * factor)));
                m_fitting = false;
            });
    // A column the user resizes keeps its new width, at whatever scale.
    connect(titles, &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        // A user resize is converted back to the designed font: 120 pixels at a fitted 18 stores
        // 120 × 15 / 18 = 100.
        if (!m_fitting && column >= 0 && column < m_baseWidths.size())
            m_baseWidths[column] = double(size) * kCellPixelSize / m_fittedPixelSize;
    });
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    fitTimeColumns();
    // m_fitting is unset here, so widening for a new locale is recorded in the base widths.
    connect(&model, &TripLogModel::localeChanged, this, &TripGrid::fitTimeColumns);

    m_deleteAction = new QAction(tr("Delete record"), this);
    connect(m_deleteAction, &QAction::triggered, this, [this] { deleteCurrentRecord(); });
    addAction(m_deleteAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

bool TripGrid::deleteCurrentRecord()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return false;
    // No is the default button, so Enter alone does not delete.
    const auto answer = QMessageBox::question(this, programTitle(), tr("Delete record?"),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return false;
    // The row may have gone while the question was up.
    const QModelIndex row = currentIndex();
    // Returns false if the row has gone or the model refuses the removal.
    return row.isValid() && model()->removeRow(row.row());
}

void TripGrid::keyPressEvent(QKeyEvent* event)
{
    // Delete is taken only while no cell is being edited, so inside an editor it still deletes
    // text. Once taken, the key is accepted and not passed to the view.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier &&
        state() != QAbstractItemView::EditingState) {
        deleteCurrentRecord();
        event->accept();
        return;
    }
    // The last row is the oldest trip, not the last one read so far.
    if (event->key() == Qt::Key_End && (event->modifiers() & Qt::ControlModifier))
        m_model.fetchAll();
    QTableView::keyPressEvent(event);
}

void TripGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitToFont();
}

void TripGrid::fitToFont()
{
    // The layout scales the cell font; everything measured in pixels goes along with it.
    const int pixelSize = font().pixelSize();
    // A font set in points reports a pixel size of -1 and is skipped, as is a size already fitted.
    if (pixelSize <= 0 || pixelSize == m_fittedPixelSize)
        return;
    m_fittedPixelSize = pixelSize;
    const double factor = double(pixelSize) / kCellPixelSize;
    QHeaderView* titles = horizontalHeader();
    QFont titleFont = titles->font();
    // At 18 pixels the factor is 1.2, so the titles go from 12 to 14 pixels; qMax keeps the size
    // at least 1.
    titleFont.setPixelSize(qMax(1, int(std::lround(kTitlePixelSize * factor))));
    titles->setFont(titleFont);
    m_fitting = true;
    for (int column = 0; column < titles->count() && column < m_baseWidths.size(); ++column)
        titles->resizeSection(column, int(std::lround(m_baseWidths[column] * factor)));
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // This runs with m_fitting still set, so widening for the new font is not stored as a user
    // width.
    fitTimeColumns();
    m_fitting = false;
}

int TripGrid::textRoom(int column) const
{
    // What the style leaves of a cell for its text: the grid line and a margin either side.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // With a focus-frame margin of 2, the margin is 3, and an 80-pixel column leaves 80 − 1 − 6 =
    // 73 pixels for text.
    return columnWidth(column) - (showGrid() ? 1 : 0) - 2 * margin;
}

void TripGrid::fitTimeColumns()
{
    // The locale decides how wide a date or a time is ("28 Sep 2028", "11:58:58 PM"): such a
    // column is widened until its widest text fits, never narrowed below its width.
    const QFontMetrics metrics(font());
    for (int column : {TripLogModel::StartDate, TripLogModel::StartTime, TripLogModel::TimeAll,
                       TripLogModel::TimeTraff}) {
        int widest = 0;
        for (const QString& text : m_model.widestTexts(column))
            widest = qMax(widest, metrics.horizontalAdvance(text));
        // If the widest text is 78 pixels and the room is 73, the column grows by 5; a shortfall
        // of zero or less leaves it unchanged.
        const int missing = widest - textRoom(column);
        if (missing > 0)
            setColumnWidth(column, columnWidth(column) + missing);
    }
}
