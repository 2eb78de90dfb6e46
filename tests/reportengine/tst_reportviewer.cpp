/*
 * Checks a report viewer by running real viewer widgets on generated reports whose page counts are
 * known beforehand. A typical case fills a data source, builds a report on it, attaches the report
 * to a viewer and starts production. The report's print() returns while pages are still to be made
 * and the event loop makes the rest, so state is checked right after the call and again once
 * generation has ended. Signal spies and the status text stand for what the user is told. Sources
 * are declared before reports and reports before viewers, because locals are destroyed in reverse
 * order and the report reads its source through a pointer.
 */
#include "compat/QtCompat.h"
#include "ReportTestSupport.h"

#include "reportengine/ReportError.h"
#include "reportengine/ReportViewer.h"

#include <QPrinter>
#include <QScrollArea>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <limits>

using namespace ReportEngine;
using namespace ReportTestSupport;

// The viewer as the preview window uses it: generation without blocking, paging, zoom, scrolling,
// status and printing.
class tst_ReportViewer : public QObject
{
    Q_OBJECT

private slots:
    void firstPageShowsAtOnceAndTheRestFollowsWithoutBlocking();
    // Qt Test runs a slot once for each row made by the slot of the same name ending in _data, so
    // the two names have to change together.
    void paging_data();
    void paging();
    void zoomPercentageIsKeptWithinLimits_data();
    void zoomPercentageIsKeptWithinLimits();
    void zoomSettingsAndScrolling();
    void wheelGoesOnToTheNextPageAtTheEnds();
    void failureStopsGenerationWithItsMessage_data();
    void failureStopsGenerationWithItsMessage();
    void printingGoesToThePrinterAndBackToTheScreen();
    void reportWithoutViewerCannotGoToTheScreen();
    void reportDeletedWhileGenerating();
    void rowsAreReadAsThePagesNeedThem_data();
    void rowsAreReadAsThePagesNeedThem();

private:
    // `rows` rows of 5 mm: 53 a page.
    static std::unique_ptr<Report> makeReport(TableDataSource &data, int rows);
    // Kept out of the slots section, since Qt Test would run a private slot without arguments as a
    // test.
    static void generate(ReportViewer &viewer);
};

// The 53 rows a page follow from the band heights set here, and the page counts the tests expect
// follow from it: 30000 rows give 567 pages, 1000 give 19, 200 give 4. A change of any height
// changes them all.
std::unique_ptr<Report> tst_ReportViewer::makeReport(TableDataSource &data, int rows)
{
    // Rows are added to whatever the caller's table already holds, so each report needs a fresh
    // table. Numbering starts at 1: "row1" is the row of index 0.
    for (int i = 1; i <= rows; ++i)
        data.addRow({QStringLiteral("row%1").arg(i)});
    auto report = std::make_unique<Report>();
    report->setDataSource(&data);
    report->pageHeaderBand()->setHeight(10);
    report->pageFooterBand()->setHeight(5);
    // This text shows whether the total is known: page 1 reads "1 de ?" while pages are still
    // being made and "1 de 567" afterwards.
    auto *page = new ReportSystemVariable(QStringLiteral("page"), report->pageFooterBand());
    page->setType(ReportSystemVariable::Type::PageNumberOfCount);
    page->setGeometry(150, 0, 40, 4);
    report->detailBand()->setHeight(5);
    addField(report->detailBand(), QStringLiteral("name"), QStringLiteral("NAME"), 0, 0);
    return report;
}

namespace {

// Rows that arrive while the pages are made: hasRow() reads them ten at a time, and may fail at a
// row (a statement that breaks half-way) or run a step when asked for a row (events let through).
class ArrivingRows : public ReportDataSource
{
public:
    // Nothing is read on construction; the count starts at zero and moves only in hasRow().
    explicit ArrivingRows(int total) : m_total(total) {}

    // The rows read so far, not the total: a reader that stopped at this count would miss the rows
    // still to arrive, so it has to ask hasRow(). The tests use it to see how far the reading
    // went.
    int rowCount() const override { return m_read; }
    QStringList fieldNames() const override { return {QStringLiteral("NAME")}; }
    // Gives the same texts as the rows of makeReport(), so that pages made from either source can
    // be compared. The row is not checked against those already read.
    QVariant value(int row, int) const override { return QStringLiteral("row%1").arg(row + 1); }
    bool hasRow(int row) const override
    {
        // Reads whole batches until the row asked for is in or the rows run out. Asking for index
        // 53 with 50 read takes one batch and leaves 60; asking for a row already read does
        // nothing.
        while (row >= m_read && m_read < m_total) {
            // Tested before the batch is counted, so a failure at 300 leaves exactly 300 rows
            // read, and asking again for a later row fails again.
            if (m_read >= failAt)
                throw ReportError(QStringLiteral("Erro de leitura no disco"));
            // The step runs before m_read moves, and the batch is still added when it returns: a
            // step at 300 ends with 310 read. A step that itself asked for a row not yet read
            // would be called again without end.
            if (m_read == stepAt && step)
                step();
            // The last batch may be short; the total is the ceiling.
            m_read = std::min(m_read + 10, m_total);
        }
        // False only past the last row, which is how the reader learns that the rows have ended.
        return row < m_read;
    }

    // Compared only between batches, so 305 would fail with 310 rows already read. The default is
    // never reached.
    int failAt = std::numeric_limits<int>::max();
    // Has to equal a count at which a batch begins, that is a multiple of 10 below the total; 305
    // would never match, nor does the default.
    int stepAt = -1;
    std::function<void()> step;

private:
    int m_total;
    // Mutable because hasRow() is const in the interface yet has to move the reading on.
    mutable int m_read = 0;
};

} // namespace

// Needs a viewer that already has its report. A timeout here fails the test but returns only from
// this helper, so the caller goes on to its own checks.
void tst_ReportViewer::generate(ReportViewer &viewer)
{
    viewer.report()->print();
    // Waiting this way runs the event loop, without which the remaining pages would not be made.
    QTRY_VERIFY_WITH_TIMEOUT(!viewer.isGenerating(), 60000);
}

void tst_ReportViewer::firstPageShowsAtOnceAndTheRestFollowsWithoutBlocking()
{
    TableDataSource data({QStringLiteral("NAME")});
    const auto report = makeReport(data, 30000); // 567 pages
    ReportViewer viewer;
    viewer.resize(800, 600);
    viewer.setReport(report.get());
    QCOMPARE(report->viewer(), &viewer);
    // The spies start after setReport(), so they count only what the production itself emits.
    QSignalSpy pages(&viewer, &ReportViewer::pageChanged);
    QSignalSpy status(&viewer, &ReportViewer::statusChanged);

    report->print();
    // No event has been processed since print(), so this is what the call alone achieves: one page
    // shown and the others still to come.
    QCOMPARE(viewer.absolutePageNo(), 1);
    QCOMPARE(pages.count(), 1);
    QVERIFY(viewer.isGenerating());
    QVERIFY(viewer.pageCount() < 567);
    QVERIFY(viewer.statusText().startsWith(QStringLiteral("Gerando página")));
    // The count of the page shown is not known yet.
    QVERIFY(viewer.document()->pageTexts(0).contains(QStringLiteral("1 de ?")));

    QTRY_VERIFY_WITH_TIMEOUT(!viewer.isGenerating(), 60000);
    QCOMPARE(viewer.pageCount(), 567);
    QVERIFY(viewer.document()->pageTexts(0).contains(QStringLiteral("1 de 567")));
    QCOMPARE(viewer.statusText(), QStringLiteral("Página 1 de 567"));
    QVERIFY(status.count() >= 2);
    // Still one signal after 567 pages: pages added behind the one shown do not count as a change
    // of page.
    QCOMPARE(pages.count(), 1);
}

void tst_ReportViewer::paging_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("expected");
    QTest::newRow("next") << "next" << 1 << 2;
    QTest::newRow("prior") << "prior" << 3 << 2;
    QTest::newRow("prior at the first page stays") << "prior" << 1 << 1;
    QTest::newRow("next at the last page stays") << "next" << 4 << 4;
    QTest::newRow("first") << "first" << 3 << 1;
    QTest::newRow("last") << "last" << 1 << 4;
    QTest::newRow("go to 3") << "goto3" << 1 << 3;
    QTest::newRow("go to past the last shows the last") << "goto99" << 1 << 4;
    QTest::newRow("go to below 1 shows the first") << "goto-5" << 3 << 1;
}

void tst_ReportViewer::paging()
{
    QFETCH(QString, action);
    QFETCH(int, from);
    QFETCH(int, expected);
    TableDataSource data({QStringLiteral("NAME")});
    const auto report = makeReport(data, 200); // 4 pages
    ReportViewer viewer;
    viewer.setReport(report.get());
    generate(viewer);
    QCOMPARE(viewer.pageCount(), 4);
    // Moves to the starting page before the spy exists, so that this move is not counted.
    viewer.gotoPage(from);
    QCOMPARE(viewer.absolutePageNo(), from);
    QSignalSpy changed(&viewer, &ReportViewer::pageChanged);

    // Any other action is "goto" followed by a number: "goto99" gives 99 and "goto-5" gives -5,
    // both out of range on purpose.
    if (action == u"next")
        viewer.nextPage();
    else if (action == u"prior")
        viewer.priorPage();
    else if (action == u"first")
        viewer.firstPage();
    else if (action == u"last")
        viewer.lastPage();
    else
        viewer.gotoPage(action.mid(4).toInt());

    QCOMPARE(viewer.absolutePageNo(), expected);
    // A jump over several pages is one signal, as from 1 to 4 with "last", and a request that
    // leaves the page as it was gives none.
    QCOMPARE(changed.count(), expected == from ? 0 : 1);
    QCOMPARE(viewer.statusText(), QStringLiteral("Página %1 de 4").arg(expected));
}

void tst_ReportViewer::zoomPercentageIsKeptWithinLimits_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("expected");
    QTest::newRow("10 goes to 25") << 10 << 25;
    QTest::newRow("25") << 25 << 25;
    QTest::newRow("100") << 100 << 100;
    QTest::newRow("150") << 150 << 150;
    QTest::newRow("250") << 250 << 250;
    QTest::newRow("400 goes to 250") << 400 << 250;
    QTest::newRow("negative goes to 25") << -3 << 25;
}

void tst_ReportViewer::zoomPercentageIsKeptWithinLimits()
{
    QFETCH(int, requested);
    QFETCH(int, expected);
    // No report is attached: the zoom and its ranges have to work on an empty viewer too.
    ReportViewer viewer;
    viewer.resize(800, 600);
    QCOMPARE(viewer.zoomSetting(), ReportViewer::ZoomSetting::PageWidth);
    viewer.setZoomPercentage(requested);
    QCOMPARE(viewer.zoomPercentage(), expected);
    QCOMPARE(viewer.zoomSetting(), ReportViewer::ZoomSetting::Percentage);

    // The same percentage gives the same view.
    ReportViewer reference;
    // Same size as the first viewer, so that only the zoom could make the ranges differ. For 400
    // this shows that 250 is what the view uses, not just what it reports.
    reference.resize(800, 600);
    reference.setZoomPercentage(expected);
    QCOMPARE(viewer.verticalRange(), reference.verticalRange());
    QCOMPARE(viewer.horizontalRange(), reference.horizontalRange());
}

void tst_ReportViewer::zoomSettingsAndScrolling()
{
    TableDataSource data({QStringLiteral("NAME")});
    const auto report = makeReport(data, 10);
    ReportViewer viewer;
    viewer.resize(800, 600);
    viewer.setDeadSpace(30);
    viewer.setReport(report.get());
    viewer.show();
    // The visible sizes compared below are those of a window laid out on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    generate(viewer);

    // Whole page: nothing to scroll.
    viewer.setZoomSetting(ReportViewer::ZoomSetting::WholePage);
    QCOMPARE(viewer.verticalRange(), viewer.visibleHeight());
    QCOMPARE(viewer.horizontalRange(), viewer.visibleWidth());

    // Page width: the page and its dead space fill the width; the page is taller than the view.
    viewer.setZoomSetting(ReportViewer::ZoomSetting::PageWidth);
    QCOMPARE(viewer.horizontalRange(), viewer.visibleWidth());
    QVERIFY(viewer.verticalRange() > viewer.visibleHeight());
    QVERIFY(viewer.verticalLineStep() > 0);

    // Positions are held within the range: the bottom is the range minus the visible height.
    const int bottom = viewer.verticalRange() - viewer.visibleHeight();
    viewer.setVerticalPosition(bottom + 1000);
    QCOMPARE(viewer.verticalPosition(), bottom);
    viewer.setVerticalPosition(-10);
    QCOMPARE(viewer.verticalPosition(), 0);
    // Three line steps lie well inside the range, so the position has to be taken exactly, without
    // being held back.
    viewer.setVerticalPosition(3 * viewer.verticalLineStep());
    QCOMPARE(viewer.verticalPosition(), 3 * viewer.verticalLineStep());

    viewer.setZoomPercentage(250);
    QVERIFY(viewer.horizontalRange() > viewer.visibleWidth());
    // 1 << 20 is 1048576, far beyond the range at 250 percent, so the position has to stop at the
    // right end.
    viewer.setHorizontalPosition(1 << 20);
    QCOMPARE(viewer.horizontalPosition(), viewer.horizontalRange() - viewer.visibleWidth());

    viewer.setZoomSetting(ReportViewer::ZoomSetting::WholePage);
    viewer.setBackgroundColor(Qt::darkGray);
    viewer.setPageColor(Qt::white);
    const QImage shot = viewer.grab().toImage();
    // The point (5, 5) falls in the 30 of dead space around the page, so it shows the background
    // and not the white page.
    QCOMPARE(shot.pixelColor(5, 5), QColor(Qt::darkGray));
    QCOMPARE(viewer.deadSpace(), 30);
}

// The wheel scrolls within a page; turned on at the page's bottom it shows the next page from its
// top, at its top the previous page at its bottom; the first and last pages stay where they end.
void tst_ReportViewer::wheelGoesOnToTheNextPageAtTheEnds()
{
    TableDataSource data({QStringLiteral("NAME")});
    const auto report = makeReport(data, 200); // 4 pages
    ReportViewer viewer;
    viewer.resize(800, 600);
    viewer.setReport(report.get());
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    generate(viewer);
    viewer.setZoomSetting(ReportViewer::ZoomSetting::PageWidth);
    // Computed once and used for every page, as the pages of this report are all of one size.
    const int bottom = viewer.verticalRange() - viewer.visibleHeight();
    QVERIFY(bottom > 0);
    // The event goes to the viewport, the widget inside a scroll area that receives the wheel.
    QWidget *view = viewer.findChild<QScrollArea *>()->viewport();
    // One step is 120 units, a notch of a common mouse wheel; positive turns up, towards the
    // start. sendEvent() delivers before it returns, so the result can be checked on the next
    // line.
    const auto wheel = [view](int steps, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPoint at(view->width() / 2, view->height() / 2);
        QWheelEvent event(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    };

    wheel(1); // up at the top of the first page
    QCOMPARE(viewer.absolutePageNo(), 1);
    QCOMPARE(viewer.verticalPosition(), 0);
    wheel(-1); // down within the page
    QCOMPARE(viewer.absolutePageNo(), 1);
    QVERIFY(viewer.verticalPosition() > 0);
    // Set directly, so that the test does not depend on how many notches it takes to reach the
    // bottom.
    viewer.setVerticalPosition(bottom);
    wheel(-1, Qt::ControlModifier); // not a page turn
    QCOMPARE(viewer.absolutePageNo(), 1);
    wheel(-1);
    QCOMPARE(viewer.absolutePageNo(), 2);
    QCOMPARE(viewer.verticalPosition(), 0);
    wheel(1);
    QCOMPARE(viewer.absolutePageNo(), 1);
    QCOMPARE(viewer.verticalPosition(), bottom);

    viewer.lastPage();
    viewer.setVerticalPosition(bottom);
    wheel(-1);
    QCOMPARE(viewer.absolutePageNo(), 4);
    QCOMPARE(viewer.verticalPosition(), bottom);

    // A whole page in view: each turn is a page.
    viewer.setZoomSetting(ReportViewer::ZoomSetting::WholePage);
    // With nothing to scroll the page is at its top and its bottom at once, so one notch either
    // way leaves it.
    wheel(1);
    QCOMPARE(viewer.absolutePageNo(), 3);
    wheel(-1);
    QCOMPARE(viewer.absolutePageNo(), 4);
}

void tst_ReportViewer::failureStopsGenerationWithItsMessage_data()
{
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<int>("pagesShown");
    QTest::newRow("before the report") << true << 0;
    QTest::newRow("before the summary: the pages produced stay") << false << 1;
}

void tst_ReportViewer::failureStopsGenerationWithItsMessage()
{
    QFETCH(bool, atStart);
    QFETCH(int, pagesShown);
    TableDataSource data({QStringLiteral("NAME")});
    const auto report = makeReport(data, 200);
    // Connected within one thread, the function runs inside the report's emission, so the
    // exception comes out in the middle of the production and the viewer has to catch it.
    auto fail = [] { throw ReportError(QStringLiteral("Erro na consulta da legenda")); };
    if (atStart)
        connect(report.get(), &Report::beforePrint, this, fail);
    else
        connect(report->summaryBand(), &ReportBand::beforePrint, this, fail);
    ReportViewer viewer;
    viewer.setReport(report.get());
    // In place before print(), since a failure at the start may be signalled before that call
    // returns.
    QSignalSpy failed(&viewer, &ReportViewer::generationFailed);
    report->print(); // reports through the signal, does not throw
    QTRY_VERIFY(!viewer.isGenerating());
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(), QStringLiteral("Erro na consulta da legenda"));
    QCOMPARE(viewer.statusText(), QStringLiteral("Erro na consulta da legenda"));
    QCOMPARE(viewer.absolutePageNo(), pagesShown);
}

void tst_ReportViewer::printingGoesToThePrinterAndBackToTheScreen()
{
    QTemporaryDir dir;
    TableDataSource data({QStringLiteral("NAME")});
    const auto report = makeReport(data, 200);
    int productions = 0;
    connect(report.get(), &Report::beforePrint, this, [&] { ++productions; });
    // A dialog would wait for a user and hang the test; the PDF output below does away with the
    // need for a real printer.
    report->setShowPrintDialog(false);
    report->printer()->setOutputFormat(QPrinter::PdfFormat);
    report->printer()->setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    report->printer()->setPrintRange(QPrinter::CurrentPage);
    ReportViewer viewer;
    viewer.setReport(report.get());
    QVERIFY(viewer.print()); // nothing shown yet: printing produces the report all the same
    QCOMPARE(productions, 1);
    QCOMPARE(report->device(), Report::Device::Screen);

    generate(viewer);
    viewer.gotoPage(3);
    // Cleared because generate() has produced the report as well, and only the production made by
    // print() is to be counted.
    productions = 0;
    QVERIFY(viewer.print());
    QCOMPARE(productions, 1); // printing produces the report again, events included
    QCOMPARE(report->device(), Report::Device::Screen);
    QVERIFY(QFileInfo(report->printer()->outputFileName()).size() > 0);
    QCOMPARE(viewer.absolutePageNo(), 3);

    // While pages are being generated, printing waits.
    report->print();
    // Holds because no event is processed after print(): the pages past the first are still
    // waiting for the event loop.
    QVERIFY(viewer.isGenerating());
    QVERIFY(!viewer.print());
    QCOMPARE(viewer.statusText(), QStringLiteral("Aguarde o fim da geração das páginas para imprimir."));
    QCOMPARE(report->device(), Report::Device::Screen);
}

void tst_ReportViewer::reportWithoutViewerCannotGoToTheScreen()
{
    TableDataSource data({QStringLiteral("NAME")});
    const auto report = makeReport(data, 3);
    QVERIFY_THROWS_EXCEPTION(ReportError, report->print());
    {
        // The viewer dies before the report here, and the report has to forget it; a pointer left
        // behind would send the next print() to a destroyed widget.
        ReportViewer viewer;
        viewer.setReport(report.get());
    }
    QCOMPARE(report->viewer(), nullptr);
    QVERIFY_THROWS_EXCEPTION(ReportError, report->print());
}

void tst_ReportViewer::reportDeletedWhileGenerating()
{
    TableDataSource data({QStringLiteral("NAME")});
    auto report = makeReport(data, 30000);
    ReportViewer viewer;
    viewer.setReport(report.get());
    viewer.show();
    // Waited for before print(), because the wait runs the event loop and would let pages be made.
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    report->print();
    QVERIFY2(viewer.isGenerating(), qPrintable(QString::number(viewer.pageCount())));
    // Destroyed between two turns of the event loop, with hundreds of pages still to be made, so
    // the next turn must not touch the report.
    report.reset();
    QTRY_VERIFY(!viewer.isGenerating());
    QCOMPARE(viewer.report(), nullptr);
    QCOMPARE(viewer.absolutePageNo(), 0);
    QCOMPARE(viewer.pageCount(), 0);
    viewer.repaint(); // nothing left of the destroyed report is drawn
}

void tst_ReportViewer::rowsAreReadAsThePagesNeedThem_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("to the end") << QStringLiteral("end");
    QTest::newRow("failing half-way") << QStringLiteral("fail");
    QTest::newRow("stopped half-way") << QStringLiteral("stop");
}

// The pages of rows that arrive while they are made: the first page needs only its own rows, the
// whole report is the one all the rows at once give; a failure half-way stops with its message and
// leaves the pages made readable but the document incomplete; a stop from inside the reading ends
// it at once, silently, dropping the pages.
void tst_ReportViewer::rowsAreReadAsThePagesNeedThem()
{
    QFETCH(QString, how);
    constexpr int total = 1000; // 19 pages of 53 rows
    TableDataSource allRows({QStringLiteral("NAME")});
    // The temporary report is gone at the end of this statement; the produced document is kept and
    // read on its own afterwards.
    const auto whole = makeReport(allRows, total)->produce();

    ArrivingRows rows(total);
    TableDataSource unused({QStringLiteral("NAME")});
    const auto report = makeReport(unused, 0);
    // makeReport() takes only a table, so an empty one goes in and the arriving rows replace it;
    // the bands are the same as those of the expected report.
    report->setDataSource(&rows);
    ReportViewer viewer;
    viewer.setReport(report.get());
    if (how == QLatin1String("fail"))
        rows.failAt = 300;
    if (how == QLatin1String("stop")) {
        rows.stepAt = 300;
        rows.step = [&viewer] { viewer.stopGeneration(); };
    }
    QSignalSpy failed(&viewer, &ReportViewer::generationFailed);

    report->print();
    QCOMPARE(viewer.pageCount(), 1);
    QVERIFY(viewer.isGenerating());
    // The first page needs 53 rows, which six batches cover with 60; 70 leaves room for one batch
    // more.
    QVERIFY2(rows.rowCount() <= 70, qPrintable(QString::number(rows.rowCount()))); // a page and a batch
    QTRY_VERIFY_WITH_TIMEOUT(!viewer.isGenerating(), 60000);

    if (how == QLatin1String("end")) {
        QCOMPARE(failed.count(), 0);
        QCOMPARE(viewer.pageCount(), whole->pageCount());
        for (int page = 0; page < whole->pageCount(); ++page)
            QCOMPARE(viewer.document()->pageTexts(page), whole->pageTexts(page));
        QVERIFY(viewer.document()->isComplete());
    } else if (how == QLatin1String("fail")) {
        QCOMPARE(failed.count(), 1);
        QCOMPARE(viewer.statusText(), QStringLiteral("Erro de leitura no disco"));
        QCOMPARE(viewer.failure(), QStringLiteral("Erro de leitura no disco"));
        QCOMPARE(viewer.pageCount(), 5); // the pages of rows 1 to 265 stay to be read
        // Index 4 is page 5, rows 213 to 265. Page 6 would need rows up to 318 and the reading
        // breaks at 300, so it is never finished. The page number is the last text of a page, so
        // it is taken off and replaced by the uncounted form.
        QStringList lastPage = whole->pageTexts(4);
        QCOMPARE(lastPage.takeLast(), QStringLiteral("5 de 19"));
        QCOMPARE(viewer.document()->pageTexts(4), lastPage << QStringLiteral("5 de ?")); // never counted
        QVERIFY(!viewer.document()->isComplete());
        QCOMPARE(rows.rowCount(), 300);
    } else {
        QCOMPARE(failed.count(), 0);
        QCOMPARE(viewer.pageCount(), 0);
        QCOMPARE(viewer.document(), nullptr);
        // A stop is not a failure: there is neither a signal nor a message.
        QVERIFY(viewer.failure().isEmpty());
        QCOMPARE(rows.rowCount(), 310); // nothing read after the stop
    }
}

// QTEST_MAIN creates the application object that widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(tst_ReportViewer)
#include "tst_reportviewer.moc"
