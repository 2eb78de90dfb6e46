// Generation of the demo plant file: one month of a 2,000-head-a-day plant must take under 60 s.
// Usage: bench_plantdb [runs=5] [days=30] [carcasses-per-day=2000]
// Prints each run's time, the median, the file size and the main row counts.
#include "plantgen/PlantDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Compared with the median below, both for the printed verdict and for the exit code.
constexpr double targetSeconds = 60.0;

// Opens the finished file on a connection of its own name, so the default connection is left
// alone. The inner scope matters: the database handle and the queries must be gone before
// removeDatabase, or Qt warns that the connection is still in use.
void printCounts(const QString &path)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("counts"));
        db.setDatabaseName(path);
        db.open();
        for (const char *table : {"PESAGEM_DESOSSA", "REGISTRO_ABATE", "QUARTEIO", "LOTE_ENTRADA", "ORDEM_PRODUCAO",
                                  "TABELA_PCP", "REGISTRO_ABATE_DESTINO"}) {
            QSqlQuery count(db);
            // A table name cannot be bound as a parameter, so it is put into the text; the names
            // come from the fixed list above.
            count.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
            count.next();
            std::printf("  %-24s %10lld rows\n", table, count.value(0).toLongLong());
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("counts"));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = args.size() > 1 ? args[1].toInt() : 5;
    PlantDb::Options options;
    options.days = args.size() > 2 ? args[2].toInt() : 30;
    options.carcassesPerDay = args.size() > 3 ? args[3].toInt() : 2000;
    // A fixed start date keeps the generated period the same from one invocation to the next.
    options.start = QDate(2024, 1, 1);
    options.dbUser = QStringLiteral("BENCH");
    options.dbPassword = QStringLiteral("bench-only");

    QTemporaryDir dir;
    std::vector<double> seconds;
    qint64 bytes = 0;
    std::printf("plantdb create: %d days x %d carcasses per day, %d runs\n", options.days, options.carcassesPerDay,
                runs);
    for (int run = 1; run <= runs; ++run) {
        const QString path = dir.filePath(QStringLiteral("plant-%1.db").arg(run));
        QElapsedTimer timer;
        timer.start();
        PlantDb::create(path, options);
        seconds.push_back(timer.nsecsElapsed() / 1e9);
        // Read before the file is removed; the value printed at the end is that of the last run.
        bytes = QFileInfo(path).size();
        std::printf("  run %d: %.2f s\n", run, seconds.back());
        // Counting comes after the time has been recorded, so it does not add to the run.
        if (run == runs)
            printCounts(path);
        // Removing the file keeps the temporary directory down to one plant at a time.
        QFile::remove(path);
    }
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds[seconds.size() / 2];
    std::printf("median: %.2f s (target < %.0f s: %s)\n", median, targetSeconds,
                median < targetSeconds ? "met" : "MISSED");
    std::printf("file size: %.1f MB (%lld bytes)\n", bytes / 1048576.0, static_cast<long long>(bytes));
    // The exit code lets a script check the target: a median of exactly 60 s counts as missed and
    // returns 1.
    return median < targetSeconds ? 0 : 1;
}
