#pragma once

#include <QString>
#include <exception>
#include <functional>

class QWidget;

// The windows' error handling: an R13Error raised by an action of a window is shown in an error
// box with its message; a silent abort shows nothing. Nothing raised inside an action goes on into
// the event loop.
void showErrorMessage(QWidget *window, const QString &message);
void reportException(QWidget *window, std::exception_ptr error);
// Runs the action and reports what it raises; answers whether it completed.
bool runReportingErrors(QWidget *window, const std::function<void()> &action);
