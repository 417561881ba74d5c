#pragma once
#include <QWidget>
#include <initializer_list>

class QHBoxLayout;
class QKeyEvent;
class QPushButton;

namespace skelvora {

class KorvantApp;

// A modeless window of the program: created once, shown when a command needs
// it, hidden again. Enter and Escape mean nothing unless a form says so.
class SkForm : public QWidget {
    Q_OBJECT
public:
    SkForm(KorvantApp& app, const QString& caption, bool previewsKeys);

    bool previewsKeys() const { return previewsKeys_; }
    // Sees every key before the focused control (for forms that preview
    // keys); returns true when the key was used up.
    virtual bool FormKeyPress(QWidget* target, QKeyEvent* event);
    // Escape does what the window's Cancel or Close does.
    virtual void EscapePressed() { Close(); }
    // Shows the window, or brings it to the front when it is shown already.
    void ShowModeless();
    void Close() { hide(); }

protected:
    virtual void FormActivate() {}
    virtual void FormDeactivate() {}
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Only a close box, and the size the layout asks for.
    void fixSize();
    // The layout asks for another size now (a table that grew wider).
    void refit();

    KorvantApp& app;

private:
    bool previewsKeys_;
    bool fixedSize_ = false;
};

// A dialog's push button.
QPushButton* NewButton(const QString& caption, QWidget* parent);
// A dialog's OK and Cancel buttons, captions and letters as every dialog of
// the program has them; the dialog lays them out with ButtonRow.
void MakeOkCancel(QWidget* dialog, QPushButton*& ok, QPushButton*& cancel);
// The row of buttons at the foot of a dialog, right-aligned (centred for a
// lone OK), as every window of the program has it.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons, bool centred = false);
// What a control is for, as its tool tip and its What's This text (Shift+F1).
void Explain(QWidget* control, const QString& text);

}  // namespace skelvora
