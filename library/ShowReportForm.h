#pragma once

#include <QDateTime>

#include <functional>

class QDialog;

// The clocks the clock check compares: the database server's (GetDataServidor by default) and the
// local computer's (the system clock by default).
struct ReportClocks
{
    std::function<QDateTime()> servidor;
    std::function<QDateTime()> local;
};

// Shows a report window. Both clocks are read first, in either mode. Modal: when the server's clock
// and the local one are more than 3 hours apart (exactly 3 hours passes) a warning says so and the
// window is not shown; otherwise the window is shown modally. Either way the window is destroyed
// afterwards. Modeless: the window is shown and the call returns at once; closing it only hides it,
// and whoever owns it destroys it later. A failure reading the server's clock leaves the window
// neither shown nor destroyed, and propagates.
void ShowReportForm(QDialog *form, bool modal, const ReportClocks &clocks = {});
