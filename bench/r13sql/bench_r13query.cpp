// Times the R13 list and legend statements on a plant file made by `r13 plantdb create`.
//   bench_r13query PLANT.db USER PASSWORD LINE [DAY dd/mm/yyyy]
// Without DAY every weighing of the line is listed; with DAY, the deboning range is that whole day.
// R13_PLAN set prints the embedded planner's plan of the list first (R13_PLAN=legend: of the legend).

#include "data/DatabaseConnection.h"
#include "data/MemoryTable.h"
#include "data/R13Error.h"
#include "data/SqlStatement.h"
#include "data/U_Global_Library.h"
#include "format/FormatSettings.h"
#include "plantdb/EmbeddedPlant.h"
#include "reports/R13Sql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// Binds the parameters that the list and the legend share, so both statements see the same filter.
// ORDENACAO is bound for the list alone, hence the flag.
void setParams(SqlStatement &s, int line, const QDate &day, bool withOrdering)
{
    // An invalid date means no day was asked for. The range then holds 2000-01-01 as a filler and
    // FILTRAR_DATA_DESOSSA is 0. For 15/03/2024 the range runs from 00:00:00 to 23:59:59 of that
    // day and the flag is 1.
    const bool byDay = day.isValid();
    s.setParam("DATA_ABATE", TaggedValue(QDateTime(day.isValid() ? day : QDate(2000, 1, 1), QTime(0, 0))));
    s.setParam("DATA_ABATE_FINAL", TaggedValue(QDateTime(day.isValid() ? day : QDate(2000, 1, 1), QTime(0, 0))));
    s.setParam("DATA_INICIAL", TaggedValue(QDateTime(byDay ? day : QDate(2000, 1, 1), QTime(0, 0))));
    s.setParam("DATA_FINAL", TaggedValue(QDateTime(byDay ? day : QDate(2000, 1, 1), QTime(23, 59, 59))));
    s.setParam("ID_LINHA_PRODUCAO", TaggedValue(double(line)));
    s.setParam("REFERENCIA_RASTREABILIDADE", TaggedValue(qint32(0)));
    s.setParam("ID_DESTINO_ABATE", TaggedValue(0.0));
    s.setParam("IMPRIME_CARCACA_SEQUESTRO", TaggedValue(1.0));
    s.setParam("FILTRAROP", TaggedValue(qint32(0)));
    // Stays 0 even when a day is given, although the two DATA_ABATE values are bound to that day:
    // the day is meant to limit the deboning date.
    s.setParam("FILTRAR_DATA_ABATE", TaggedValue(qint32(0)));
    s.setParam("FILTRAR_DATA_DESOSSA", TaggedValue(qint32(byDay ? 1 : 0)));
    if (withOrdering)
        s.setParam("ORDENACAO", TaggedValue(0.0));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name counts as the first argument, so four real ones make five. Exit code 2
    // marks wrong usage, 1 a database or report error.
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: bench_r13query PLANT.db USER PASSWORD LINE [DAY dd/mm/yyyy]\n");
        return 2;
    }
    FormatSettings::pinBrazilian();
    EmbeddedPlant::registerObjects();
    TGlobal_Library library;
    // The global points at a local object, so it is set back to null on both ways out of the try
    // block, before library is destroyed.
    Global_Library = &library;
    try {
        DatabaseConnection &c = *library.DBXConnection;
        c.setParam(DatabaseConnection::Database, "sqlite:" + args.at(1));
        c.setParam(DatabaseConnection::User_Name, args.at(2));
        c.setParam(DatabaseConnection::Password, args.at(3));
        c.setParam(DatabaseConnection::DefaultCompany, "1");
        c.open();
        const int line = args.at(4).toInt();
        // A missing DAY, or text that does not match dd/MM/yyyy, leaves the date invalid, and
        // setParams then lists the line without a day filter.
        const QDate day = args.size() > 5 ? QDate::fromString(args.at(5), "dd/MM/yyyy") : QDate();

        if (qEnvironmentVariableIsSet("R13_PLAN")) {
            SqlStatement plan(c);
            const bool legendPlan = qEnvironmentVariable("R13_PLAN") == "legend";
            // With this prefix SQLite returns the steps of its plan as rows instead of running the
            // statement; their text is in the column detail.
            plan.setSql("EXPLAIN QUERY PLAN " +
                        (legendPlan ? R13Sql::legenda(c.dialect()) : R13Sql::relatorio(c.dialect(), R13Variant::V7)));
            setParams(plan, line, day, !legendPlan);
            MemoryTable p;
            plan.open(p);
            for (p.first(); !p.eof(); p.next())
                std::printf("%s\n", qPrintable(p.fieldByName("detail").asString()));
        }
        // Started after the optional plan, so printing it does not distort the times. The list
        // figure covers building the SQL, binding, and filling the table.
        QElapsedTimer timer;
        timer.start();
        SqlStatement list(c);
        list.setSql(R13Sql::relatorio(c.dialect(), R13Variant::V7));
        setParams(list, line, day, true);
        MemoryTable rows;
        list.open(rows);
        // restart returns the elapsed time and sets the timer back to zero in one step, so the
        // legend is timed from here.
        const qint64 listMs = timer.restart();

        SqlStatement legend(c);
        legend.setSql(R13Sql::legenda(c.dialect()));
        setParams(legend, line, day, false);
        MemoryTable legendRows;
        legend.open(legendRows);
        const qint64 legendMs = timer.elapsed();
        std::printf("list: %d rows in %lld ms; legend: %d rows in %lld ms\n", rows.recordCount(), listMs,
                    legendRows.recordCount(), legendMs);
    } catch (const R13Error &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        Global_Library = nullptr;
        return 1;
    }
    Global_Library = nullptr;
    return 0;
}
