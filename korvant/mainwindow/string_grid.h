#pragma once
#include "tcd.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QTableView>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skelvora {

class CodePage;

// Windows colour values (0x00BBGGRR, or 0xFF0000nn for a system colour).
QColor ColorFromWindows(int32_t value);
// The contrast of two colours as WCAG 2 measures it: 1 (none) to 21.
double ContrastRatio(const QColor& a, const QColor& b);
// text, when it stands out from background enough to read (4.5:1, WCAG AA);
// otherwise black or white, whichever stands out more. A catalogue may store
// a white background and the system's text colour, which a dark palette
// makes light.
QColor ReadableTextColor(const QColor& text, const QColor& background);
int32_t ColorToWindows(const QColor& color);

// Cell texts by (column, row) as code-page bytes; row 0 is the title row.
class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    StringGridModel(const CodePage& codePage, int columns, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Without a catalogue no cell can be selected, or drawn as if it were.
    void setSelectable(bool selectable) { selectable_ = selectable; }

    int gridRowCount() const { return int(rows_.size()); }
    void setGridRowCount(int rows);
    const std::string& cell(int column, int row) const;
    // The text of the column with the most bytes (the first of them).
    const std::string& longestInColumn(int column) const;
    // Only a changed text is copied and announced.
    void setCell(int column, int row, std::string_view text);
    void setColors(const QColor& background, const QColor& text);
    // Column 0 drawn like the title row, as a fixed column.
    void setFixedFirstColumn(bool fixed) { fixedFirstColumn_ = fixed; }
    // A cell drawn apart from the rest, with a tool tip (an overdue loan).
    struct Mark {
        QColor background, text;
        // Worked out when a tool tip is shown: a grid of many marks is
        // refreshed far more often than its tips are read.
        std::function<QString()> tip;
    };
    // What else a cell shows, asked as it is drawn or its tip is shown: a
    // picture (Qt::DecorationRole) or a tool tip (Qt::ToolTipRole) of a grid
    // row and column; an invalid value is none. A mark's tip comes first.
    std::function<QVariant(int row, int column, int role)> extras;
    // The marks of one column, by grid row; rows without one are drawn as usual.
    void setMarks(int column, QHash<int, Mark> marks);
    const Mark* mark(int column, int row) const;
    // Rows drawn as found (the find bar's matches), by grid row; empty: none.
    void setHighlights(std::vector<bool> rows);
    // Cell changes between these two are announced once, at the end.
    void beginUpdate() { ++batch_; }
    void endUpdate();

private:
    using Row = std::vector<std::string>;
    const CodePage& codePage_;
    int columns_;
    std::vector<Row> rows_;
    QColor background_ = Qt::white, text_ = Qt::black;
    int batch_ = 0;
    bool fixedFirstColumn_ = false;
    int markColumn_ = -1;
    QHash<int, Mark> marks_;
    std::vector<bool> highlights_;
    bool selectable_ = true;
    QColor highlightBackground_, highlightText_;
    bool pending_ = false;
    bool headerPending_ = false;
};

// Whether a text surely fits a width, told from the widths of its letters
// alone: measuring the text itself shapes it, which costs as much as drawing
// it, and most texts of a grid fit with room to spare. The letters of the
// Latin alphabets are summed, with room for kerning; any other character,
// or a text near the edge, says "not sure" and the text is measured.
class CharWidths {
public:
    bool SurelyFits(const QFont& font, const QString& text, int width)
    {
        if (!metrics_ || !(font == font_)) {
            font_ = font;
            metrics_.emplace(font);
            known_.fill(-1);
        }
        qreal sum = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x20 || u >= known_.size())
                return false;
            qreal& w = known_[u];
            if (w < 0)
                w = metrics_->horizontalAdvance(c);
            sum += w;
        }
        // Kerning may move a letter by a fraction of a pixel either way.
        return sum + 3 + 0.5 * qreal(text.size()) <= width;
    }

private:
    QFont font_;
    std::optional<QFontMetricsF> metrics_;
    std::array<qreal, 0x250> known_;  // Basic Latin to Latin Extended-B, -1 until measured
};

// The string grid of the catalogue windows: a fixed title row shown as the
// header, read-only cells, one selection event.
class StringGrid : public QTableView {
    Q_OBJECT
public:
    StringGrid(const CodePage& codePage, int columns, QWidget* parent = nullptr);

    int RowCount() const { return model_->gridRowCount(); }
    void SetRowCount(int rows) { model_->setGridRowCount(rows); }
    const std::string& Cell(int column, int row) const { return model_->cell(column, row); }
    void SetCell(int column, int row, std::string_view text) { model_->setCell(column, row, text); }
    // A record's row as every grid of records shows it: ID, the two names,
    // occupier, rent time (as text).
    void SetRecordCells(int row, const TCD& record, std::string_view rentTime);
    void BeginUpdate() { model_->beginUpdate(); }
    void EndUpdate() { model_->endUpdate(); }

    void SetColors(int32_t gridColor, int32_t fontColor);
    int32_t GridColor() const { return gridColor_; }
    int32_t FontColor() const { return fontColor_; }
    // The widths a column never gets narrower than.
    void SetLeastWidths(std::vector<int> widths);
    // Each column as wide as its longest text (and its least width); the last
    // one fills what is left of the view.
    void FitColumns();
    int FittedWidth(int column) const { return size_t(column) < fitted_.size() ? fitted_[size_t(column)] : 0; }
    // No cell selected or drawn as selected (no catalogue is open); and back.
    void SetSelectable(bool selectable);
    // Moves the selection to a data row without announcing it.
    void SelectQuietly(int column, int row);
    // The selected cell as the user would pick it (announced like a click).
    void SelectCell(int column, int row);
    StringGridModel* gridModel() const { return model_; }

signals:
    void cellSelected(int column, int row);

private:
    StringGridModel* model_;
    const CodePage& codePage_;
    int32_t gridColor_ = 0x00FFFFFF;
    int32_t fontColor_ = int32_t(0xFF000008u);
    bool quiet_ = false;
    std::vector<int> least_;
    std::vector<int> fitted_;          // each column's width for its texts
    std::vector<std::string> widest_;  // the text each width was measured for

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void stretchLast();
    bool settingColors_ = false;  // our own palette change, not the system's
};

}  // namespace skelvora
