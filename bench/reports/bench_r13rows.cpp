// What a row of the R13 list costs in memory, column by column: the list of every weighing of the
// first line fetched into cds_Relatorio as `r13 render --pdf` fetches it, then the heap the table
// holds (the allocator's count, before and after), each column's storage and distinct texts, and
// the peak resident memory of the fetch (the load's own buffers included) against the resident
// memory before it.
//   bench_r13rows PLANT.db USER      (password in R13_DB_PASSWORD; company 1)

#include "bench/reports/R13BenchSupport.h"
#include "data/MemoryTable.h"
#include "data/MemoryTable_p.h"
#include "reports/R13FilterData.h"
#include "reports/R13Report.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <malloc.h>

#include <cstdio>
#include <exception>

namespace {

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// VmRSS or VmHWM of /proc/self/status, in kB.
long statusKb(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(int(qstrlen(name)) + 1).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Makes the peak resident memory start again from the current one.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_r13rows PLANT.db USER   (password in R13_DB_PASSWORD)\n");
        return 2;
    }
    try {
        const R13Bench::Plant plant(args.at(1), args.at(2));
        R13FilterData data;
        R13Filter filter = data.defaults(R13Variant::V7);
        filter.filtrarDataAbate = false;
        const qint32 company = data.empresaDaLinha(filter.idLinhaProducao).value_or(0);

        R13Report report(R13Variant::V7, [&filter] { return filter; });
        malloc_trim(0);
        resetPeak();
        const long residentBefore = statusKb("VmRSS:");
        const size_t heapBefore = heapInUse();
        QElapsedTimer timer;
        timer.start();
        report.prepare(filter, company);
        const double seconds = timer.elapsed() / 1000.0;
        const size_t heapAfter = heapInUse();
        const long peak = statusKb("VmHWM:");
        const long residentAfter = statusKb("VmRSS:");

        const MemoryTable &table = report.cds_Relatorio();
        const double rows = std::max(1, table.recordCount());
        std::printf("%d rows fetched in %.2f s\n", table.recordCount(), seconds);
        std::printf("%-30s %10s %14s\n", "column", "bytes/row", "distinct texts");
        size_t total = 0;
        for (int i = 0; i < table.fieldCount(); ++i) {
            const size_t bytes = MemoryTableFootprint::columnBytes(table, i);
            total += bytes;
            std::printf("%-30s %10.1f %14zu\n", qPrintable(table.field(i).fieldName()), double(bytes) / rows,
                        MemoryTableFootprint::distinctTexts(table, i));
        }
        std::printf("%-30s %10.1f\n", "all columns", double(total) / rows);
        std::printf("heap held after the fetch: %.1f bytes/row (%.1f MB)\n", double(heapAfter - heapBefore) / rows,
                    double(heapAfter - heapBefore) / 1048576);
        std::printf("resident: %.1f MB before, %.1f MB after, peak of the fetch %.1f MB (%.1f bytes/row over before)\n",
                    residentBefore / 1024.0, residentAfter / 1024.0, peak / 1024.0,
                    double(peak - residentBefore) * 1024 / rows);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
