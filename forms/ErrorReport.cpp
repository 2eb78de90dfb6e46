/*
 * Runs an action and turns an exception from it into an error box: the runner captures the
 * exception, the reporter rethrows it to choose the text by type, and the message function shows
 * it.
 */
#include "forms/ErrorReport.h"

#include "data/R13Error.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QWidget>

void showErrorMessage(QWidget *window, const QString &message)
{
    // A box carries the title of the window it stands over, as the windows' own boxes do.
    const QString title = window ? window->window()->windowTitle() : QString();
    QMessageBox::critical(window, title.isEmpty() ? QGuiApplication::applicationDisplayName() : title, message);
}

void reportException(QWidget *window, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AbortError &) {
    } catch (const R13Error &e) {
        showErrorMessage(window, e.message());
    } catch (const std::exception &e) {
        showErrorMessage(window, QString::fromUtf8(e.what()));
    }
}

bool runReportingErrors(QWidget *window, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (...) {
        reportException(window, std::current_exception());
    }
    // Reached after a silent abort as well, so false does not mean that the user saw a message.
    return false;
}
