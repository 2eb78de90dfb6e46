// Where the time of a month rendered to PDF goes: the same work as `r13 render --no-slaughter-range
// --pdf`, timed by phase (the run up to the fetched rows, then the production of the pages with the
// PDF written alongside on the writer's thread), with wall and processor time of each, the whole
// run's wall time and the peak resident memory at the end. The processor time of the second phase
// counts both threads. To tell what the rows cost from what the pages cost, it prints the resident
// memory once the rows are fetched, and the bytes of all the encoded pages against those the
// document still holds once the file is written.
//   bench_r13month PLANT.db USER OUT.pdf [RUNS]     (password in R13_DB_PASSWORD; company 1)
// Prints every run and the medians.

#include "bench/reports/R13BenchSupport.h"
#include "data/DatabaseConnection.h"
#include "data/R13Error.h"
#include "data/U_Global_Library.h"
#include "format/FormatSettings.h"
#include "plantgen/PlantDb.h"
#include "reportengine/Report.h"
#include "reportengine/ReportDocument.h"
#include "reportengine/ReportOutput.h"
#include "reports/R13FilterData.h"
#include "reports/R13Report.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <exception>

using ReportEngine::ReportDocument;
namespace ReportOutput = ReportEngine::ReportOutput;

namespace {

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

long peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

long residentMb()
{
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE) / 1048576;
}

// Wall and processor seconds of the phases of one run.
class PhaseClock
{
public:
    PhaseClock()
    {
        m_wall.start();
        m_cpu = cpuSeconds();
    }
    // The time since the last lap (or the start).
    std::pair<double, double> lap()
    {
        const double wall = m_wall.nsecsElapsed() / 1e9;
        const double cpu = cpuSeconds();
        const std::pair<double, double> phase{wall - m_lastWall, cpu - m_cpu};
        m_lastWall = wall;
        m_cpu = cpu;
        return phase;
    }

private:
    QElapsedTimer m_wall;
    double m_lastWall = 0;
    double m_cpu = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: bench_r13month PLANT.db USER OUT.pdf [RUNS]   (password in R13_DB_PASSWORD)\n");
        return 2;
    }
    const int runs = args.size() > 4 ? args.at(4).toInt() : 3;
    try {
        const R13Bench::Plant plant(args.at(1), args.at(2));

        R13FilterData data;
        R13Filter filter = data.defaults(R13Variant::V7);
        filter.filtrarDataAbate = false;
        const qint32 company = data.empresaDaLinha(filter.idLinhaProducao).value_or(0);

        static const char *const names[] = {"run to fetched rows", "pages produced and PDF written", "whole run"};
        std::array<QVector<double>, 3> wall, cpu;
        for (int run = 0; run < runs; ++run) {
            R13Report report(R13Variant::V7, [&filter] { return filter; });
            PhaseClock clock;
            report.prepare(filter, company);
            const auto fetched = clock.lap();
            const long rowsResident = residentMb();
            const std::unique_ptr<ReportDocument> document = ReportOutput::producePdf(report.ppRelatorio(), args.at(3));
            const auto written = clock.lap();
            const std::pair<double, double> whole{fetched.first + written.first, fetched.second + written.second};
            std::printf("run %d: %d rows, %d pages;", run + 1, report.cds_Relatorio().recordCount(),
                        document->pageCount());
            for (const auto &[i, phase] : {std::pair{0, fetched}, std::pair{1, written}, std::pair{2, whole}}) {
                wall[i] << phase.first;
                cpu[i] << phase.second;
                std::printf(" %s %.2f s (cpu %.2f s);", names[i], phase.first, phase.second);
            }
            std::printf(" resident with the rows fetched %ld MB; pages %.1f MB encoded, %.1f MB held at the end;"
                        " peak RSS so far %ld MB\n",
                        rowsResident, double(document->encodedSize()) / 1048576,
                        double(document->pageBytesInMemory()) / 1048576, peakRssMb());
            std::fflush(stdout);
        }
        std::printf("median of %d runs:", runs);
        for (int i = 0; i < 3; ++i)
            std::printf(" %s %.2f s (cpu %.2f s);", names[i], R13Bench::median(wall[i]), R13Bench::median(cpu[i]));
        std::printf("\n");
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
