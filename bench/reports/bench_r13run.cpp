// Times the run of report R13 on a plant file made by `r13 plantdb create`, as the filter window runs
// it: the list query (the run up to the fetched rows) and, from the run's start, the first page of
// the preview (the report events, the layout and the page shown by the engine's viewer).
//   bench_r13run PLANT.db USER [RUNS]     (password in R13_DB_PASSWORD)
// The filter is the window's default for the plant's last day: the first line, that slaughter day.
// Prints every run and the medians.

#include "bench/reports/R13BenchSupport.h"
#include "data/DatabaseConnection.h"
#include "data/MemoryTable.h"
#include "data/R13Error.h"
#include "data/SqlStatement.h"
#include "data/U_Global_Library.h"
#include "format/FormatSettings.h"
#include "plantgen/PlantDb.h"
#include "reportengine/Report.h"
#include "reportengine/ReportViewer.h"
#include "reports/R13FilterData.h"
#include "reports/R13Report.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

using ReportEngine::Report;
using ReportEngine::ReportViewer;

namespace {

// The plant's last slaughter day, which the generator makes today unless told otherwise.
QDate lastSlaughterDay(DatabaseConnection &connection)
{
    SqlStatement query(connection);
    query.setSql(QStringLiteral("SELECT MAX(DATA_ABATE) FROM NORTA_PEC.REGISTRO_ABATE"));
    MemoryTable table;
    table.setFieldType(QStringLiteral("MAX(DATA_ABATE)"), FieldType::DateTime);
    query.open(table);
    return table.value(0, 0).toDateTime().date();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_r13run PLANT.db USER [RUNS]   (password in R13_DB_PASSWORD)\n");
        return 2;
    }
    const int runs = args.size() > 3 ? args.at(3).toInt() : 5;
    try {
        const R13Bench::Plant plant(args.at(1), args.at(2));
        DatabaseConnection &connection = plant.connection();

        R13FilterData data;
        R13Filter filter = data.defaults(R13Variant::V7);
        filter.dataAbate = filter.dataAbateFinal = lastSlaughterDay(connection);
        const qint32 company = data.empresaDaLinha(filter.idLinhaProducao).value_or(0);

        QVector<double> queryMs;
        QVector<double> firstPageMs;
        for (int run = 0; run < runs; ++run) {
            R13Report report(R13Variant::V7, [&filter] { return filter; });
            ReportViewer viewer;
            viewer.resize(1200, 900);
            viewer.setReport(&report.ppRelatorio());
            QElapsedTimer timer;
            timer.start();
            report.prepare(filter, company);
            const double query = timer.nsecsElapsed() / 1e6;
            report.ppRelatorio().setDevice(Report::Device::Screen);
            report.ppRelatorio().print();
            while (viewer.pageCount() == 0 && viewer.isGenerating())
                app.processEvents();
            const double firstPage = timer.nsecsElapsed() / 1e6;
            if (viewer.pageCount() == 0)
                throw R13Error(viewer.statusText());
            queryMs << query;
            firstPageMs << firstPage;
            std::printf("run %d: %d rows, run to fetched rows %.1f ms, run to first preview page %.1f ms\n", run + 1,
                        report.cds_Relatorio().recordCount(), query, firstPage);
        }
        std::printf("median of %d runs: list query %.1f ms, run to first preview page %.1f ms\n", runs,
                    R13Bench::median(queryMs), R13Bench::median(firstPageMs));
    } catch (const R13Error &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
