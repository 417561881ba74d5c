#include "find_bar.h"
#include "korvant_app.h"
#include "main_window.h"
#include "string_grid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace skelvora {

FindBar::FindBar(KorvantApp& a, QWidget* parent) : QWidget(parent), app(a)
{
    setObjectName(QStringLiteral("FindBar"));
    hide();
}

void FindBar::build()
{
    // Made when first opened: most sessions never find anything.
    auto* label = new QLabel(QStringLiteral("Fi&nd:"), this);
    FindEdit = new QLineEdit(this);
    FindEdit->setPlaceholderText(QStringLiteral("ID, title or occupier"));
    FindEdit->setClearButtonEnabled(true);
    FindEdit->installEventFilter(this);
    label->setBuddy(FindEdit);
    CountLabel = new QLabel(this);
    CountLabel->setMinimumWidth(CountLabel->fontMetrics().horizontalAdvance(QStringLiteral("1999 of 1999")) + 8);
    auto button = [this](const QString& text, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        return b;
    };
    PreviousButton = button(QStringLiteral("\u25B2"), QStringLiteral("Previous match (Shift+F3)"));
    NextButton = button(QStringLiteral("\u25BC"), QStringLiteral("Next match (F3)"));
    CloseButton = button(QStringLiteral("\u2715"), QStringLiteral("Close the find bar (Escape)"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(6, 2, 6, 2);
    h->addWidget(label);
    h->addWidget(FindEdit, 1);
    h->addWidget(CountLabel);
    h->addWidget(PreviousButton);
    h->addWidget(NextButton);
    h->addWidget(CloseButton);

    connect(FindEdit, &QLineEdit::textChanged, this, [this] {
        app.reporter.run([this] {
            findAll();
            // As the text grows, the nearest match from the selected row on.
            int at = -1;
            for (int i = 0; i < int(matches_.size()) && at < 0; ++i)
                if (matches_[size_t(i)].row >= app.CurrentRow)
                    at = i;
            go(at < 0 && !matches_.empty() ? 0 : at);
        });
    });
    connect(PreviousButton, &QToolButton::clicked, this, [this] { app.reporter.run([this] { Previous(); }); });
    connect(NextButton, &QToolButton::clicked, this, [this] { app.reporter.run([this] { Next(); }); });
    connect(CloseButton, &QToolButton::clicked, this, [this] { app.reporter.run([this] { CloseBar(); }); });
}

void FindBar::Open()
{
    if (!FindEdit)
        build();
    show();
    FindEdit->setFocus();
    FindEdit->selectAll();
    findAll();
    showCount();
}

void FindBar::CloseBar()
{
    hide();
    matches_.clear();
    current_ = -1;
    app.Form1->StringGrid1->gridModel()->setHighlights({});
    app.Form1->FocusGrid();
}

void FindBar::Refresh()
{
    if (isVisible())
        findAll();
}

void FindBar::findAll()
{
    matches_.clear();
    current_ = -1;
    const QString wanted = FindEdit->text().trimmed().toCaseFolded();
    const auto& cat = app.cat;
    std::vector<bool> rows;
    if (!wanted.isEmpty() && cat.DatabaseOpen()) {
        rows.assign(size_t(cat.Header().RowCount), false);
        const StringGrid& grid = *app.Form1->StringGrid1;
        for (int k = 1; k < cat.Header().RowCount; ++k)
            for (int c = 0; c < 4; ++c)
                // The cells' texts in the user's language, through the code page.
                if (app.ui(grid.Cell(c, k)).toCaseFolded().contains(wanted)) {
                    matches_.push_back({k, c});
                    rows[size_t(k)] = true;
                    break;
                }
    }
    // A match already selected counts as the current one ("2 of 5", not "0 of 5").
    for (int i = 0; i < int(matches_.size()); ++i)
        if (matches_[size_t(i)].row == app.CurrentRow) {
            current_ = i;
            break;
        }
    app.Form1->StringGrid1->gridModel()->setHighlights(std::move(rows));
    showCount();
}

void FindBar::go(int index)
{
    current_ = index;
    showCount();
    if (index < 0)
        return;
    const Match& m = matches_[size_t(index)];
    StringGrid& grid = *app.Form1->StringGrid1;
    grid.SelectCell(m.column, m.row);
    grid.scrollTo(grid.model()->index(m.row - 1, m.column));
}

void FindBar::Next()
{
    if (!isVisible()) {
        Open();
        return;
    }
    if (matches_.empty())
        return;
    // The first match after the selected row, round to the top.
    for (int i = 0; i < int(matches_.size()); ++i)
        if (matches_[size_t(i)].row > app.CurrentRow)
            return go(i);
    go(0);
}

void FindBar::Previous()
{
    if (!isVisible()) {
        Open();
        return;
    }
    if (matches_.empty())
        return;
    for (int i = int(matches_.size()) - 1; i >= 0; --i)
        if (matches_[size_t(i)].row < app.CurrentRow)
            return go(i);
    go(int(matches_.size()) - 1);
}

void FindBar::showCount()
{
    if (FindEdit->text().trimmed().isEmpty())
        CountLabel->clear();
    else if (matches_.empty())
        CountLabel->setText(QStringLiteral("No match"));
    else
        CountLabel->setText(QString::number(current_ < 0 ? 0 : current_ + 1) + " of " +
                            QString::number(matches_.size()));
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FindEdit && event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_Escape) {
            app.reporter.run([this] { CloseBar(); });
            return true;
        }
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            app.reporter.run([&] { ke->modifiers() & Qt::ShiftModifier ? Previous() : Next(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace skelvora
