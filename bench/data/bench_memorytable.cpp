// Reads a report-sized result (240,000 rows of 29 columns, shaped like the R13 list: ids, weights,
// dates as text, repeated descriptions, unique ear tags, a long conformity text) into the in-memory
// table and prints the time taken and the heap the table holds. Target: well under 300 MB.
//
// Usage: bench_memorytable [ROWS] [RUNS]

#include "data/DatabaseConnection.h"
#include "data/MemoryTable.h"
#include "data/SqlStatement.h"
#include "plantdb/EmbeddedPlant.h"
#include "plantgen/PlantDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char *const reportLikeQuery = R"(
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < :ROWS)
SELECT
  I AS ID_PESAGEM,
  I % 2 + 1 AS BANDA,
  (I / 2000) + 1 AS ID_ORDEM_PRODUCAO,
  (I / 2000) + 5000 AS OP,
  I / 2 AS ID_REGISTRO_ABATE,
  I % 2000 + 1 AS SEQUENCIA_ABATE,
  I % 4000 + 1 AS ORDEM,
  3 AS ID_LINHA_PRODUCAO,
  I % 3 + 1 AS REFERENCIA_RASTREABILIDADE,
  (I * 7919) % 90000 / 1000.0 + 40 AS PESO,
  (I * 104729) % 50000 / 100.0 + 150 AS PESO_CARCACA,
  strftime('%Y-%m-%d 00:00:00', '2025-03-01', '+' || (I / 8000) || ' days') AS DATA_ABATE,
  strftime('%Y-%m-%d %H:%M:%S', '2025-03-02 06:00:00', '+' || (I * 11) || ' seconds') AS DATA_MOVIMENTO,
  strftime('%Y-%m-%d 00:00:00', '2025-03-02', '+' || (I / 8000) || ' days') AS DATA_ENTRADA,
  'BR' || printf('%013d', 1000000 + I / 2) AS NUMERO_BRINCO,
  'SISBOV ' || printf('%015d', 105000000 + I / 2) AS SISBOV,
  CASE I % 3 WHEN 0 THEN 'TRASEIRO' WHEN 1 THEN 'PONTA DE AGULHA' ELSE 'DIANTEIRO' END AS DESCRICAO,
  'FAMILIA ' || (I % 12) AS DESCRICAO_FAMILIA,
  'ORDEM DE PRODUCAO ' || ((I / 2000) + 5000) AS DESCRICAO_OP,
  CASE I % 4 WHEN 0 THEN 'UE' WHEN 1 THEN 'CHINA' WHEN 2 THEN 'MI' ELSE 'CHILE' END AS DESTINO,
  CASE I % 4 WHEN 0 THEN 'UE - Uniao Europeia, Lista Geral, Cota Hilton, Mercado Interno, Chile, China, Russia, Arabia'
             WHEN 1 THEN 'CHINA - Republica Popular da China, Mercado Interno, Chile'
             WHEN 2 THEN 'MI - Mercado Interno'
             ELSE 'CHILE - Chile (classificacao V), Mercado Interno, Lista Geral' END AS CONFORMIDADE,
  'CAMARA ' || (I % 40) AS CAMARA,
  CASE WHEN I % 40 = 0 THEN 'S' ELSE 'N' END AS TIPO_CAMARA,
  'Servico de Inspecao Federal - 2583 - Frigorifico Modelo' AS INSPECAO,
  2583 AS CODIGO_SIF,
  'LOTE ' || (I / 500) AS LOTE,
  CASE WHEN I % 10 = 0 THEN NULL ELSE 'V' || (I % 5) END AS CLASSIFICACAO_CHILE,
  CASE WHEN I % 7 = 0 THEN NULL ELSE (I % 3) + 1 END AS ID_ENDERECO,
  'M' AS TIPO_PROCESSO
FROM N
)";

// Baseline: the same query stepped through the driver, every value read and dropped.
double driverOnlySeconds(DatabaseConnection &connection, int rows)
{
    // Forward-only mode lets the driver drop each row once it has been passed, so the baseline
    // carries no cache of the result.
    QSqlQuery query(connection.sqlDatabase());
    query.setForwardOnly(true);
    // The row count goes into the SQL text here, while main binds the same placeholder through
    // SqlStatement.
    query.prepare(QString::fromLatin1(reportLikeQuery).replace(QStringLiteral(":ROWS"), QString::number(rows)));
    // Started after prepare, so the figure covers execution and fetching but not the parsing of
    // the statement.
    QElapsedTimer timer;
    timer.start();
    query.exec();
    // Read once before the loop, because record() builds a description of the columns on each
    // call.
    const int columns = query.record().count();
    while (query.next()) {
        for (int i = 0; i < columns; ++i)
            query.value(i);
    }
    return timer.elapsed() / 1000.0;
}

// Adds the bytes in use inside the malloc arenas to the bytes in blocks that malloc maps on their
// own. Large buffers go to the second kind, so leaving out hblkhd would hide much of a big table.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 240000;
    const int runs = argc > 2 ? QByteArray(argv[2]).toInt() : 5;

    // The directory and the plant file in it are deleted when main returns.
    QTemporaryDir dir;
    const QString plant = dir.filePath(QStringLiteral("plant.db"));
    // The smallest plant will do: the query computes its own rows and reads no plant table, so the
    // file just gives the connection something to open.
    PlantDb::Options options;
    options.days = 1;
    options.carcassesPerDay = 1;
    options.dbUser = QStringLiteral("BENCH");
    options.dbPassword = QStringLiteral("bench");
    PlantDb::create(plant, options);
    EmbeddedPlant::registerObjects();

    DatabaseConnection connection(QStringLiteral("bench"));
    connection.setParam(DatabaseConnection::Database, QStringLiteral("sqlite:") + plant);
    // Must be the same user and password that PlantDb::create was given above.
    connection.setParam(DatabaseConnection::User_Name, options.dbUser);
    connection.setParam(DatabaseConnection::Password, options.dbPassword);
    connection.open();

    SqlStatement statement(connection);
    statement.setSql(QString::fromLatin1(reportLikeQuery));
    statement.setParam(QStringLiteral("ROWS"), qint32(rows));

    std::vector<double> baseline;
    std::vector<double> seconds;
    std::vector<double> megabytes;
    int columns = 0;
    for (int run = 0; run < runs; ++run) {
        baseline.push_back(driverOnlySeconds(connection, rows));
        // Trimmed before both heap readings, so that they are taken in the same state.
        malloc_trim(0);
        const size_t before = heapInUse();
        QElapsedTimer timer;
        timer.start();
        {
            // The inner scope destroys the table at the end of each run, so the next run's
            // starting figure does not include it.
            MemoryTable table;
            statement.open(table);
            // The time is taken before the trim below, which would otherwise count as fetching.
            seconds.push_back(timer.elapsed() / 1000.0);
            malloc_trim(0);
            megabytes.push_back(double(heapInUse() - before) / (1024.0 * 1024.0));
            columns = table.fieldCount();
            // A wrong row count ends the program with 1 before any timing is printed, since
            // figures for a partial result would mislead.
            if (table.recordCount() != rows) {
                std::fprintf(stderr, "expected %d rows, got %d\n", rows, table.recordCount());
                return 1;
            }
        }
    }
    std::sort(baseline.begin(), baseline.end());
    std::sort(seconds.begin(), seconds.end());
    std::sort(megabytes.begin(), megabytes.end());
    std::printf("in-memory table: %d rows x %d columns, %d runs\n", rows, columns, runs);
    // The vectors are sorted by now, so front and back are the extremes. With 5 runs index 2 is
    // the middle value; with 4 runs index 2 is the upper of the two middle ones.
    std::printf("  fetch time   median %.2f s (min %.2f, max %.2f)\n", seconds[seconds.size() / 2], seconds.front(),
                seconds.back());
    std::printf("  baseline     median %.2f s: the driver alone, values read and dropped\n",
                baseline[baseline.size() / 2]);
    std::printf("  heap held    median %.1f MB (min %.1f, max %.1f), target < 300 MB\n",
                megabytes[megabytes.size() / 2], megabytes.front(), megabytes.back());
    return 0;
}
