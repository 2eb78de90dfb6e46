// The plant file's schema: every table and column the report queries, the filter window and the
// lookups read, with their types, keys and the indexes the report's joins and ranges use.
#include "tests/fixtures/PlantFixture.h"

#include "plantgen/PlantDb.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

class tst_PlantSchema : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void columns_data();
    void columns();
    void primaryKeys_data();
    void primaryKeys();
    void indexes_data();
    void indexes();
    void sessionObjectsAreNotInTheFile();
    void datesAlwaysCarryTheTime_data();
    void datesAlwaysCarryTheTime();
    void referencesHold();
    void strictTypesRefuseWrongValues();

private:
    // Owns the directory that holds the generated file and removes it on destruction. Declared
    // before m_db, so it is destroyed after it.
    QTemporaryDir m_dir;
    // Full path of the generated file, kept so that the last two tests can open it a second time.
    QString m_path;
    // Handle to the connection named "schema". It counts as a user of that connection until it is
    // reset, which matters in cleanupTestCase().
    QSqlDatabase m_db;
};

void tst_PlantSchema::initTestCase()
{
    // A failure in this slot makes Qt Test skip the other tests, so none of them runs against a
    // file that was never made.
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("plant.db"));
    PlantDb::Options options;
    // Two days of 60 carcasses keep the run short while still giving datesAlwaysCarryTheTime()
    // rows to examine; it fails on a date column that holds no value at all.
    options.days = 2;
    options.carcassesPerDay = 60;
    options.start = QDate(2024, 3, 9);
    options.dbUser = QStringLiteral("SUPERVISOR");
    options.dbPassword = QStringLiteral("s3nha-de-teste");
    // Must come before attach(): the connection is opened on the finished file.
    PlantDb::create(m_path, options);
    m_db = PlantFixture::attach(QStringLiteral("schema"), m_path);
    QVERIFY(m_db.isOpen());
}

void tst_PlantSchema::cleanupTestCase()
{
    // Qt expects no QSqlDatabase copy to remain when a named connection is removed, so the member
    // is replaced by an empty handle before the connection is closed.
    m_db = QSqlDatabase();
    PlantFixture::closeConnection(QStringLiteral("schema"));
}

// Each row: a table as the statements name it and the columns they read, with the type each must
// have (ids and flags INTEGER, weights REAL, texts and dates TEXT).
void tst_PlantSchema::columns_data()
{
    // The second field is a list of NAME:TYPE entries separated by exactly one space. columns()
    // splits on each space and keeps empty parts, so a doubled space would be looked up as a
    // column without a name and fail the row.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");

    QTest::newRow("company") << "NORTA_FIS.EMPRESA"
                             << "CODIGO_EMPRESA:INTEGER SIF:INTEGER CIDADE:TEXT UF:TEXT LOGOTIPO:BLOB";
    QTest::newRow("database users") << "NORTA_FIS.USUARIO_BANCO"
                                    << "NOME_USUARIO:TEXT SALT:BLOB HASH_SENHA:BLOB ITERACOES:INTEGER";
    QTest::newRow("company permission") << "NORTA_FIS.USUARIO_EMPRESA"
                                        << "NOME_USUARIO:TEXT CODIGO_EMPRESA:INTEGER";
    // Where a list runs over several literals, the compiler joins them as they stand. The space
    // before the closing quote is what keeps LOCAL_PRODUCAO:TEXT and ATIVA:INTEGER two entries.
    QTest::newRow("production line")
        << "NORTA_PCP.LINHA_PRODUCAO"
        << "ID_LINHA_PRODUCAO:INTEGER DESCRICAO:TEXT CODIGO_EMPRESA:INTEGER SIF:INTEGER LOCAL_PRODUCAO:TEXT "
           "ATIVA:INTEGER TIPO_PROCESSO:TEXT";
    QTest::newRow("yield family") << "NORTA_PCP.FAMILIA"
                                  << "ID_FAMILIA:INTEGER CODIGO_FAMILIA:INTEGER DESCRICAO:TEXT ATIVO:INTEGER "
                                     "REFERENCIA_RASTREABILIDADE:INTEGER";
    QTest::newRow("production order") << "NORTA_PCP.TABELA_PCP"
                                      << "ID_TABELA_PCP:INTEGER DESCRICAO:TEXT ID_LINHA_PRODUCAO:INTEGER "
                                         "ID_FAMILIA:INTEGER DATA_ABERTURA:TEXT";
    QTest::newRow("daily order") << "NORTA_PCP.ORDEM_PRODUCAO"
                                 << "ID_ORDEM_PRODUCAO:INTEGER ID_TABELA_PCP:INTEGER DATA:TEXT";
    QTest::newRow("quartering") << "NORTA_PCP.QUARTEIO"
                                << "ID_REGISTRO_ABATE:INTEGER ID_LOTE_ENTRADA:INTEGER BANDA:INTEGER "
                                   "ID_ENDERECO_ALMOXARIFADO:INTEGER FORMA_PESAGEM:TEXT";
    QTest::newRow("entry lot") << "NORTA_PCP.LOTE_ENTRADA"
                               << "ID_LOTE_ENTRADA:INTEGER PROCEDENCIA:INTEGER DATA_ABATE:TEXT "
                                  "ID_ENDERECO_ALMOXARIFADO:INTEGER ID_ITEM_RECEPCAO_PRODUTO:INTEGER "
                                  "SEQUENCIAL_PRODUTO:INTEGER";
    QTest::newRow("traced item") << "NORTA_PCP.RECEPCAO_ITEM_RASTREADO"
                                 << "ID_RECEPCAO_ITEM_RASTREADO:INTEGER SEQUENCIA_ABATE:INTEGER "
                                    "SEQUENCIA_LOTE_TRANSFERENCIA:INTEGER DIA:TEXT SIF:INTEGER";
    QTest::newRow("deboning weighing") << "NORTA_PEC.PESAGEM_DESOSSA"
                                       << "PESO:REAL DATA_MOVIMENTO:TEXT BANDA:INTEGER ID_REGISTRO_ABATE:INTEGER "
                                          "ID_LOTE_ENTRADA:INTEGER ID_ORDEM_PRODUCAO:INTEGER "
                                          "ID_ENDERECO_ALMOXARIFADO:INTEGER";
    QTest::newRow("slaughter record")
        << "NORTA_PEC.REGISTRO_ABATE"
        << "ID_REGISTRO_ABATE:INTEGER DATA_ABATE:TEXT SEQUENCIA_ABATE:INTEGER NUMERO_BRINCO:TEXT ID_DIA:INTEGER "
           "ID_LOTE_ABATE:INTEGER ID_CARCACA_PESAGEM:INTEGER CODIGO_EMPRESA:INTEGER "
           "ID_ENDERECO_ALMOXARIFADO:INTEGER ID_ENDERECO_ALMOXARIFADO_B:INTEGER PROCEDENCIA_FINAL:INTEGER "
           "PROCEDENCIA_FINAL_B:INTEGER CLASSIFICACAO_CHILE_A:TEXT CLASSIFICACAO_CHILE_B:TEXT";
    QTest::newRow("side habilitations") << "NORTA_PEC.REGISTRO_ABATE_DESTINO"
                                        << "ID_REGISTRO_ABATE:INTEGER BANDA:INTEGER ID_DESTINO_ABATE:INTEGER";
    QTest::newRow("lot habilitations") << "NORTA_PCP.LOTE_ENTRADA_DESTINO"
                                       << "ID_LOTE_ENTRADA:INTEGER ID_DESTINO_ABATE:INTEGER";
    QTest::newRow("habilitation") << "NORTA_PEC.DESTINO_ABATE"
                                  << "ID_DESTINO_ABATE:INTEGER SIGLA:TEXT DESCRICAO:TEXT ATIVO:INTEGER "
                                     "CLASSIFICACAO_RASTREABILIDADE:TEXT TIPO_DESTINO:TEXT MERCADO_INTERNO:INTEGER";
    QTest::newRow("slaughter lot") << "NORTA_PEC.LOTE_ABATE"
                                   << "ID_LOTE_ABATE:INTEGER SEQUENCIA:INTEGER ID_DESTINO_ABATE:INTEGER";
    // With a single entry, this row establishes that the table exists and that its id has the
    // right type. Its date column is examined in datesAlwaysCarryTheTime().
    QTest::newRow("carcass weighing") << "NORTA_PEC.CARCACA_PESAGEM"
                                      << "ID_CARCACA_PESAGEM:INTEGER";
    QTest::newRow("animal document") << "NORTA_PEC.DIA"
                                     << "ID_DIA:INTEGER NUMERO_DIA:TEXT";
    QTest::newRow("plant parameters") << "NORTA_PEC.PARAMETROS"
                                      << "CODIGO_EMPRESA:INTEGER UTILIZA_DESCLASSIFICACAO_BANDA:INTEGER "
                                         "DATA_EMISSAO_RELATORIO:INTEGER";
    QTest::newRow("storage address") << "NORTA_MAT.ENDERECO_ALMOXARIFADO"
                                     << "ID_ENDERECO_ALMOXARIFADO:INTEGER ID_CAMARA:INTEGER";
    QTest::newRow("chamber") << "NORTA_MAT.CAMARA"
                             << "ID_CAMARA:INTEGER NUMERO_CAMARA:INTEGER DESCRICAO:TEXT TIPO_CAMARA:TEXT";
    QTest::newRow("received item") << "NORTA_VEN.ITEM_RECEPCAO_PRODUTO"
                                   << "ID_ITEM_RECEPCAO_PRODUTO:INTEGER ID_RECEPCAO_PRODUTO:INTEGER "
                                      "ID_RECEPCAO_ITEM_RASTREADO:INTEGER";
    QTest::newRow("reception") << "NORTA_VEN.RECEPCAO_PRODUTO"
                               << "ID_RECEPCAO_PRODUTO:INTEGER ID_ENTIDADE:INTEGER ID_DESTINO_ABATE:INTEGER";
    QTest::newRow("supplier") << "NORTA_VEN.ENTIDADE"
                              << "ID_ENTIDADE:INTEGER";
    QTest::newRow("product") << "NORTA_VEN.PRODUTO"
                             << "SEQUENCIAL_PRODUTO:INTEGER TIPO_PECA:INTEGER CODIGO_PRODUTO:INTEGER DESCRICAO:TEXT";
}

// Compares one way only: every listed column must exist with its exact type, while columns of the
// table that the row does not list are ignored. Adding a column to the schema therefore breaks
// nothing here; renaming or retyping a listed one does.
void tst_PlantSchema::columns()
{
    QFETCH(QString, table);
    QFETCH(QString, columns);
    const QString schema = table.section(QLatin1Char('.'), 0, 0);
    const QString name = table.section(QLatin1Char('.'), 1);

    QHash<QString, QString> actual;
    QSqlQuery info(m_db);
    QVERIFY(info.exec(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, name)));
    // In a table_info row, value 1 is the column's name and value 2 its declared type.
    while (info.next())
        actual.insert(info.value(1).toString(), info.value(2).toString());
    // SQLite answers table_info for an unknown table with no rows and no error, so an empty result
    // is the only sign that the table is missing.
    QVERIFY2(!actual.isEmpty(), qPrintable(table + QStringLiteral(" is missing")));

    for (const QString &column : columns.split(QLatin1Char(' '))) {
        const QString columnName = column.section(QLatin1Char(':'), 0, 0);
        // Checked before the type so that an absent column is reported by name, not as a mismatch
        // with an empty type. Either check ends the row at its first fault.
        QVERIFY2(actual.contains(columnName), qPrintable(table + QLatin1Char('.') + columnName + " is missing"));
        QCOMPARE(actual.value(columnName), column.section(QLatin1Char(':'), 1));
    }
}

void tst_PlantSchema::primaryKeys_data()
{
    QTest::addColumn<QString>("table");
    // Key columns in key order, joined by commas without spaces, since primaryKeys() compares the
    // whole string.
    QTest::addColumn<QString>("key");

    QTest::newRow("company") << "NORTA_FIS.EMPRESA"
                             << "CODIGO_EMPRESA";
    QTest::newRow("database users") << "NORTA_FIS.USUARIO_BANCO"
                                    << "NOME_USUARIO";
    QTest::newRow("company permission") << "NORTA_FIS.USUARIO_EMPRESA"
                                        << "NOME_USUARIO,CODIGO_EMPRESA";
    // ID_PESAGEM_DESOSSA is not among the columns that columns_data() lists for this table, so
    // this row is what fixes its name. The same goes for ID_QUARTEIO below.
    QTest::newRow("weighing") << "NORTA_PEC.PESAGEM_DESOSSA"
                              << "ID_PESAGEM_DESOSSA";
    QTest::newRow("slaughter record") << "NORTA_PEC.REGISTRO_ABATE"
                                      << "ID_REGISTRO_ABATE";
    // The order matters as much as the members: with ID_REGISTRO_ABATE first, the key can also
    // serve a lookup by carcass alone, as the last row of indexes_data() asks.
    QTest::newRow("side habilitations") << "NORTA_PEC.REGISTRO_ABATE_DESTINO"
                                        << "ID_REGISTRO_ABATE,BANDA,ID_DESTINO_ABATE";
    QTest::newRow("quartering") << "NORTA_PCP.QUARTEIO"
                                << "ID_QUARTEIO";
    QTest::newRow("entry lot") << "NORTA_PCP.LOTE_ENTRADA"
                               << "ID_LOTE_ENTRADA";
    QTest::newRow("daily order") << "NORTA_PCP.ORDEM_PRODUCAO"
                                 << "ID_ORDEM_PRODUCAO";
    QTest::newRow("order") << "NORTA_PCP.TABELA_PCP"
                           << "ID_TABELA_PCP";
    QTest::newRow("line") << "NORTA_PCP.LINHA_PRODUCAO"
                          << "ID_LINHA_PRODUCAO";
    QTest::newRow("family") << "NORTA_PCP.FAMILIA"
                            << "ID_FAMILIA";
    QTest::newRow("habilitation") << "NORTA_PEC.DESTINO_ABATE"
                                  << "ID_DESTINO_ABATE";
    QTest::newRow("parameters") << "NORTA_PEC.PARAMETROS"
                                << "CODIGO_EMPRESA";
    QTest::newRow("address") << "NORTA_MAT.ENDERECO_ALMOXARIFADO"
                             << "ID_ENDERECO_ALMOXARIFADO";
    QTest::newRow("chamber") << "NORTA_MAT.CAMARA"
                             << "ID_CAMARA";
    QTest::newRow("product") << "NORTA_VEN.PRODUTO"
                             << "SEQUENCIAL_PRODUTO";
    QTest::newRow("traced item") << "NORTA_PCP.RECEPCAO_ITEM_RASTREADO"
                                 << "ID_RECEPCAO_ITEM_RASTREADO";
}

void tst_PlantSchema::primaryKeys()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QSqlQuery info(m_db);
    QVERIFY(info.exec(QStringLiteral("PRAGMA %1.table_info(%2)")
                          .arg(table.section(QLatin1Char('.'), 0, 0), table.section(QLatin1Char('.'), 1))));
    // Keyed by position within the key, so values() returns the columns in key order even when the
    // table declares them in another.
    QMap<int, QString> keyColumns;
    while (info.next()) {
        // Value 5 of table_info is the column's place in the primary key, counted from 1, and 0
        // for a column outside it. For NORTA_FIS.USUARIO_EMPRESA, NOME_USUARIO carries 1 and
        // CODIGO_EMPRESA 2, which join to "NOME_USUARIO,CODIGO_EMPRESA".
        if (info.value(5).toInt() > 0)
            keyColumns.insert(info.value(5).toInt(), info.value(1).toString());
    }
    // A missing table or one without a declared key leaves the map empty, and the empty string
    // then differs from the expected key.
    QCOMPARE(QStringList(keyColumns.values()).join(QLatin1Char(',')), key);
}

// A join or range the report's statements run often, and the table's name in them: each must be
// answered by an index, not a scan of the table.
void tst_PlantSchema::indexes_data()
{
    QTest::addColumn<QString>("query");
    // Holds the alias, not the full table name, because SQLite's plan names a table by its alias.
    // It must match the alias used in the query beside it.
    QTest::addColumn<QString>("table");

    // The bounds are text and compare character by character. This works as a time range because
    // the stored values share the fixed YYYY-MM-DD HH:MM:SS form that datesAlwaysCarryTheTime()
    // enforces.
    QTest::newRow("weighings of a deboning range")
        << "SELECT PESO FROM NORTA_PEC.PESAGEM_DESOSSA PD"
           " WHERE PD.DATA_MOVIMENTO BETWEEN '2024-03-09 00:00:00' AND '2024-03-09 23:59:59'"
        << "PD";
    QTest::newRow("carcasses of a slaughter range")
        << "SELECT SEQUENCIA_ABATE FROM NORTA_PEC.REGISTRO_ABATE R"
           " WHERE R.DATA_ABATE BETWEEN '2024-03-09 00:00:00' AND '2024-03-09 23:59:59'"
        << "R";
    QTest::newRow("orders of a line")
        << "SELECT DESCRICAO FROM NORTA_PCP.TABELA_PCP PCP WHERE PCP.ID_LINHA_PRODUCAO = 1"
        << "PCP";
    QTest::newRow("daily orders of an order")
        << "SELECT DATA FROM NORTA_PCP.ORDEM_PRODUCAO OP WHERE OP.ID_TABELA_PCP = 1"
        << "OP";
    QTest::newRow("weighings of a daily order")
        << "SELECT PESO FROM NORTA_PEC.PESAGEM_DESOSSA PD WHERE PD.ID_ORDEM_PRODUCAO = 1"
        << "PD";
    QTest::newRow("weighings of a carcass")
        << "SELECT PESO FROM NORTA_PEC.PESAGEM_DESOSSA PD WHERE PD.ID_REGISTRO_ABATE = 1"
        << "PD";
    QTest::newRow("weighings of an entry lot")
        << "SELECT PESO FROM NORTA_PEC.PESAGEM_DESOSSA PD WHERE PD.ID_LOTE_ENTRADA = 1"
        << "PD";
    QTest::newRow("quartering of a carcass in a lot")
        << "SELECT BANDA FROM NORTA_PCP.QUARTEIO Q WHERE Q.ID_REGISTRO_ABATE = 1 AND Q.ID_LOTE_ENTRADA = 2"
        << "Q";
    // Needs a row of its own: an index led by ID_REGISTRO_ABATE could answer the query above, but
    // gives a search by lot alone no leading column to start from.
    QTest::newRow("quartering of a lot") << "SELECT BANDA FROM NORTA_PCP.QUARTEIO Q WHERE Q.ID_LOTE_ENTRADA = 1"
                                         << "Q";
    QTest::newRow("entry lot of a received item")
        << "SELECT DATA_ABATE FROM NORTA_PCP.LOTE_ENTRADA LE WHERE LE.ID_ITEM_RECEPCAO_PRODUTO = 1"
        << "LE";
    QTest::newRow("lines of a company")
        << "SELECT DESCRICAO FROM NORTA_PCP.LINHA_PRODUCAO LP WHERE LP.CODIGO_EMPRESA = 1"
        << "LP";
    QTest::newRow("habilitations of a carcass")
        << "SELECT BANDA FROM NORTA_PEC.REGISTRO_ABATE_DESTINO X WHERE X.ID_REGISTRO_ABATE = 1"
        << "X";
}

void tst_PlantSchema::indexes()
{
    QFETCH(QString, query);
    QFETCH(QString, table);
    QSqlQuery plan(m_db);
    // EXPLAIN QUERY PLAN returns the planned steps without running the query, so the ids in the
    // queries need not exist in the generated data.
    QVERIFY(plan.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + query));
    QStringList steps;
    while (plan.next())
        steps << plan.value(3).toString();
    const QString joined = steps.join(QLatin1String("; "));
    // "SCAN PD" fails, as it reads the whole table. "SEARCH PD USING AUTOMATIC COVERING INDEX"
    // fails too, since that index is built for one query and is not part of the schema, and so
    // does a lookup by INTEGER PRIMARY KEY. The index is not named, so it can be renamed or
    // widened without touching this test.
    QVERIFY2(joined.contains(QRegularExpression(QStringLiteral("SEARCH %1 USING (COVERING )?INDEX").arg(table))),
             qPrintable(joined));
}

// The key-list table and the session context belong to each connection's private schema.
void tst_PlantSchema::sessionObjectsAreNotInTheFile()
{
    // Each attached schema has its own sqlite_master. Objects in a connection's temporary schema
    // are listed elsewhere, so they do not count here even if this connection has them.
    QCOMPARE(PlantFixture::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM NORTA_FIS.sqlite_master "
                                                       "WHERE name IN ('CLAUSULA_IN', 'SESSAO')"))
                 .toInt(),
             0);
}

void tst_PlantSchema::datesAlwaysCarryTheTime_data()
{
    // Written as schema.table.column. The date columns of LOTE_ABATE, CARCACA_PESAGEM and
    // RECEPCAO_PRODUTO appear in no row of columns_data(), so they are named only here.
    QTest::addColumn<QString>("column");
    QTest::newRow("weighing") << "NORTA_PEC.PESAGEM_DESOSSA.DATA_MOVIMENTO";
    QTest::newRow("slaughter") << "NORTA_PEC.REGISTRO_ABATE.DATA_ABATE";
    QTest::newRow("slaughter lot") << "NORTA_PEC.LOTE_ABATE.DATA_ABATE";
    QTest::newRow("carcass weighing") << "NORTA_PEC.CARCACA_PESAGEM.DATA_PESAGEM";
    QTest::newRow("entry lot") << "NORTA_PCP.LOTE_ENTRADA.DATA_ABATE";
    QTest::newRow("daily order") << "NORTA_PCP.ORDEM_PRODUCAO.DATA";
    QTest::newRow("order opening") << "NORTA_PCP.TABELA_PCP.DATA_ABERTURA";
    QTest::newRow("reception") << "NORTA_VEN.RECEPCAO_PRODUTO.DATA_RECEPCAO";
}

void tst_PlantSchema::datesAlwaysCarryTheTime()
{
    QFETCH(QString, column);
    // Parts 0 to 1 keep the qualified table, part 2 the column: "NORTA_PCP.ORDEM_PRODUCAO.DATA"
    // gives "NORTA_PCP.ORDEM_PRODUCAO" and "DATA".
    const QString table = column.section(QLatin1Char('.'), 0, 1);
    const QString name = column.section(QLatin1Char('.'), 2);
    // COUNT of a column skips nulls, so this demands at least one real value. Without it, the next
    // check would pass on an empty table or a column of nulls.
    QVERIFY(PlantFixture::scalar(m_db, QStringLiteral("SELECT COUNT(%1) FROM %2").arg(name, table)).toInt() > 0);
    // A real date and time of the form YYYY-MM-DD HH:MM:SS reads back unchanged through datetime().
    QCOMPARE(PlantFixture::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM %2 WHERE %1 IS NOT NULL AND "
                                                       "(datetime(%1) IS NULL OR datetime(%1) <> %1)")
                                            .arg(name, table))
                 .toInt(),
             0);
}

void tst_PlantSchema::referencesHold()
{
    // A second connection with its own name, so m_db stays open and untouched.
    QSqlDatabase file = PlantFixture::openFile(QStringLiteral("references"), m_path);
    {
        QSqlQuery check(file);
        // Reports rows whose reference has no parent, whether or not foreign keys were being
        // enforced when the rows were written.
        QVERIFY(check.exec(QStringLiteral("PRAGMA foreign_key_check")));
        QStringList violations;
        // Value 0 is the table holding the faulty row and value 1 its rowid, so an entry reads
        // like QUARTEIO#17.
        while (check.next())
            violations << check.value(0).toString() + QLatin1Char('#') + check.value(1).toString();
        // The message shows at most ten entries, as one missing parent can be referred to by many
        // rows.
        QVERIFY2(violations.isEmpty(), qPrintable(violations.mid(0, 10).join(QLatin1String(", "))));
    }
    // The inner block has already destroyed the query; with the handle reset as well, nothing
    // refers to the connection when it is closed.
    file = QSqlDatabase();
    PlantFixture::closeConnection(QStringLiteral("references"));
}

void tst_PlantSchema::strictTypesRefuseWrongValues()
{
    QSqlDatabase file = PlantFixture::openFile(QStringLiteral("strict"), m_path);
    {
        QSqlQuery insert(file);
        // Only PESO has a value of the wrong type. In an ordinary SQLite table, a REAL column
        // would accept 'pesado' and keep it as text; a STRICT table raises an error instead. The
        // test expects exec() to fail, so no row is added to the shared file.
        QVERIFY(!insert.exec(QStringLiteral("INSERT INTO PESAGEM_DESOSSA (ID_ORDEM_PRODUCAO, ID_LOTE_ENTRADA, PESO, "
                                            "DATA_MOVIMENTO) VALUES (1, 1, 'pesado', '2024-03-09 10:00:00')")));
    }
    file = QSqlDatabase();
    PlantFixture::closeConnection(QStringLiteral("strict"));
}

// Starts a QCoreApplication, enough for Qt's SQL drivers without a display. The moc output is
// included below because the Q_OBJECT class is declared in this source, not in a header.
QTEST_GUILESS_MAIN(tst_PlantSchema)
#include "tst_plantschema.moc"
