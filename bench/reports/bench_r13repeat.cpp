// The memory of report R13 previewed again and again from one filter window, the preview closed
// each time, as a supervisor runs it through a shift. After every run it prints the heap in use
// (mallinfo2's uordblks once malloc_trim has handed free memory back) and the resident size, and at
// the end the growth from the 5th run to the last, which it holds to a bound: the first runs fill
// the caches that live as long as the process (fonts, glyphs, statements, the logo), later runs
// must not add to them.
//
// One cache is Qt's and grows on purpose: the style keeps the pixmaps of the buttons it draws in
// QPixmapCache, keyed by (among others) the palette, and every preview is a new window whose own
// palettes make new keys (some 25 KB a run). That cache frees its oldest entries past its limit
// (QPixmapCache::cacheLimit, 10 MB), so it is memory kept, not lost. The heap is therefore printed
// twice after each run: as it is, and once that cache has been emptied (which keeps it from adding
// up over the runs); the bound holds the second.
//   bench_r13repeat [RUNS] [CARCASSES]   (defaults 20 and 1200: one day of about 60 pages)
// The plant is a one-day demo plant made in a temporary folder. Exits 1 when the bound is broken.

#include "data/DatabaseConnection.h"
#include "data/R13Error.h"
#include "data/U_Global_Library.h"
#include "format/FormatSettings.h"
#include "forms/U_Preview7.h"
#include "plantdb/EmbeddedPlant.h"
#include "plantgen/PlantDb.h"
#include "reportengine/Report.h"
#include "reportengine/ReportViewer.h"
#include "reports/U_RMapeamentoDesossaV7.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUuid>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr int FirstMeasuredRun = 5;
constexpr double BoundKb = 128; // heap growth allowed from the 5th run to the last (under 9 KB a run)

const QDate PlantDay(2026, 3, 10);

struct Memory
{
    double heapKb = 0; // as it is
    double ownHeapKb = 0; // with Qt's pixmap cache emptied
    double residentKb = 0;
};

double heapInUseKb()
{
    malloc_trim(0);
    return double(mallinfo2().uordblks) / 1024;
}

Memory memoryNow()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Memory memory;
    memory.heapKb = heapInUseKb();
    QPixmapCache::clear();
    memory.ownHeapKb = heapInUseKb();
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (statm.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = statm.readAll().split(' ');
        if (fields.size() > 1)
            memory.residentKb = fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / 1024;
    }
    return memory;
}

// A data module connected to a new one-day demo plant, company 1 in force; the user's password is
// made here and lives only in this process.
class DemoPlant
{
public:
    explicit DemoPlant(int carcasses)
    {
        if (!m_dir.isValid())
            throw R13Error(QStringLiteral("Não foi possível criar a pasta temporária."));
        const QString path = m_dir.filePath(QStringLiteral("plant.db"));
        const QString password = QUuid::createUuid().toString(QUuid::WithoutBraces);
        PlantDb::Options options;
        options.days = 1;
        options.carcassesPerDay = carcasses;
        options.start = PlantDay;
        options.dbUser = QStringLiteral("SUPERVISOR");
        options.dbPassword = password;
        PlantDb::create(path, options);
        EmbeddedPlant::registerObjects();
        Global_Library = &m_library;
        DatabaseConnection &connection = *m_library.DBXConnection;
        connection.setParam(DatabaseConnection::Database, QStringLiteral("sqlite:") + path);
        connection.setParam(DatabaseConnection::User_Name, options.dbUser);
        connection.setParam(DatabaseConnection::Password, password);
        connection.setParam(DatabaseConnection::DefaultCompany, QStringLiteral("1"));
        connection.open();
    }
    ~DemoPlant() { Global_Library = nullptr; }
    DemoPlant(const DemoPlant &) = delete;
    DemoPlant &operator=(const DemoPlant &) = delete;

private:
    QTemporaryDir m_dir;
    TGlobal_Library m_library;
};

// Closes the preview once its viewer holds every page, keeping the page count.
class PreviewCloser
{
public:
    PreviewCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *preview = qobject_cast<TCF_Preview7 *>(QApplication::activeModalWidget());
            if (!preview)
                return;
            const ReportEngine::ReportViewer *viewer = preview->findChild<ReportEngine::ReportViewer *>();
            if (viewer->isGenerating() || viewer->pageCount() == 0)
                return;
            pages = viewer->pageCount();
            preview->close();
        });
        m_timer.start(10);
    }
    int pages = 0;

private:
    QTimer m_timer;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = args.size() > 1 ? args.at(1).toInt() : 20;
    const int carcasses = args.size() > 2 ? args.at(2).toInt() : 1200;
    if (runs < FirstMeasuredRun + 1 || carcasses < 1) {
        std::fprintf(stderr, "usage: bench_r13repeat [RUNS >= %d] [CARCASSES]\n", FirstMeasuredRun + 1);
        return 2;
    }
    FormatSettings::pinBrazilian();
    try {
        const DemoPlant plant(carcasses);
        TF_RMapeamentoDesossaV7 window;
        window.show();
        window.findChild<QDateEdit *>(QStringLiteral("cxDateEditDataAbate"))->setDate(PlantDay);
        window.findChild<QDateEdit *>(QStringLiteral("cxDateEditDataAbateFinal"))->setDate(PlantDay);
        const Memory open = memoryNow();
        std::printf("window open: heap %.0f KB (%.0f KB without Qt's pixmap cache), resident %.0f KB\n", open.heapKb,
                    open.ownHeapKb, open.residentKb);

        PreviewCloser closer;
        Memory measured;
        Memory last;
        for (int run = 1; run <= runs; ++run) {
            closer.pages = 0;
            window.B_Visualiza()->click();
            if (closer.pages == 0)
                throw R13Error(QStringLiteral("A visualização não mostrou páginas."));
            last = memoryNow();
            if (run == FirstMeasuredRun)
                measured = last;
            std::printf("run %2d: %d pages, heap %.0f KB (%.0f KB without Qt's pixmap cache), resident %.0f KB\n", run,
                        closer.pages, last.heapKb, last.ownHeapKb, last.residentKb);
        }
        const double heapGrowth = last.ownHeapKb - measured.ownHeapKb;
        std::printf(
            "runs %d to %d: heap grew %.1f KB without Qt's pixmap cache (bound %.0f KB), resident grew %.1f KB\n",
            FirstMeasuredRun, runs, heapGrowth, BoundKb, last.residentKb - measured.residentKb);
        if (heapGrowth > BoundKb) {
            std::printf("bound broken\n");
            return 1;
        }
    } catch (const R13Error &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
