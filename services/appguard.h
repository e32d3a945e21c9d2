// appguard: the application object that keeps an exception escaping an event
// handler from ending the program.
#pragma once

#include <QApplication>
#include <QString>

#include <exception>

// The text shown for an exception: the message of a standard exception, else
// "An unexpected error occurred !".
QString ExceptionText(const std::exception_ptr& error);

// TGuardedApplication: the program's application object. An exception that
// escapes an event handler, or a slot that an event calls, ends that handler
// only: its text is shown in an "Error" box and the program goes on.
class TGuardedApplication : public QApplication {
public:
    TGuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void Report(const std::exception_ptr& error);

    bool Reporting = false;
};
