// Report R13 previewed from its filter window as a supervisor sees it: "Visualiza" clicked on the
// variant 7 window with the slaughter-date range off (every weighing of the first line), the
// preview left to produce every page. For each run it prints:
//   - the time from the click to the first page painted in the preview;
//   - the longest time the user's thread did not process events (a timer due every 5 ms notes
//     when it runs: a late one means a frozen window), from the click to the last page;
//   - the time to the last page, the rows and pages, and the peak resident memory so far;
//   - once every page exists, the time to page to pages spread over the report (the page shown and
//     painted), and the bytes of the pages the document holds in memory against all of them;
// then the medians. It drives only the window, the preview and the page viewer, so the same source
// measures an earlier build. Given FROM and TO (dd/mm/yyyy), the slaughter-date range is on and
// spans those days instead.
//   bench_r13preview PLANT.db USER [RUNS [FROM TO]]   (password in R13_DB_PASSWORD; company 1)

#include "bench/reports/R13BenchSupport.h"
#include "data/R13Error.h"
#include "forms/U_Preview7.h"
#include "reportengine/Report.h"
#include "reportengine/ReportDataSource.h"
#include "reportengine/ReportDocument.h"
#include "reportengine/ReportViewer.h"
#include "reports/U_RMapeamentoDesossaV7.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

using ReportEngine::ReportViewer;

namespace {

long peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// One run's figures, taken while the preview is open.
class RunWatch : public QObject
{
public:
    RunWatch()
    {
        m_clock.start();
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(5);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
        m_ticker.start();
    }

    double firstPaintMs = -1;
    double lastPageMs = -1;
    double longestGapMs = 0;
    int pages = 0;
    int rows = 0;
    QVector<double> pagingMs;
    double pageMbInMemory = 0, pageMbEncoded = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && firstPaintMs < 0 && m_viewer && m_viewer->pageCount() > 0 &&
            m_viewer->absolutePageNo() == 1 && watched == m_page)
            firstPaintMs = now();
        return false;
    }

private:
    double now() const { return double(m_clock.nsecsElapsed()) / 1e6; }

    void tick()
    {
        const double at = now();
        if (lastPageMs < 0)
            longestGapMs = std::max(longestGapMs, at - m_lastTick);
        m_lastTick = at;
        auto *preview = qobject_cast<TCF_Preview7 *>(QApplication::activeModalWidget());
        if (!preview)
            return;
        if (!m_viewer) {
            m_viewer = preview->findChild<ReportViewer *>();
            // The page is drawn by the widget inside the viewer's scroll area.
            m_page = m_viewer->findChild<QScrollArea *>()->widget();
            m_page->installEventFilter(this);
        }
        if (lastPageMs < 0 && !m_viewer->isGenerating() && m_viewer->pageCount() > 0) {
            lastPageMs = at;
            pages = m_viewer->pageCount();
            rows = m_viewer->report()->dataSource()->rowCount();
            pageThrough();
            preview->close();
        }
    }

    // Pages to pages spread over the report, in an order that jumps back and forth.
    void pageThrough()
    {
        for (const double at : {0.5, 0.0, 1.0, 0.25, 0.75, 0.1, 0.9, 0.33, 0.66, 0.05, 0.95}) {
            const int page = std::max(1, int(at * pages + 0.5));
            QElapsedTimer clock;
            clock.start();
            m_viewer->gotoPage(page);
            m_page->repaint();
            pagingMs << double(clock.nsecsElapsed()) / 1e6;
        }
        pageMbInMemory = double(m_viewer->document()->pageBytesInMemory()) / 1048576;
        pageMbEncoded = double(m_viewer->document()->encodedSize()) / 1048576;
    }

    QElapsedTimer m_clock;
    QTimer m_ticker;
    double m_lastTick = 0;
    ReportViewer *m_viewer = nullptr;
    QWidget *m_page = nullptr;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr,
                     "usage: bench_r13preview PLANT.db USER [RUNS [FROM TO]]   (password in R13_DB_PASSWORD)\n");
        return 2;
    }
    const int runs = args.size() > 3 ? args.at(3).toInt() : 3;
    try {
        const R13Bench::Plant plant(args.at(1), args.at(2));
        TF_RMapeamentoDesossaV7 window;
        window.show();
        auto *slaughterRange = window.findChild<QCheckBox *>(QStringLiteral("cbFiltrarDataAbate"));
        const bool bySlaughterDays = args.size() > 5;
        if (slaughterRange->isChecked() != bySlaughterDays)
            slaughterRange->click();
        if (bySlaughterDays) {
            const auto day = [&](int arg) { return QDate::fromString(args.at(arg), QStringLiteral("dd/MM/yyyy")); };
            window.findChild<QDateEdit *>(QStringLiteral("cxDateEditDataAbate"))->setDate(day(4));
            window.findChild<QDateEdit *>(QStringLiteral("cxDateEditDataAbateFinal"))->setDate(day(5));
        }

        QVector<double> firstPaint, longestGap, lastPage, paging;
        for (int run = 1; run <= runs; ++run) {
            RunWatch watch;
            window.B_Visualiza()->click();
            if (watch.pages == 0 || watch.firstPaintMs < 0)
                throw R13Error(QStringLiteral("A visualização não mostrou páginas."));
            std::printf("run %d: %d rows, %d pages; first page painted %.0f ms; longest time without events %.0f ms; "
                        "last page %.2f s; paging to a page %.1f ms (longest %.1f ms); pages held %.1f of %.1f MB; "
                        "peak RSS so far %ld MB\n",
                        run, watch.rows, watch.pages, watch.firstPaintMs, watch.longestGapMs, watch.lastPageMs / 1000,
                        R13Bench::median(watch.pagingMs),
                        *std::max_element(watch.pagingMs.cbegin(), watch.pagingMs.cend()), watch.pageMbInMemory,
                        watch.pageMbEncoded, peakRssMb());
            std::fflush(stdout);
            firstPaint << watch.firstPaintMs;
            longestGap << watch.longestGapMs;
            lastPage << watch.lastPageMs;
            paging << watch.pagingMs;
        }
        std::printf("median of %d runs: first page painted %.0f ms; longest time without events %.0f ms; last page "
                    "%.2f s; paging to a page %.1f ms (longest %.1f ms); peak RSS %ld MB\n",
                    runs, R13Bench::median(firstPaint), R13Bench::median(longestGap), R13Bench::median(lastPage) / 1000,
                    R13Bench::median(paging), *std::max_element(paging.cbegin(), paging.cend()), peakRssMb());
    } catch (const R13Error &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
