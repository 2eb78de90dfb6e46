/*
 * Puts a report window on the screen in one of two ways: modeless, it returns at once and leaves
 * the window to its owner; modal, it compares the two clocks, runs the window to its end and
 * deletes it.
 */
#include "library/ShowReportForm.h"

#include "data/DatabaseHelpers.h"
#include "platform/HostWindows.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>

namespace {

constexpr qint64 ClockTolerance = 3 * 60 * 60 * 1000; // 0.125 day, in milliseconds

} // namespace

void ShowReportForm(QDialog *form, bool modal, const ReportClocks &clocks)
{
    const QDateTime servidor = clocks.servidor ? clocks.servidor() : GetDataServidor();
    const QDateTime local = clocks.local ? clocks.local() : QDateTime::currentDateTime();
    if (!modal) {
        form->show();
        return;
    }
    // msecsTo is signed, so qAbs catches a local clock that runs ahead as well as one behind.
    if (qAbs(local.msecsTo(servidor)) > ClockTolerance)
        QMessageBox::warning(nullptr, QGuiApplication::applicationDisplayName(),
                             QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                             QMessageBox::Ok);
    else {
        const HostWindowsDisabled hostWindows; // which Qt's modality does not reach
        form->exec();
    }
    delete form;
}
