#include "FormsTestSupport.h"
#include "tests/fixtures/ModalDriver.h"

#include "forms/C_Print_Form7.h"
#include "forms/NumEdit.h"
#include "forms/U_Preview7.h"
#include "reportengine/ReportViewer.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace ReportEngine;
using namespace FormsTestSupport;

namespace {

// A report filter window built as the R13 windows are: both buttons run one handler, which sends
// the report to the screen through a preview window or straight to the printer.
class ReportWindow : public TCF_Print_Form7
{
public:
    explicit ReportWindow(Report &report) : m_report(report)
    {
        setWindowTitle(QStringLiteral("R99 - Relatório de teste"));
    }

    int runs = 0;
    int previews = 0;

protected:
    void B_VisualizaClick(QObject *Sender) override
    {
        ++runs;
        if (Sender == B_Visualiza()) {
            m_report.setDevice(Report::Device::Screen);
            TCF_Preview7 preview(this);
            ++previews;
            preview.Execute(&m_report);
        } else {
            m_report.setDevice(Report::Device::Printer);
            m_report.print();
        }
    }
    void B_ImprimeClick(QObject *Sender) override { B_VisualizaClick(Sender); }

private:
    Report &m_report;
};

} // namespace

class tst_FilterWindow : public QObject
{
    Q_OBJECT

private slots:
    void previewsAndPrintsAnEngineReport();
};

void tst_FilterWindow::previewsAndPrintsAnEngineReport()
{
    TableDataSource data;
    const std::unique_ptr<Report> report = makePagedReport(data, 3);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("r99.pdf"));
    report->setShowPrintDialog(false);
    report->printer()->setOutputFormat(QPrinter::PdfFormat);
    report->printer()->setOutputFileName(pdf);

    ReportWindow window(*report);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Preview: the pages show; a second click on either button while the preview is open is
    // refused by the guard.
    int pagesShown = 0;
    ModalDriver::whenModalActive<TCF_Preview7>([&](TCF_Preview7 *preview) {
        auto *viewer = preview->findChild<ReportViewer *>();
        QTRY_VERIFY(viewer->pageCount() == 3 && !viewer->isGenerating());
        pagesShown = viewer->pageCount();
        window.B_Visualiza()->click();
        window.B_Imprime()->click();
        QCOMPARE(window.runs, 1);
    });
    QTest::mouseClick(window.B_Visualiza(), Qt::LeftButton);
    QCOMPARE(pagesShown, 3);
    QCOMPARE(window.previews, 1);

    // Print: the guard is free again and the report goes to the printer.
    QTest::mouseClick(window.B_Imprime(), Qt::LeftButton);
    QCOMPARE(window.runs, 2);
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(4) == "%PDF");
}

QTEST_MAIN(tst_FilterWindow)
#include "tst_filterwindow.moc"
