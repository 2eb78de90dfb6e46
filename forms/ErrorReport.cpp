#include "forms/ErrorReport.h"

#include "data/R13Error.h"

#include <QGuiApplication>
#include <QMessageBox>

void showErrorMessage(QWidget *window, const QString &message)
{
    QMessageBox::critical(window, QGuiApplication::applicationDisplayName(), message);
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
    return false;
}
