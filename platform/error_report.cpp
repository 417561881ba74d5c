#include "error_report.h"
#include "error_text.h"

#include <QApplication>
#include <exception>

namespace skelvora {

bool ErrorReporter::run(const std::function<void()>& f) noexcept
{
    try {
        f();
        return true;
    } catch (const Declined&) {
    } catch (const std::exception& e) {
        report(e);
    } catch (...) {
        report(QStringLiteral("Unknown error"));
    }
    return false;
}

QString ErrorReporter::describe(const std::exception& e) const
{
    if (describer_)
        if (auto text = describer_(e))
            return *text;
    return QString::fromUtf8(e.what());
}

void ErrorReporter::report(const std::exception& error) noexcept
{
    try {
        report(describe(error));
    } catch (...) {
    }
}

void ErrorReporter::report(const QString& message) noexcept
{
    try {
        QString text = QString::fromUtf8(WithFullStop(message.toStdString()));
        dialogs_.messageBox(QApplication::activeWindow(), text, kProgramCaption, MsgButtons::Ok, MsgIcon::Stop,
                            MsgAnswer::Ok);
    } catch (...) {
        // Nothing more can be said when even the box fails.
    }
}

}  // namespace skelvora
