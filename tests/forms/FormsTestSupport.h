#pragma once

#include "reportengine/Report.h"
#include "reportengine/ReportBand.h"
#include "reportengine/ReportDataSource.h"
#include "reportengine/ReportTextElements.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <memory>
#include "tests/fixtures/MessageBoxWatch.h"

using namespace ReportEngine;

namespace FormsTestSupport {

// A report of `pages` pages: A4 with 6.35 mm margins leaves 284.3 mm, which holds 56 detail lines
// of 5 mm; each line prints "row<N>".
constexpr int RowsPerPage = 56;

inline std::unique_ptr<Report> makePagedReport(TableDataSource &data, int pages)
{
    data.setFieldNames({QStringLiteral("NAME")});
    for (int i = 1; i <= pages * RowsPerPage; ++i)
        data.addRow({QStringLiteral("row%1").arg(i)});
    auto report = std::make_unique<Report>();
    report->setDataSource(&data);
    report->detailBand()->setHeight(5);
    auto *name = new ReportDataText(QStringLiteral("name"), report->detailBand());
    name->setGeometry(10, 0, 40, 5);
    name->setFieldName(QStringLiteral("NAME"));
    return report;
}

using ::MessageBoxWatch;

// Runs `body` once the modal window's event loop is running and closes the window afterwards,
// also when a check in the body fails.
template<class Window, class Show, class Body>
void whileShown(Window &window, Show show, Body body)
{
    QTimer::singleShot(0, &window, [&window, &body] {
        struct Closer
        {
            Window &window;
            ~Closer() { window.close(); }
        } closer{window};
        body();
    });
    show();
}

} // namespace FormsTestSupport
