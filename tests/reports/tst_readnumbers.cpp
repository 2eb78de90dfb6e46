// Names and numbers read from what the user types or the plant's host passes: a NUL, which ends a
// text for the database and for Qt's number reading, and numbers that are not finite are refused,
// never read as part of the text or as 0.
#include "data/R13Error.h"
#include "data/postgres/ServerAddress.h"
#include "reports/R13Filter.h"

#include <QTest>

class tst_ReadNumbers : public QObject
{
    Q_OBJECT

private slots:
    void orderLines_data();
    void orderLines();
    void serverAddressNames_data();
    void serverAddressNames();
};

void tst_ReadNumbers::orderLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("outcome"); // the header's list, or the refusal

    const QString nul(QChar(0));
    QTest::newRow("orders") << QStringList{" 12 ", "", "15"} << "12, 15";
    QTest::newRow("no order") << QStringList{"", "  "} << "<Todas>";
    QTest::newRow("NUL after the number") << QStringList{"12" + nul + " OR 1"}
                                          << QString::fromUtf8("'12␀ OR 1' não é um número inteiro válido de ordem "
                                                               "de produção.");
    QTest::newRow("NUL alone after the number") << QStringList{"7", "12" + nul}
                                                << QString::fromUtf8("'12␀' não é um número inteiro válido de ordem de "
                                                                     "produção.");
    QTest::newRow("beyond 32 bits") << QStringList{"2147483648"}
                                    << "'2147483648' não é um número inteiro válido de ordem de produção.";
}

void tst_ReadNumbers::orderLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, outcome);
    R13RunValues values;
    try {
        R13FilterParams::parseOrders(lines, values);
        QCOMPARE(values.listaOPFiltro, outcome);
    } catch (const R13Error &error) {
        QCOMPARE(error.message(), outcome);
    }
}

void tst_ReadNumbers::serverAddressNames_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("outcome"); // the user, or the refusal

    const QString nul = QStringLiteral("Endereço do servidor inválido: o usuário ou o servidor contém um caractere "
                                       "nulo (%00). Use postgresql://servidor[:porta]/banco.");
    QTest::newRow("user") << "postgresql://admin@127.0.0.1/plant"
                          << "admin";
    QTest::newRow("NUL in the user") << "postgresql://ad%00min@127.0.0.1/plant" << nul;
    QTest::newRow("NUL ending the user") << "postgresql://admin%00@127.0.0.1/plant" << nul;
}

void tst_ReadNumbers::serverAddressNames()
{
    QFETCH(QString, address);
    QFETCH(QString, outcome);
    try {
        QCOMPARE(ServerAddress::parse(address, true).user, outcome);
    } catch (const R13Error &error) {
        QCOMPARE(error.message(), outcome);
    }
}

QTEST_GUILESS_MAIN(tst_ReadNumbers)
#include "tst_readnumbers.moc"
