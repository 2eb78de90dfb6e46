#pragma once

#include "reportengine/Report.h"
#include "reportengine/ReportBand.h"
#include "reportengine/ReportDataSource.h"
#include "reportengine/ReportTextElements.h"

#include <memory>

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
} // namespace FormsTestSupport
