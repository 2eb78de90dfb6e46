#include "forms/ErrorReport.h"

#include "data/R13Error.h"

#include <QGuiApplication>
#include <QMessageBox>

void showErrorMessage(QWidget *window, const QString &message)
{
    QMessageBox::critical(window, QGuiApplication::applicationDisplayName(), message);
}

bool runReportingErrors(QWidget *window, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const AbortError &) {
    } catch (const R13Error &error) {
        showErrorMessage(window, error.message());
    } catch (const std::exception &error) {
        showErrorMessage(window, QString::fromLocal8Bit(error.what()));
    }
    return false;
}
