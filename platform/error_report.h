#pragma once
#include "dialogs.h"

#include <QObject>
#include <exception>
#include <functional>
#include <optional>

namespace skelvora {

// Thrown where the user declined at a question (kept another program's file,
// say): the handler ends there, and nothing is reported.
class Declined : public std::exception {
public:
    const char* what() const noexcept override { return "declined"; }
};

// The general error report: a handler that throws ends at the failing step
// and the error is shown with a full stop, caption "Skelvora" and a stop
// icon; then the program goes on. No exception ever crosses Qt code.
class ErrorReporter {
public:
    explicit ErrorReporter(Dialogs& dialogs) : dialogs_(dialogs) {}

    // Runs f; returns false when it failed (and the failure was shown).
    bool run(const std::function<void()>& f) noexcept;
    void report(const QString& message) noexcept;
    void report(const std::exception& error) noexcept;
    // The text for an error the program knows better than its what(); the
    // catalogue program uses it to show quoted file bytes in their code page.
    using Describer = std::function<std::optional<QString>(const std::exception&)>;
    void setDescriber(Describer describer) { describer_ = std::move(describer); }

    // Connects a signal to a handler through the report.
    template <class Sender, class Signal, class F>
    QMetaObject::Connection connect(Sender* sender, Signal signal, QObject* context, F handler)
    {
        return QObject::connect(sender, signal, context, [this, handler]() { run(handler); });
    }

private:
    QString describe(const std::exception& e) const;
    Dialogs& dialogs_;
    Describer describer_;
};

}  // namespace skelvora
