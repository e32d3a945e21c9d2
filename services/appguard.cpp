#include "appguard.h"

#include "messages.h"

TGuardedApplication::TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

QString ExceptionText(const std::exception_ptr& error) {
    const QString unexpected = QStringLiteral("An unexpected error occurred !");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        const QString text = QString::fromLocal8Bit(e.what());
        return text.isEmpty() ? unexpected : text;
    } catch (...) {
        return unexpected;
    }
}

bool TGuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Report(std::current_exception());
        return false;
    }
}

// Report: shows one error at a time. A handler that throws at every call (a
// paint handler, say) would otherwise open a new box for every event that the
// open box lets through; those errors are dropped until the box is closed.
void TGuardedApplication::Report(const std::exception_ptr& error) {
    if (Reporting) return;
    Reporting = true;
    try {
        ShowError(ExceptionText(error), activeWindow());
    } catch (...) {
    }
    Reporting = false;
}
