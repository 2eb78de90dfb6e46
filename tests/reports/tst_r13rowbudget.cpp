// The row budget of report R13: a period whose list passes it is refused before the report starts,
// with a message that counts the period's rows and asks for a shorter period; a list read in parts
// stops at the budget with the budget in its message; a period at the budget or with no row runs as
// ever; the budget comes from the library's configuration.

#include "R13TestSupport.h"

#include "reports/R13Report.h"
#include "reports/R13RowBudget.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace R13TestSupport;

class tst_R13RowBudget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void periodPastTheBudgetIsRefused_data();
    void periodPastTheBudgetIsRefused();
    void listReadInPartsStopsAtTheBudget();
    void periodWithoutRowsGivesTheEmptyReport();
    void budgetFromTheConfiguration();

private:
    int rowsOfThePeriod();

    std::unique_ptr<Plant> m_plant;
    R13Filter m_filter;
    std::unique_ptr<R13Report> m_report;
};

void tst_R13RowBudget::init()
{
    m_plant = std::make_unique<Plant>();
    m_filter = fixtureFilter();
    m_report = std::make_unique<R13Report>(R13Variant::V7, [this] { return m_filter; });
}

void tst_R13RowBudget::cleanup()
{
    m_report.reset();
    m_plant.reset();
}

int tst_R13RowBudget::rowsOfThePeriod()
{
    const int budget = m_report->cds_Relatorio().rowBudget();
    m_report->cds_Relatorio().setRowBudget(0);
    m_report->prepare(m_filter, 1);
    m_report->cds_Relatorio().setRowBudget(budget);
    return m_report->cds_Relatorio().recordCount();
}

void tst_R13RowBudget::periodPastTheBudgetIsRefused_data()
{
    QTest::addColumn<int>("under"); // how many rows under the period's the budget is
    QTest::newRow("one row past") << 1;
    QTest::newRow("most rows past") << 5;
}

void tst_R13RowBudget::periodPastTheBudgetIsRefused()
{
    QFETCH(int, under);
    const int rows = rowsOfThePeriod();
    QCOMPARE(rows, 6);
    const int budget = rows - under;
    m_report->cds_Relatorio().setRowBudget(budget);
    try {
        m_report->prepare(m_filter, 1);
        QFAIL("a period past the budget ran");
    } catch (const R13Error &error) {
        QCOMPARE(error.message(), R13RowBudget::message(rows, budget));
        QVERIFY(error.message().contains(QStringLiteral("O período escolhido tem 6 linhas")));
        QVERIFY(error.message().contains(QStringLiteral("Escolha um período menor.")));
    }
    QVERIFY(!m_report->cds_Relatorio().isActive()); // nothing of the refused list is held

    // At the budget, the period runs.
    m_report->cds_Relatorio().setRowBudget(rows);
    m_report->prepare(m_filter, 1);
    QCOMPARE(m_report->cds_Relatorio().recordCount(), rows);
}

void tst_R13RowBudget::listReadInPartsStopsAtTheBudget()
{
    m_report->cds_Relatorio().setRowBudget(4);
    m_report->prepare(m_filter, 1, R13Report::Rows::AsPagesNeedThem);
    try {
        m_report->ppRelatorio().produce();
        QFAIL("a list past the budget was produced");
    } catch (const std::exception &error) {
        QCOMPARE(QString::fromUtf8(error.what()), R13RowBudget::messagePast(4));
    }
    QCOMPARE(m_report->cds_Relatorio().recordCount(), 4);
}

void tst_R13RowBudget::periodWithoutRowsGivesTheEmptyReport()
{
    m_report->cds_Relatorio().setRowBudget(1);
    m_filter.dataAbate = m_filter.dataAbateFinal = QDate(2020, 1, 1);
    m_report->prepare(m_filter, 1);
    QCOMPARE(m_report->cds_Relatorio().recordCount(), 0);
    QCOMPARE(m_report->ppRelatorio().produce()->pageCount(), 1);
}

void tst_R13RowBudget::budgetFromTheConfiguration()
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("r13.conf"));
    for (const auto &[setting, budget] : {std::pair{"", 2000000}, std::pair{"maxRows=3", 3},
                                          std::pair{"maxRows=0", 2000000}, std::pair{"maxRows=muitas", 2000000}}) {
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray("[report]\n") + setting + '\n');
        file.close();
        qputenv("R13_CONFIG", config.toLocal8Bit());
        R13Report report(R13Variant::V7, [this] { return m_filter; });
        qunsetenv("R13_CONFIG");
        QCOMPARE(report.cds_Relatorio().rowBudget(), budget);
    }
}

QTEST_MAIN(tst_R13RowBudget)
#include "tst_r13rowbudget.moc"
