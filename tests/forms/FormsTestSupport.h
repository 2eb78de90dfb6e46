#pragma once

#include "reportengine/Report.h"
#include "reportengine/ReportBand.h"
#include "reportengine/ReportDataSource.h"
#include "reportengine/ReportTextElements.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <memory>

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

// While it lives, closes every message box that opens, keeping the last one's text and counting
// them.
class MessageBoxWatch
{
public:
    MessageBoxWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                text = box->text();
                icon = box->icon();
                ++count;
                box->close();
            }
        });
        m_timer.start(5);
    }
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int count = 0;

private:
    QTimer m_timer;
};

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
