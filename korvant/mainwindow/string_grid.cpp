/*
 * Shows rows of byte strings as a Qt table: StringGridModel keeps every cell as a std::string,
 * with row 0 holding the header texts, and decodes cells through the CodePage only when the view
 * asks for them. Callers count rows with the header as row 0, so grid row r is table row r − 1. In
 * data(), marks on one column come first, then an extras callback, then row highlights, then the
 * plain grid colours. StringGrid is the QTableView that owns the model, paints with a lean
 * delegate, keeps its text readable against the stored colours and fits column widths to the
 * longest texts.
 */
#include "string_grid.h"

#include "code_page.h"
#include <charconv>
#include <cmath>

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyledItemDelegate>
#include <array>
#include <optional>
#include <utility>

namespace skelvora {

// The int is read as unsigned: red in the low byte, green in the second, blue in the third. A top
// byte of 0xFF marks a system colour, whose index is in the low byte.
QColor ColorFromWindows(int32_t value)
{
    uint32_t v = uint32_t(value);
    if ((v >> 24) == 0xFF) {
        // System colours: the few a catalogue is likely to hold.
        const QPalette pal = QApplication::palette();
        // A system index not listed here falls back to the palette's text colour.
        switch (v & 0xFF) {
        case 5: return pal.color(QPalette::Base);     // window background
        case 8: return pal.color(QPalette::Text);     // window text
        case 15: return pal.color(QPalette::Button);  // button face
        case 18: return pal.color(QPalette::ButtonText);
        case 13: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        default: return pal.color(QPalette::Text);
        }
    }
    // Example: 0x00336699 gives red 0x99, green 0x66, blue 0x33. A top byte other than 0xFF is
    // ignored.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

namespace {

// Relative luminance as sRGB defines it: each channel is linearised, then weighted. The result
// runs from 0 for black to 1 for white.
double Luminance(const QColor& c)
{
    auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

}  // namespace

// The order of the arguments does not matter. Black against white gives (1 + 0.05) / (0 + 0.05) =
// 21, and two equal colours give 1.
double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The stored text colour is kept when it reaches 4.5:1 against the background. Otherwise black or
// white is used, whichever contrasts more, and a tie goes to black.
QColor ReadableTextColor(const QColor& text, const QColor& background)
{
    if (ContrastRatio(text, background) >= 4.5)
        return text;
    const QColor black(Qt::black), white(Qt::white);
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

// Writes the bytes back in the order ColorFromWindows reads them. The top byte is always 0, so a
// system colour comes back as its current RGB.
int32_t ColorToWindows(const QColor& c)
{
    return int32_t(uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16);
}

// Starts with the header row and one blank data row, each holding columns empty strings.
StringGridModel::StringGridModel(const CodePage& codePage, int columns, QObject* parent)
    : QAbstractTableModel(parent), codePage_(codePage), columns_(columns), rows_(2, Row(size_t(columns)))
{
}

int StringGridModel::rowCount(const QModelIndex& parent) const
{
    // The header row is not counted: five rows in rows_ give four table rows.
    return parent.isValid() ? 0 : int(rows_.size()) - 1;
}

int StringGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // A mark outranks extras, highlights and the grid colours. A role the mark has no value for
    // falls through to them.
    if (index.column() == markColumn_ && !marks_.isEmpty()) {
        if (const Mark* m = mark(index.column(), index.row() + 1)) {
            switch (role) {
            // A mark without colours (a loan not yet due) only explains itself.
            case Qt::BackgroundRole:
                if (m->background.isValid())
                    return m->background;
                break;
            case Qt::ForegroundRole:
                if (m->text.isValid())
                    return m->text;
                break;
            // The tip is a callable, so its text is built only when a tool tip is actually asked
            // for.
            case Qt::ToolTipRole: return m->tip ? m->tip() : QString();
            default: break;
            }
        }
    }
    // The callback gets the grid row, with the header counted. An invalid QVariant lets the later
    // layers answer.
    if (extras && (role == Qt::DecorationRole || role == Qt::ToolTipRole))
        if (QVariant v = extras(index.row() + 1, index.column(), role); v.isValid())
            return v;
    // highlights_ is indexed by grid row. Rows beyond its end are not highlighted.
    if (size_t(index.row()) + 1 < highlights_.size() && highlights_[size_t(index.row()) + 1]) {
        if (role == Qt::BackgroundRole)
            return highlightBackground_;
        if (role == Qt::ForegroundRole)
            return highlightText_;
    }
    switch (role) {
    case Qt::DisplayRole: return codePage_.toUnicode(rows_[size_t(index.row()) + 1][size_t(index.column())]);
    case Qt::BackgroundRole:
        // With a fixed first column, column 0 takes the button colours, like a row header.
        return fixedFirstColumn_ && index.column() == 0 ? QApplication::palette().color(QPalette::Button) : background_;
    case Qt::ForegroundRole:
        return fixedFirstColumn_ && index.column() == 0 ? QApplication::palette().color(QPalette::ButtonText) : text_;
    default: return {};
    }
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const
{
    // A grid that is not selectable makes its cells disabled as well, so clicks select nothing.
    if (!index.isValid() || !selectable_)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the horizontal header has text, and it comes from row 0 of rows_.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_)
        return codePage_.toUnicode(rows_[0][size_t(section)]);
    return {};
}

// rows counts the header, and at least the header row is kept. Example: going from 3 to 4 gives
// shown = 2 and want = 3, so only table row 2 is inserted, blank. Shrinking drops the trailing
// rows with their text.
void StringGridModel::setGridRowCount(int rows)
{
    rows = std::max(rows, 1);
    int shown = int(rows_.size()) - 1, want = rows - 1;
    if (want > shown) {
        beginInsertRows({}, shown, want - 1);
        rows_.resize(size_t(rows), Row(size_t(columns_)));
        endInsertRows();
    } else if (want < shown) {
        beginRemoveRows({}, want, shown - 1);
        rows_.resize(size_t(rows));
        endRemoveRows();
    }
}

const std::string& StringGridModel::cell(int column, int row) const
{
    static const std::string empty;
    // Out-of-range reads return a reference to a static empty string, so callers need not check
    // bounds.
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= columns_)
        return empty;
    return rows_[size_t(row)][size_t(column)];
}

const std::string& StringGridModel::longestInColumn(int column) const
{
    // The header cell is the first candidate, so the header text also decides the width, and a tie
    // keeps the earlier cell.
    const std::string* longest = &cell(column, 0);
    if (column < 0 || column >= columns_)
        return *longest;
    for (const Row& row : rows_)
        if (row[size_t(column)].size() > longest->size())
            longest = &row[size_t(column)];
    return *longest;
}

void StringGridModel::setCell(int column, int row, std::string_view text)
{
    // Writes out of range are dropped silently.
    if (row < 0 || row >= int(rows_.size()) || column < 0 || column >= columns_)
        return;
    std::string& c = rows_[size_t(row)][size_t(column)];
    // Unchanged text sends no signal, so refreshing with the same data repaints nothing.
    if (c == text)
        return;
    c.assign(text);
    // Inside a batch only a flag is set, and endUpdate then sends one signal for everything that
    // changed.
    if (batch_) {
        (row == 0 ? headerPending_ : pending_) = true;
    } else if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, column, column);
    } else {
        QModelIndex i = index(row - 1, column);
        emit dataChanged(i, i);
    }
}

void StringGridModel::setColors(const QColor& background, const QColor& text)
{
    background_ = background;
    text_ = text;
    // With only the header row there is no table row, and index(−1, …) would be invalid.
    if (rows_.size() > 1)
        emit dataChanged(index(0, 0), index(int(rows_.size()) - 2, columns_ - 1));
}

void StringGridModel::setMarks(int column, QHash<int, Mark> marks)
{
    // Replacing no marks with no marks does nothing. Otherwise only the mark column is repainted.
    if (marks_.isEmpty() && marks.isEmpty())
        return;
    markColumn_ = column;
    marks_ = std::move(marks);
    if (rows_.size() > 1)
        emit dataChanged(index(0, column), index(int(rows_.size()) - 2, column));
}

void StringGridModel::setHighlights(std::vector<bool> rows)
{
    if (highlights_.empty() && rows.empty())
        return;
    highlights_ = std::move(rows);
    // A yellow that stands apart from the background, with text that reads on it:
    // the light one, unless the background is light yellow itself.
    const QColor light(0xFF, 0xE0, 0x66), dark(0x6D, 0x4C, 0x00);
    // Distance is the sum of the channel differences. On a white background: 0 + 31 + 153 = 184 ≥
    // 150, so light yellow with black text. On (255, 255, 200): 0 + 31 + 98 = 129, so dark with
    // white text.
    auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    // The choice depends on background_ at the time of this call, so setColors should come first.
    highlightBackground_ = distance(light, background_) >= 150 ? light : dark;
    highlightText_ = highlightBackground_ == light ? QColor(Qt::black) : QColor(Qt::white);
    if (rows_.size() > 1)
        emit dataChanged(index(0, 0), index(int(rows_.size()) - 2, columns_ - 1));
}

const StringGridModel::Mark* StringGridModel::mark(int column, int row) const
{
    if (column != markColumn_)
        return nullptr;
    auto it = marks_.constFind(row);
    // Returns a pointer into marks_, valid until the next setMarks.
    return it == marks_.constEnd() ? nullptr : &*it;
}

void StringGridModel::endUpdate()
{
    // Nested batches: only the outermost end sends signals.
    if (--batch_ > 0)
        return;
    // The header is measured again on every change of it: only when it changed.
    if (std::exchange(headerPending_, false))
        emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
    if (std::exchange(pending_, false) && rows_.size() > 1)
        emit dataChanged(index(0, 0), index(int(rows_.size()) - 2, columns_ - 1));
}

namespace {

// Draws a cell as the style's item delegate does for a text cell (background,
// selection, the text elided at the right), without the layout machinery it
// sets up for icons, check boxes and wrapped text: a grid of plain texts is
// drawn in a fraction of the time.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QWidget* view = option.widget;
        QStyle* style = view ? view->style() : QApplication::style();
        // The panel is drawn from a copy with its text cleared, so the style paints only the
        // background or the selection.
        QStyleOptionViewItem opt = option;
        opt.features = QStyleOptionViewItem::HasDisplay;
        opt.text.clear();
        // The model's background goes into the brush, so marks, highlights and grid colours reach
        // the panel.
        if (QVariant bg = index.data(Qt::BackgroundRole); bg.isValid())
            opt.backgroundBrush = bg.value<QColor>();
        // The panel: the background, or the selection.
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, view);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) {
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
            const QRect box = option.rect.adjusted(margin, 0, -margin, 0);
            const QFontMetrics& fm = option.fontMetrics;
            // Measured only when it might not fit.
            const bool mayOverflow = qsizetype(fm.maxWidth()) * text.size() > box.width() &&
                                     !widths_.SurelyFits(option.font, text, box.width());
            const QString shown = mayOverflow ? fm.elidedText(text, Qt::ElideRight, box.width()) : text;
            const QPalette::ColorGroup group =
                option.state & QStyle::State_Enabled
                    ? (option.state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive)
                    : QPalette::Disabled;
            QColor pen;
            // Selected cells use the highlighted-text colour rather than the model's foreground,
            // so they stay readable on the selection.
            if (option.state & QStyle::State_Selected)
                pen = option.palette.color(group, QPalette::HighlightedText);
            else if (QVariant fg = index.data(Qt::ForegroundRole); fg.isValid())
                pen = fg.value<QColor>();
            else
                pen = option.palette.color(group, QPalette::Text);
            painter->setPen(pen);
            painter->setFont(option.font);
            // One line, placed as the style places its text layout: the
            // line's height centred in the box, the text on its baseline.
            const QFontMetricsF line(option.font);
            // Left-aligned, the width matters only from right to left.
            const qreal width = option.direction == Qt::RightToLeft ? line.horizontalAdvance(shown) : 0;
            // The height is ascent + descent, centred in the box, and the text is drawn on its
            // baseline at top + ascent.
            const QSize size = QSizeF(width, line.ascent() + line.descent()).toSize();
            const QRect placed = QStyle::alignedRect(option.direction, Qt::AlignLeft | Qt::AlignVCenter, size, box);
            painter->drawText(QPointF(placed.left(), placed.top() + line.ascent()), shown);
        }
        // The focus frame is drawn last, over the text.
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            // Only the QStyleOption base part of the item option is copied into the focus option.
            focus.QStyleOption::operator=(option);
            focus.rect = option.rect;
            focus.state |= QStyle::State_KeyboardFocusChange;
            focus.backgroundColor =
                option.palette.color(option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                                     option.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, view);
        }
    }

private:
    // The widths of the letters of the grid's font, measured once each.
    mutable CharWidths widths_;
};

}  // namespace

StringGrid::StringGrid(const CodePage& codePage, int columns, QWidget* parent)
    : QTableView(parent), model_(new StringGridModel(codePage, columns, this)), codePage_(codePage)
{
    setModel(model_);
    setItemDelegate(new CellDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed row height of the font height + 6 means rows are never measured from their content.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWordWrap(false);
    // The model and the palette take the current colours at once, so they agree from the start.
    SetColors(gridColor_, fontColor_);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                // The table row is turned back into a grid row. quiet_ suppresses the signal while
                // the code itself moves the selection.
                if (!quiet_ && current.isValid())
                    emit cellSelected(current.column(), current.row() + 1);
            });
}

// The raw ints are kept so changeEvent can look them up again. settingColors_ stops the palette
// change this call causes from re-entering SetColors.
void StringGrid::SetColors(int32_t gridColor, int32_t fontColor)
{
    gridColor_ = gridColor;
    fontColor_ = fontColor;
    // The stored colours stay as they are; only what is drawn is made readable.
    const QColor bg = ColorFromWindows(gridColor), fg = ReadableTextColor(ColorFromWindows(fontColor), bg);
    model_->setColors(bg, fg);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, bg);
    pal.setColor(QPalette::Text, fg);
    settingColors_ = true;
    setPalette(pal);
    settingColors_ = false;
}

void StringGrid::SetLeastWidths(std::vector<int> widths)
{
    least_ = std::move(widths);
    // The minimum widths are also the first fitted widths. widest_ is cleared, so the next
    // FitColumns measures every column whose longest text is not empty.
    fitted_ = least_;
    widest_.assign(least_.size(), std::string());
    for (size_t c = 0; c < least_.size(); ++c)
        setColumnWidth(int(c), least_[c]);
}

void StringGrid::FitColumns()
{
    const int columns = model_->columnCount();
    // Room for the focus frame on both sides plus 12 px.
    const int padding = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    for (int c = 0; c < columns && size_t(c) < least_.size(); ++c) {
        // The text with the most bytes is measured; a name is rarely wider
        // than a longer one, and one measure a column keeps a refresh cheap.
        const std::string* longest = &model_->longestInColumn(c);
        // A column whose longest text is unchanged since the last measure keeps its width.
        if (*longest == widest_[size_t(c)])
            continue;
        widest_[size_t(c)] = *longest;
        const QString text = codePage_.toUnicode(*longest);
        int width = fontMetrics().horizontalAdvance(text);
        // The header text is among the candidates, so with a different header font the wider of
        // the two measures is taken.
        if (horizontalHeader()->font() != font())
            width = std::max(width, horizontalHeader()->fontMetrics().horizontalAdvance(text));
        // Example: minimum 60, text 80 plus padding 20 gives 100.
        fitted_[size_t(c)] = std::max(least_[size_t(c)], width + padding);
        // The last column is left to stretchLast.
        if (c + 1 < columns)
            setColumnWidth(c, fitted_[size_t(c)]);
    }
    stretchLast();
}

void StringGrid::stretchLast()
{
    const int columns = model_->columnCount();
    // Does nothing until every column has a minimum width.
    if (columns == 0 || least_.size() < size_t(columns))
        return;
    int others = 0;
    for (int c = 0; c + 1 < columns; ++c)
        others += columnWidth(c);
    const int last = columns - 1;
    // The last column fills the space the others leave, but never less than its fitted width.
    // Example: viewport 500, others 380, fitted 100 gives 120.
    const int width = std::max(fitted_[size_t(last)], viewport()->width() - others);
    if (columnWidth(last) != width)
        setColumnWidth(last, width);
}

void StringGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    stretchLast();
}

void StringGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // Another system palette gives the system colours a catalogue may hold
    // other values: they are looked up, and made readable, again.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) &&
        !settingColors_)
        SetColors(gridColor_, fontColor_);
    // Another font measures every text again.
    if (event->type() == QEvent::FontChange && !least_.empty()) {
        // A one-byte NUL string makes the comparison in FitColumns fail for every column,
        // including one whose longest text is empty, so all are measured again.
        widest_.assign(least_.size(), std::string(1, '\0'));
        FitColumns();
    }
}

void StringGrid::SetSelectable(bool selectable)
{
    model_->setSelectable(selectable);
    if (!selectable) {
        // The selection is cleared under quiet_, so no cellSelected is sent.
        quiet_ = true;
        selectionModel()->clear();
        quiet_ = false;
    }
    viewport()->update();
}

void StringGrid::SelectQuietly(int column, int row)
{
    quiet_ = true;
    // row is a grid row, so row 1 is the first data row.
    setCurrentIndex(model_->index(row - 1, column));
    quiet_ = false;
}

void StringGrid::SelectCell(int column, int row)
{
    QModelIndex i = model_->index(row - 1, column);
    // When the cell is already current, currentChanged would not fire, so the signal is sent
    // directly and a repeated selection still reaches its listeners.
    if (currentIndex() == i)
        emit cellSelected(column, row);
    else
        setCurrentIndex(i);
}

void StringGrid::SetRecordCells(int row, const TCD& record, std::string_view rentTime)
{
    char id[16];
    // The ID is written as decimal digits into a stack buffer, and the view spans exactly the
    // written characters.
    SetCell(0, row, std::string_view(id, size_t(std::to_chars(id, id + sizeof id, record.ID).ptr - id)));
    SetCell(1, row, record.PrimaryName);
    SetCell(2, row, record.SecondaryName);
    SetCell(3, row, record.Occupier);
    SetCell(4, row, rentTime);
}

}  // namespace skelvora
