// A day reads the same from a plant that holds only that day and from a plant that holds weeks of
// history before it: `r13 render` lists the same rows and the same legend for it, whichever filter
// leads the statements to the day's rows. The demo generator gives a day the same rows in every
// period but for their ids, so the comparison leaves the ids out. With R13_TEST_DATABASE=server
// both plants are loaded into a throwaway PostgreSQL server and rendered from there.

#include "CaseRows.h"
#include "data/R13Error.h"
#include "plantgen/PlantDb.h"
#include "tests/fixtures/ThrowawayServer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

const QString Password = QStringLiteral("mesmo-dia");
const QDate Day(2026, 3, 10);
constexpr int HistoryDays = 30;

// The fields of one CSV line; quoted fields may hold commas and doubled quotes.
QStringList csvFields(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted && c == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
            field += c;
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(',') && !quoted) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return fields;
}

// The rows of a CSV written by `r13 render`, header first, in their order, without the columns
// that hold ids the generator numbers through the whole period: the production order (also at
// the head of its description) and the entry lot.
QStringList rowsWithoutIds(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return {};
    const QStringList header = csvFields(lines.first());
    const qsizetype order = header.indexOf(QStringLiteral("OP"));
    const qsizetype orderText = header.indexOf(QStringLiteral("OP_DESCRICAO"));
    const qsizetype entryLot = header.indexOf(QStringLiteral("ID_LOTE_ENTRADA"));
    for (QString &line : lines) {
        QStringList fields = csvFields(line);
        if (&line != &lines.first() && orderText >= 0)
            fields[orderText] = fields[orderText].section(QLatin1Char(' '), 1);
        for (const qsizetype id : {entryLot, order}) {
            if (id >= 0)
                fields.removeAt(id);
        }
        line = fields.join(QLatin1Char('|'));
    }
    return lines;
}

QString dayText(const QDate &date, const char *time = nullptr)
{
    const QString day = date.toString(QStringLiteral("dd/MM/yyyy"));
    return time ? day + QLatin1Char(' ') + QLatin1String(time) : day;
}

} // namespace

class tst_R13SameDay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameRowsWithAndWithoutHistory_data();
    void sameRowsWithAndWithoutHistory();

private:
    QString plant(const QString &name, int days) const;
    QStringList render(const QString &plant, const QStringList &options, const QString &tag) const;

    QTemporaryDir m_dir;
    std::unique_ptr<ThrowawayServer> m_server; // with R13_TEST_DATABASE=server
    QString m_oneDay; // a plant file, or a database's address on the server
    QString m_history;
};

QString tst_R13SameDay::plant(const QString &name, int days) const
{
    const QString path = m_dir.filePath(name);
    PlantDb::Options options;
    options.days = days;
    options.carcassesPerDay = 120;
    options.start = Day.addDays(1 - days);
    options.dbUser = QStringLiteral("SUPERVISOR");
    options.dbPassword = Password;
    PlantDb::create(path, options);
    return path;
}

void tst_R13SameDay::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_oneDay = plant(QStringLiteral("one-day.db"), 1);
    m_history = plant(QStringLiteral("history.db"), HistoryDays);
    if (qEnvironmentVariable("R13_TEST_DATABASE") != QLatin1String("server"))
        return;
    m_server = std::make_unique<ThrowawayServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    try {
        m_server->loadPlant(m_oneDay, QStringLiteral("one_day"), QStringLiteral("supervisor"), Password);
        m_server->loadPlant(m_history, QStringLiteral("history"), QStringLiteral("supervisor"), Password);
    } catch (const R13Error &error) {
        QFAIL(qPrintable(error.message()));
    }
    m_oneDay = m_server->url(QStringLiteral("one_day"));
    m_history = m_server->url(QStringLiteral("history"));
}

// The list and the legend of one render, each without its ids; empty when the render fails.
QStringList tst_R13SameDay::render(const QString &plant, const QStringList &options, const QString &tag) const
{
    const QString rows = m_dir.filePath(tag + QStringLiteral("-rows.csv"));
    const QString legend = m_dir.filePath(tag + QStringLiteral("-legend.csv"));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("R13_DB_PASSWORD"), Password);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(R13_TOOL_PATH),
                  QStringList{"render", m_server ? "--server" : "--db", plant, "--user", "supervisor", "--company", "1",
                              "--csv", rows, "--legend-csv", legend} +
                      options);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        qWarning() << process.readAllStandardError();
        return {};
    }
    return rowsWithoutIds(rows) + QStringList{QStringLiteral("--")} + rowsWithoutIds(legend);
}

void tst_R13SameDay::sameRowsWithAndWithoutHistory_data()
{
    QTest::addColumn<QStringList>("options");
    const QStringList slaughterDay{"--slaughter-from", dayText(Day), "--slaughter-to", dayText(Day)};
    // The day's deboning runs from the morning's receptions to past midnight; the day before has
    // finished by then.
    const QStringList deboning{"--no-slaughter-range", "--deboning-from", dayText(Day, "08:00:00"), "--deboning-to",
                               dayText(Day.addDays(1), "08:00:00")};
    QTest::newRow("slaughter day: the default run") << slaughterDay;
    QTest::newRow("slaughter day, variant 6") << slaughterDay + QStringList{"--variant", "6"};
    QTest::newRow("slaughter day, second line, by deboning time, without sequestration")
        << slaughterDay + QStringList{"--line", "2", "--order-by", "time", "--no-sequestration"};
    QTest::newRow("slaughter day, hindquarters of one habilitation")
        << slaughterDay + QStringList{"--family", "1101", "--habilitation", "1"};
    QTest::newRow("deboning range of the day") << deboning;
    QTest::newRow("slaughter day and deboning range") << slaughterDay + deboning.mid(1);
}

void tst_R13SameDay::sameRowsWithAndWithoutHistory()
{
    QFETCH(QStringList, options);
    QStringList oneDay = render(m_oneDay, options, QStringLiteral("one-day"));
    QStringList history = render(m_history, options, QStringLiteral("history"));
    // Rows on both sides of the separator: the day has weighings and a legend.
    const QByteArray rowsOfTheDay =
        caseAndRows(QStringLiteral("the day has list rows, a separator \"--\" and legend rows (options: %1)")
                        .arg(options.join(u' ')),
                    oneDay);
    QVERIFY2(oneDay.indexOf(QStringLiteral("--")) > 1, rowsOfTheDay.constData());
    QVERIFY2(oneDay.size() > oneDay.indexOf(QStringLiteral("--")) + 2, rowsOfTheDay.constData());
    if (m_server) {
        // Rows whose sort keys tie (received pieces of one order have neither sequence nor side)
        // come in the order the server's plan reads them, which two databases need not share: on
        // the server the rows are compared as a whole.
        std::sort(oneDay.begin(), oneDay.end());
        std::sort(history.begin(), history.end());
    }
    QCOMPARE(history, oneDay);
}

QTEST_GUILESS_MAIN(tst_R13SameDay)
#include "tst_r13sameday.moc"
