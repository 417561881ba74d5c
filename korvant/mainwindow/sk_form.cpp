#include "sk_form.h"
#include "korvant_app.h"
#include "svg_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>

namespace skelvora {

SkForm::SkForm(KorvantApp& a, const QString& caption, bool previewsKeys)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), app(a),
      previewsKeys_(previewsKeys)
{
    setWindowTitle(caption);
    setWindowIcon(ProgramIcon());
    setAttribute(Qt::WA_DeleteOnClose, false);
}

bool SkForm::FormKeyPress(QWidget*, QKeyEvent*)
{
    return false;
}

void SkForm::ShowModeless()
{
    show();
    raise();
    activateWindow();
}

void SkForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        app.reporter.run([this] {
            if (isActiveWindow())
                FormActivate();
            else
                FormDeactivate();
        });
    }
}

void SkForm::keyPressEvent(QKeyEvent* event)
{
    // A window that does not preview keys sees only those no control took.
    if (!previewsKeys_)
        app.UpdateLockIndicators();
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        app.reporter.run([this] { EscapePressed(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void SkForm::fixSize()
{
    // Sized when first shown (see showEvent): a window never opened costs
    // no layout at start-up.
    fixedSize_ = true;
}

void SkForm::refit()
{
    if (!fixedSize_)
        return;
    if (layout())
        layout()->invalidate();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFixedSize(sizeHint());
}

void SkForm::showEvent(QShowEvent* event)
{
    // Enter presses the button that has the focus, as in a dialog.
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(true);
    // Fonts and styles are final only now; the fixed size follows them.
    refit();
    QWidget::showEvent(event);
}

QPushButton* NewButton(const QString& caption, QWidget* parent)
{
    return new QPushButton(caption, parent);
}

void MakeOkCancel(QWidget* dialog, QPushButton*& ok, QPushButton*& cancel)
{
    ok = NewButton(QStringLiteral("&OK"), dialog);
    cancel = NewButton(QStringLiteral("&Cancel"), dialog);
}

void Explain(QWidget* control, const QString& text)
{
    control->setToolTip(text);
    control->setWhatsThis(text);
}

QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons, bool centred)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    QWidget* before = nullptr;
    for (QPushButton* b : buttons) {
        row->addWidget(b);
        // Tab goes along the row as it is laid out, whatever order the buttons were made in.
        if (before)
            QWidget::setTabOrder(before, b);
        before = b;
    }
    if (centred)
        row->addStretch();
    return row;
}

}  // namespace skelvora
