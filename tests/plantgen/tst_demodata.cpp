// The demo data: deterministic for a seed and start, sized by days and carcasses per day, and
// covering every path the report's four branches, rules and legend can take.
#include "tests/fixtures/PlantFixture.h"

#include "plantdb/SqlitePlantObjects.h"
#include "plantgen/PlantDb.h"

#include <QCryptographicHash>
#include <QImage>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The side text of the conformity text: per side when the plant keeps sides apart, else 'AB'.
const char sideText[] = "CASE WHEN IFNULL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0) = 1 "
                        "THEN CASE WHEN %1 = 1 THEN 'A' ELSE 'B' END ELSE 'AB' END";

// The four branches of the report's list, with their joins and value rules but without the
// filters, each as a view of the columns the coverage checks read.
QString branchCarcasses(bool quartered)
{
    // The side comes from the quartering row in B1 and from the weighing in B2. B1 joins
    // quartering by record and entry lot, so a weighing whose lot holds quartering rows for both
    // sides appears once as side 1 and once as side 2.
    const QString side = quartered ? QStringLiteral("Q.BANDA") : QStringLiteral("PD.BANDA");
    // Last resort for the storage address, reached only when the addresses on the slaughter record
    // give nothing: the quartering row supplies it in B1, the weighing itself in B2.
    const QString fallbackAddress =
        quartered ? QStringLiteral("Q.ID_ENDERECO_ALMOXARIFADO") : QStringLiteral("PD.ID_ENDERECO_ALMOXARIFADO");
    // PARAMETROS is left joined, so a company without a row there has a null flag; IFNULL turns it
    // into 0 and the company is treated as not keeping sides apart.
    const QString perSide = QStringLiteral("IFNULL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0) = 1");
    // The seven texts go into one arg call, in the order view name, side, conformity text,
    // quartering join, per-side test, fallback address, final filter. A single call replaces all
    // markers at once, so the inserted SQL is not scanned for markers again. Habilitation takes
    // the first value present: with no entry lot value, finals 4 and 7 and slaughter lot 2, side 2
    // gets 7 when sides are kept apart and 4 otherwise. If final B is null on a per-side plant,
    // the slaughter lot's 2 is used, not final A.
    return QStringLiteral(
               "CREATE TEMP VIEW %1 AS SELECT EMP.CODIGO_EMPRESA AS COMPANY, LP.ID_LINHA_PRODUCAO AS LINE, "
               " PR.CODIGO_EMPRESA IS NOT NULL AS HAS_PARAMS, IFNULL(PR.UTILIZA_DESCLASSIFICACAO_BANDA, 0) AS PER_SIDE,"
               " %2 AS SIDE, PD.ID_REGISTRO_ABATE AS RECORD, PD.ID_LOTE_ENTRADA AS LOT, CA.TIPO_CAMARA AS CHAMBER_TYPE,"
               " CA.ID_CAMARA IS NOT NULL AS HAS_CHAMBER, R.ID_ENDERECO_ALMOXARIFADO AS RECORD_ADDRESS,"
               " LE.PROCEDENCIA AS LOT_HABILITATION, R.PROCEDENCIA_FINAL AS FINAL_A, R.PROCEDENCIA_FINAL_B AS FINAL_B,"
               " R.CLASSIFICACAO_CHILE_A AS CHILE_A, R.CLASSIFICACAO_CHILE_B AS CHILE_B, DIA.NUMERO_DIA AS SISBOV,"
               " R.NUMERO_BRINCO AS EAR_TAG, F.REFERENCIA_RASTREABILIDADE AS QUARTER_TYPE, OP.DATA AS ENTRY_DATE,"
               " PD.DATA_MOVIMENTO AS MOVED, PD.PESO AS WEIGHT, DA.ID_DESTINO_ABATE AS HABILITATION, %3 AS STATUS"
               " FROM NORTA_PEC.PESAGEM_DESOSSA PD"
               " %4"
               " JOIN NORTA_PEC.REGISTRO_ABATE R ON R.ID_REGISTRO_ABATE = PD.ID_REGISTRO_ABATE"
               " JOIN NORTA_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE"
               " JOIN NORTA_PEC.CARCACA_PESAGEM C ON C.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM"
               " JOIN NORTA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA"
               " JOIN NORTA_PCP.ORDEM_PRODUCAO OP ON OP.ID_ORDEM_PRODUCAO = PD.ID_ORDEM_PRODUCAO"
               " JOIN NORTA_PCP.TABELA_PCP PCP ON PCP.ID_TABELA_PCP = OP.ID_TABELA_PCP"
               " JOIN NORTA_PCP.FAMILIA F ON F.ID_FAMILIA = PCP.ID_FAMILIA"
               " JOIN NORTA_PCP.LINHA_PRODUCAO LP ON LP.ID_LINHA_PRODUCAO = PCP.ID_LINHA_PRODUCAO"
               " JOIN NORTA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = LP.CODIGO_EMPRESA"
               "  AND EMP.CODIGO_EMPRESA = R.CODIGO_EMPRESA"
               " LEFT JOIN NORTA_PEC.PARAMETROS PR ON PR.CODIGO_EMPRESA = EMP.CODIGO_EMPRESA"
               " LEFT JOIN NORTA_PEC.DIA DIA ON DIA.ID_DIA = R.ID_DIA"
               " JOIN NORTA_MAT.ENDERECO_ALMOXARIFADO EA ON EA.ID_ENDERECO_ALMOXARIFADO = COALESCE("
               "  CASE WHEN %5 THEN CASE WHEN %2 = 1 THEN R.ID_ENDERECO_ALMOXARIFADO"
               "  ELSE R.ID_ENDERECO_ALMOXARIFADO_B END ELSE R.ID_ENDERECO_ALMOXARIFADO END,"
               "  COALESCE(R.ID_ENDERECO_ALMOXARIFADO, %6))"
               " LEFT JOIN NORTA_MAT.CAMARA CA ON CA.ID_CAMARA = EA.ID_CAMARA"
               " JOIN NORTA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = COALESCE(LE.PROCEDENCIA,"
               "  CASE WHEN %5 THEN CASE WHEN %2 = 1 THEN R.PROCEDENCIA_FINAL ELSE R.PROCEDENCIA_FINAL_B END"
               "  ELSE R.PROCEDENCIA_FINAL END, L.ID_DESTINO_ABATE)"
               " %7")
        .arg(quartered ? QStringLiteral("B1") : QStringLiteral("B2"), side,
             SqlitePlantObjects::instance().concatenaDestino(QStringLiteral("R.ID_REGISTRO_ABATE"),
                                                             QString::fromLatin1(sideText).arg(side),
                                                             QStringLiteral("LE.ID_LOTE_ENTRADA")),
             quartered ? QStringLiteral("JOIN NORTA_PCP.QUARTEIO Q ON Q.ID_REGISTRO_ABATE = PD.ID_REGISTRO_ABATE"
                                        " AND Q.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA")
                       : QString(),
             perSide, fallbackAddress,
             quartered ? QString()
                       : QStringLiteral("WHERE NOT EXISTS (SELECT 1 FROM NORTA_PCP.QUARTEIO Q"
                                        " WHERE Q.ID_REGISTRO_ABATE = PD.ID_REGISTRO_ABATE"
                                        " AND Q.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA)"));
}

// B3 reaches weighings through the entry lot and never joins the slaughter record, so chamber and
// address come from the lot. Its habilitation is not read from the piece: a scalar subquery picks
// the domestic-market one of type P, which is why coverage_data demands exactly one such row.
QString branchPieceLots()
{
    // Weighings and quartering rows meet only through the lot, which multiplies them; DISTINCT
    // folds rows that agree in all selected columns. The null test on the reception item keeps out
    // lots that came from a reception, since those belong to B4. Address and chamber are left
    // joined so that a lot without an address stays in the view.
    return QStringLiteral(
               "CREATE TEMP VIEW B3 AS SELECT DISTINCT EMP.CODIGO_EMPRESA AS COMPANY, LP2.ID_LINHA_PRODUCAO AS LINE,"
               " CA.TIPO_CAMARA AS CHAMBER_TYPE, CA.ID_CAMARA IS NOT NULL AS HAS_CHAMBER, Q.BANDA AS SIDE,"
               " F.REFERENCIA_RASTREABILIDADE AS QUARTER_TYPE, PD.PESO AS WEIGHT, PD.DATA_MOVIMENTO AS MOVED,"
               " DA.ID_DESTINO_ABATE AS HABILITATION, %1 AS STATUS"
               " FROM NORTA_PEC.PESAGEM_DESOSSA PD"
               " JOIN NORTA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = PD.ID_LOTE_ENTRADA"
               " JOIN NORTA_PCP.QUARTEIO Q ON Q.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA"
               " JOIN NORTA_PCP.ORDEM_PRODUCAO OP ON OP.ID_ORDEM_PRODUCAO = PD.ID_ORDEM_PRODUCAO"
               " JOIN NORTA_PCP.TABELA_PCP PCP ON PCP.ID_TABELA_PCP = OP.ID_TABELA_PCP"
               " JOIN NORTA_PCP.FAMILIA F ON F.ID_FAMILIA = PCP.ID_FAMILIA"
               " JOIN NORTA_PCP.LINHA_PRODUCAO LP2 ON LP2.ID_LINHA_PRODUCAO = PCP.ID_LINHA_PRODUCAO"
               " JOIN NORTA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = LP2.CODIGO_EMPRESA"
               " LEFT JOIN NORTA_PEC.PARAMETROS PR ON PR.CODIGO_EMPRESA = EMP.CODIGO_EMPRESA"
               " LEFT JOIN NORTA_MAT.ENDERECO_ALMOXARIFADO EA"
               "  ON EA.ID_ENDERECO_ALMOXARIFADO = LE.ID_ENDERECO_ALMOXARIFADO"
               " LEFT JOIN NORTA_MAT.CAMARA CA ON CA.ID_CAMARA = EA.ID_CAMARA"
               " JOIN NORTA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = (SELECT DS.ID_DESTINO_ABATE"
               "  FROM NORTA_PEC.DESTINO_ABATE DS WHERE DS.TIPO_DESTINO = 'P' AND DS.MERCADO_INTERNO = 1)"
               " WHERE Q.FORMA_PESAGEM = 'P' AND LE.ID_ITEM_RECEPCAO_PRODUTO IS NULL")
        .arg(SqlitePlantObjects::instance().concatenaDestino(
            QStringLiteral("Q.ID_REGISTRO_ABATE"), QString::fromLatin1(sideText).arg(QStringLiteral("Q.BANDA")),
            QStringLiteral("LE.ID_LOTE_ENTRADA")));
}

// B4 starts from the reception item instead of the weighing and takes the habilitation straight
// from the reception. The traced item is left joined, so an untraced one stays with TRACED = 0 and
// null sequence, SISBOV and supplier number.
QString branchReceived()
{
    // Quartering and weighing are both joined by lot alone and there is no DISTINCT: a lot with 2
    // quartering rows and 3 weighings gives 6 rows. The checks on B4 only ask for at least one
    // row, so they must not be read as piece counts.
    return QStringLiteral(
               "CREATE TEMP VIEW B4 AS SELECT EMP.CODIGO_EMPRESA AS COMPANY, LP.ID_LINHA_PRODUCAO AS LINE,"
               " CA.TIPO_CAMARA AS CHAMBER_TYPE, CA.ID_CAMARA IS NOT NULL AS HAS_CHAMBER, Q.BANDA AS SIDE,"
               " P.TIPO_PECA AS PIECE_TYPE, RIR.ID_RECEPCAO_ITEM_RASTREADO IS NOT NULL AS TRACED,"
               " RIR.SEQUENCIA_ABATE AS SEQUENCE, RIR.DIA AS SISBOV, RIR.SIF AS SUPPLIER_SIF, PD.PESO AS WEIGHT,"
               " DA.ID_DESTINO_ABATE AS HABILITATION, %1 AS STATUS"
               " FROM NORTA_VEN.ITEM_RECEPCAO_PRODUTO IR"
               " LEFT JOIN NORTA_PCP.RECEPCAO_ITEM_RASTREADO RIR"
               "  ON RIR.ID_RECEPCAO_ITEM_RASTREADO = IR.ID_RECEPCAO_ITEM_RASTREADO"
               " JOIN NORTA_VEN.RECEPCAO_PRODUTO R ON R.ID_RECEPCAO_PRODUTO = IR.ID_RECEPCAO_PRODUTO"
               " JOIN NORTA_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE"
               " JOIN NORTA_PCP.LOTE_ENTRADA LE ON LE.ID_ITEM_RECEPCAO_PRODUTO = IR.ID_ITEM_RECEPCAO_PRODUTO"
               " JOIN NORTA_PCP.QUARTEIO Q ON Q.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA"
               " JOIN NORTA_PEC.PESAGEM_DESOSSA PD ON PD.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA"
               " JOIN NORTA_PCP.ORDEM_PRODUCAO OP ON OP.ID_ORDEM_PRODUCAO = PD.ID_ORDEM_PRODUCAO"
               " JOIN NORTA_PCP.TABELA_PCP T ON T.ID_TABELA_PCP = OP.ID_TABELA_PCP"
               " JOIN NORTA_PCP.LINHA_PRODUCAO LP ON LP.ID_LINHA_PRODUCAO = T.ID_LINHA_PRODUCAO"
               " JOIN NORTA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = LP.CODIGO_EMPRESA"
               " JOIN NORTA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = R.ID_DESTINO_ABATE"
               " JOIN NORTA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO"
               " LEFT JOIN NORTA_PEC.PARAMETROS PR ON PR.CODIGO_EMPRESA = EMP.CODIGO_EMPRESA"
               " LEFT JOIN NORTA_MAT.ENDERECO_ALMOXARIFADO EA"
               "  ON EA.ID_ENDERECO_ALMOXARIFADO = LE.ID_ENDERECO_ALMOXARIFADO"
               " LEFT JOIN NORTA_MAT.CAMARA CA ON CA.ID_CAMARA = EA.ID_CAMARA")
        .arg(SqlitePlantObjects::instance().concatenaDestino(
            QStringLiteral("Q.ID_REGISTRO_ABATE"), QString::fromLatin1(sideText).arg(QStringLiteral("Q.BANDA")),
            QStringLiteral("LE.ID_LOTE_ENTRADA")));
}

// Reduces a database file to one SHA-256 value over its text dump, so two files can be compared by
// content rather than by bytes on disk. The columns named in skipColumns are handed to the dump,
// which lets a caller disregard values that differ from run to run.
QByteArray contentHash(const QString &path, const QStringList &skipColumns = {})
{
    // The connection name is built from the path, so it differs for each file and does not clash
    // with the names the tests use for their own connections.
    const QString name = QStringLiteral("dump-") + path;
    QByteArray hash;
    {
        // The handle lives in an inner block so that it is gone before the connection is closed by
        // name; Qt expects no QSqlDatabase copy to be in use when a connection is removed.
        QSqlDatabase db = PlantFixture::openFile(name, path);
        hash = QCryptographicHash::hash(PlantFixture::dump(db, skipColumns).toUtf8(), QCryptographicHash::Sha256);
    }
    // Must stay outside the block above, after the handle has been destroyed.
    PlantFixture::closeConnection(name);
    return hash.toHex();
}

} // namespace

// Qt Test runs initTestCase first, the private slots in order of declaration, then
// cleanupTestCase. The coverage and logo tests only read the shared database in m_db; the others
// create their own files, so their options can differ without disturbing the coverage rows.
class tst_DemoData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void coverage_data();
    void coverage();
    void logosAreBitmaps();
    void sizedByDaysAndCarcasses();
    void sameSeedAndStartGiveTheSameContent();
    void periodEndsTodayByDefault();

private:
    // Takes the options by value and returns the full path, so a call can be nested directly in
    // the one that opens the file.
    QString create(const QString &name, PlantDb::Options options);

    // Owns every database file of the run and removes the directory when destroyed. It is declared
    // before m_db and therefore outlives it.
    QTemporaryDir m_dir;
    // Connection to the coverage database, which also holds the temporary views B1 to B4. It has
    // to stay open through all coverage rows, because the views vanish with the connection.
    QSqlDatabase m_db;
};

QString tst_DemoData::create(const QString &name, PlantDb::Options options)
{
    const QString path = m_dir.filePath(name);
    PlantDb::create(path, options);
    return path;
}

void tst_DemoData::initTestCase()
{
    // Without a directory no file can be created. A failure here makes Qt Test skip the test
    // functions instead of failing each one.
    QVERIFY(m_dir.isValid());
    PlantDb::Options options;
    // Three days of 100 carcasses give 300 in all, and every path listed in coverage_data has to
    // turn up among them. Lowering either number can make the rarer rows come out empty.
    options.days = 3;
    options.carcassesPerDay = 100;
    // The three days are 30 January, 31 January and 1 February. A carcass of the 31st that is
    // still being deboned after midnight is weighed in February, which the month-end row of
    // coverage_data looks for.
    options.start = QDate(2024, 1, 30); // deboning crosses the end of January
    // Given in lower case here, while the row on the hidden company looks for SUPERVISOR in
    // capitals. Change both together.
    options.dbUser = QStringLiteral("supervisor");
    options.dbPassword = QStringLiteral("outra-senha");
    m_db = PlantFixture::attach(QStringLiteral("coverage"), create(QStringLiteral("coverage.db"), options));
    QVERIFY(m_db.isOpen());
    // The views are temporary because SQLite lets only a temporary view refer to tables of other
    // attached databases; they are also kept out of the file itself. A mistake in the SQL shows up
    // here with its error text, or at the first query that reads the view.
    for (const QString &view : {branchCarcasses(true), branchCarcasses(false), branchPieceLots(), branchReceived()}) {
        QSqlQuery create(m_db);
        QVERIFY2(create.exec(view), qPrintable(create.lastError().text()));
    }
}

void tst_DemoData::cleanupTestCase()
{
    // Assigning an empty handle releases the member's copy, which must happen before the
    // connection is closed by name.
    m_db = QSqlDatabase();
    PlantFixture::closeConnection(QStringLiteral("coverage"));
}

// Each row counts the rows of one path; the path is covered when the count lies between min and
// max (max -1: no upper bound). Checks of realistic values expect no offending row.
void tst_DemoData::coverage_data()
{
    // Names and types have to match the QFETCH calls in coverage, which look the values up by
    // name.
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");

    // For a path that must occur: one row is enough, and there is no upper limit.
    const auto covered = [](const char *name, const char *query) {
        QTest::newRow(name) << QString::fromUtf8(query) << 1 << -1;
    };
    // For values that must not occur: the query selects offenders, and the only accepted count is
    // 0.
    const auto none = [](const char *name, const char *query) {
        QTest::newRow(name) << QString::fromUtf8(query) << 0 << 0;
    };

    // The four branches and both sides.
    covered("quartered, side A", "SELECT COUNT(*) FROM B1 WHERE SIDE = 1");
    // Sides are numbered 1 for A and 2 for B, the same numbering sideText relies on.
    covered("quartered, side B", "SELECT COUNT(*) FROM B1 WHERE SIDE = 2");
    covered("unquartered, side A", "SELECT COUNT(*) FROM B2 WHERE SIDE = 1");
    covered("unquartered, side B", "SELECT COUNT(*) FROM B2 WHERE SIDE = 2");
    covered("weighed by piece without slaughter record", "SELECT COUNT(*) FROM B3");
    // Here the row name is a printf-style format, while the type enters the query through arg.
    for (int type = 1; type <= 4; ++type)
        QTest::addRow("received piece type %d", type)
            << QStringLiteral("SELECT COUNT(*) FROM B4 WHERE PIECE_TYPE = %1").arg(type) << 1 << -1;
    // NOT IN yields null for a null type, so pieces without a type are not counted here and need
    // the row that follows.
    covered("received piece of another type", "SELECT COUNT(*) FROM B4 WHERE PIECE_TYPE NOT IN (1, 2, 3, 4)");
    covered("received piece without type", "SELECT COUNT(*) FROM B4 WHERE PIECE_TYPE IS NULL");
    covered("received item traced", "SELECT COUNT(*) FROM B4 WHERE TRACED AND SEQUENCE > 0 AND SUPPLIER_SIF > 0");
    covered("received item not traced", "SELECT COUNT(*) FROM B4 WHERE NOT TRACED");

    // Chambers.
    covered("carcass in a sequestration chamber", "SELECT COUNT(*) FROM B1 WHERE CHAMBER_TYPE = 'S'");
    covered("unquartered carcass in a sequestration chamber", "SELECT COUNT(*) FROM B2 WHERE CHAMBER_TYPE = 'S'");
    // The address is an inner join in B1, so such a carcass does have an address; it is the
    // address that belongs to no chamber.
    covered("carcass without chamber", "SELECT COUNT(*) FROM B1 WHERE NOT HAS_CHAMBER");
    covered("carcass in a cooling chamber", "SELECT COUNT(*) FROM B1 WHERE CHAMBER_TYPE = 'R'");
    // Needs one record whose side 1 lies in a chamber of type R and side 2 in one of type S. Only
    // a per-side plant can show this through the record's addresses, since elsewhere both sides
    // resolve to the record's first address.
    covered("only side B in a sequestration chamber",
            "SELECT COUNT(*) FROM B1 WHERE PER_SIDE = 1 AND SIDE = 2 AND CHAMBER_TYPE = 'S' AND RECORD IN "
            "(SELECT RECORD FROM B1 WHERE SIDE = 1 AND CHAMBER_TYPE = 'R')");
    covered("piece lot in a sequestration chamber", "SELECT COUNT(*) FROM B3 WHERE CHAMBER_TYPE = 'S'");
    covered("piece lot without address", "SELECT COUNT(*) FROM B3 WHERE NOT HAS_CHAMBER");
    covered("received lot in a sequestration chamber", "SELECT COUNT(*) FROM B4 WHERE CHAMBER_TYPE = 'S'");
    covered("received lot without address", "SELECT COUNT(*) FROM B4 WHERE NOT HAS_CHAMBER");

    // Chile classifications.
    covered("Chile on side A only", "SELECT COUNT(*) FROM B1 WHERE CHILE_A IS NOT NULL AND CHILE_B IS NULL");
    covered("Chile on side B only", "SELECT COUNT(*) FROM B1 WHERE CHILE_A IS NULL AND CHILE_B IS NOT NULL");
    covered("Chile on both sides", "SELECT COUNT(*) FROM B1 WHERE CHILE_A IS NOT NULL AND CHILE_B IS NOT NULL");
    covered("no Chile classification", "SELECT COUNT(*) FROM B1 WHERE CHILE_A IS NULL AND CHILE_B IS NULL");

    // Plant parameters.
    covered("plant keeping habilitation per side", "SELECT COUNT(*) FROM B1 WHERE PER_SIDE = 1");
    // PER_SIDE is 0 for a company without parameters too, so HAS_PARAMS is needed to prove that
    // the flag was read from an existing row.
    covered("plant not keeping habilitation per side", "SELECT COUNT(*) FROM B1 WHERE HAS_PARAMS AND PER_SIDE = 0");
    covered("company without parameters", "SELECT COUNT(*) FROM B1 WHERE NOT HAS_PARAMS");
    // B4 has no HAS_PARAMS column, so the company without parameters is picked by its number, 3.
    // Renumbering the companies in the demo data would break this row.
    covered("company without parameters, received", "SELECT COUNT(*) FROM B4 WHERE COMPANY = 3");
    covered("emission date printed",
            "SELECT COUNT(*) FROM B1 JOIN NORTA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = B1.COMPANY "
            "WHERE P.DATA_EMISSAO_RELATORIO = 1");
    covered("emission date not printed (0)",
            "SELECT COUNT(*) FROM B1 JOIN NORTA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = B1.COMPANY "
            "WHERE P.DATA_EMISSAO_RELATORIO = 0");
    // The inner join guarantees that a parameter row exists, so a null here is a null setting and
    // not a missing company.
    covered("emission date not printed (null)",
            "SELECT COUNT(*) FROM B1 JOIN NORTA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = B1.COMPANY "
            "WHERE P.DATA_EMISSAO_RELATORIO IS NULL");

    // Entry lots: both sides of a carcass in one lot lists each weighing once per quartering row.
    covered("both sides in one entry lot",
            "SELECT COUNT(*) FROM NORTA_PCP.QUARTEIO Q WHERE Q.BANDA = 2 AND EXISTS (SELECT 1 FROM NORTA_PCP.QUARTEIO "
            "Q2 WHERE Q2.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE AND Q2.ID_LOTE_ENTRADA = Q.ID_LOTE_ENTRADA AND "
            "Q2.BANDA = 1)");
    covered("sides in separate entry lots",
            "SELECT COUNT(*) FROM NORTA_PCP.QUARTEIO Q WHERE Q.BANDA = 2 AND EXISTS (SELECT 1 FROM NORTA_PCP.QUARTEIO "
            "Q2 WHERE Q2.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE AND Q2.ID_LOTE_ENTRADA <> Q.ID_LOTE_ENTRADA)");

    // Habilitation of a piece (entry lot, final of the side, slaughter lot) and its conformity text.
    covered("habilitation from the entry lot", "SELECT COUNT(*) FROM B1 WHERE LOT_HABILITATION IS NOT NULL");
    // The comparison of the two finals is null if either is missing, so both must be set and
    // differ. Only then does HABILITATION = FINAL_B prove that side B's own value was chosen.
    covered("habilitation from the final of side B",
            "SELECT COUNT(*) FROM B1 WHERE PER_SIDE = 1 AND SIDE = 2 AND LOT_HABILITATION IS NULL "
            "AND FINAL_B <> FINAL_A AND HABILITATION = FINAL_B");
    covered("habilitation from the slaughter lot",
            "SELECT COUNT(*) FROM B1 WHERE LOT_HABILITATION IS NULL AND FINAL_A IS NULL");
    covered("storage address from the quartering", "SELECT COUNT(*) FROM B1 WHERE RECORD_ADDRESS IS NULL");
    covered("storage address from the weighing", "SELECT COUNT(*) FROM B2 WHERE RECORD_ADDRESS IS NULL");
    covered("conformity text over 100 characters", "SELECT COUNT(*) FROM B1 WHERE LENGTH(STATUS) > 100");
    // Pairs the two sides of a record and compares their texts. A difference needs a per-side
    // plant, because elsewhere both sides are asked for with the same text, AB.
    covered("conformity text per side differs",
            "SELECT COUNT(*) FROM B1 X JOIN B1 Y ON X.RECORD = Y.RECORD AND X.SIDE = 1 AND Y.SIDE = 2 "
            "WHERE X.STATUS <> Y.STATUS");
    // The percent signs are LIKE wildcards. They are left alone because this text goes through
    // fromUtf8 without any arg call.
    covered("conformity text of a piece lot", "SELECT COUNT(*) FROM B3 WHERE STATUS LIKE '%MI - %'");
    covered("conformity text of a received lot", "SELECT COUNT(*) FROM B4 WHERE STATUS LIKE '%MI - %'");
    // Both tests are needed: comparing a null with an empty string gives null, so a missing text
    // would otherwise go uncounted.
    none("carcass piece without conformity text", "SELECT COUNT(*) FROM B1 WHERE STATUS IS NULL OR STATUS = ''");
    // The lower and upper bound are both 1 because the subquery in B3 expects a single row. With
    // none, B3 would be empty; with two, SQLite would take whichever came first.
    QTest::newRow("exactly one domestic-market habilitation of type P")
        << QStringLiteral(
               "SELECT COUNT(*) FROM NORTA_PEC.DESTINO_ABATE WHERE TIPO_DESTINO = 'P' AND MERCADO_INTERNO = 1")
        << 1 << 1;
    // Each comparison gives 0 or 1, so unequal results mean exactly one of them holds. Type P
    // without domestic market gives 1 <> 0 and counts; type P with it gives 1 <> 1 and does not.
    covered("other habilitations of type P or domestic market",
            "SELECT COUNT(*) FROM NORTA_PEC.DESTINO_ABATE WHERE (TIPO_DESTINO = 'P') <> (MERCADO_INTERNO = 1)");
    covered("inactive habilitation", "SELECT COUNT(*) FROM NORTA_PEC.DESTINO_ABATE WHERE ATIVO = 0");
    covered("active habilitation", "SELECT COUNT(*) FROM NORTA_PEC.DESTINO_ABATE WHERE ATIVO = 1");

    // Lines, companies, permissions, families.
    covered("mixed line with weighings", "SELECT COUNT(*) FROM B1 JOIN NORTA_PCP.LINHA_PRODUCAO L "
                                         "ON L.ID_LINHA_PRODUCAO = B1.LINE WHERE L.TIPO_PROCESSO = 'M'");
    covered("inactive deboning line", "SELECT COUNT(*) FROM NORTA_PCP.LINHA_PRODUCAO WHERE ATIVA = 0");
    covered("line of another process", "SELECT COUNT(*) FROM NORTA_PCP.LINHA_PRODUCAO "
                                       "WHERE ATIVA = 1 AND TIPO_PROCESSO NOT IN ('M', 'D')");
    covered("line with its own inspection number and place",
            "SELECT COUNT(*) FROM B1 JOIN NORTA_PCP.LINHA_PRODUCAO L ON L.ID_LINHA_PRODUCAO = B1.LINE "
            "WHERE L.SIF IS NOT NULL AND L.LOCAL_PRODUCAO IS NOT NULL");
    covered("line with its place only",
            "SELECT COUNT(*) FROM B1 JOIN NORTA_PCP.LINHA_PRODUCAO L "
            "ON L.ID_LINHA_PRODUCAO = B1.LINE WHERE L.SIF IS NULL AND L.LOCAL_PRODUCAO IS NOT NULL");
    covered("line without inspection number nor place",
            "SELECT COUNT(*) FROM B1 JOIN NORTA_PCP.LINHA_PRODUCAO L ON L.ID_LINHA_PRODUCAO = B1.LINE "
            "WHERE L.SIF IS NULL AND L.LOCAL_PRODUCAO IS NULL");
    // COUNT(DISTINCT) returns the number of companies itself, so the minimum is 4 instead of the
    // usual 1.
    QTest::newRow("several companies with weighings")
        << QStringLiteral("SELECT COUNT(DISTINCT COMPANY) FROM B1") << 4 << -1;
    // The join to B1 limits the search to lines that have weighings, so the company is hidden
    // although it has data to show.
    covered("company hidden from the database user",
            "SELECT COUNT(*) FROM NORTA_PCP.LINHA_PRODUCAO L JOIN B1 ON B1.LINE = L.ID_LINHA_PRODUCAO WHERE NOT EXISTS "
            "(SELECT 1 FROM NORTA_FIS.USUARIO_EMPRESA U WHERE U.CODIGO_EMPRESA = L.CODIGO_EMPRESA "
            "AND U.NOME_USUARIO = 'SUPERVISOR')");
    for (int type = 1; type <= 3; ++type)
        QTest::addRow("weighings of quarter type %d", type)
            << QStringLiteral("SELECT COUNT(*) FROM B1 WHERE QUARTER_TYPE = %1").arg(type) << 1 << -1;
    covered("weighings of a family without quarter type", "SELECT COUNT(*) FROM B1 WHERE QUARTER_TYPE IS NULL");
    covered("inactive family with quarter type",
            "SELECT COUNT(*) FROM NORTA_PCP.FAMILIA WHERE ATIVO = 0 AND REFERENCIA_RASTREABILIDADE IN (1, 2, 3)");
    covered("family without quarter type",
            "SELECT COUNT(*) FROM NORTA_PCP.FAMILIA WHERE REFERENCIA_RASTREABILIDADE IS NULL");

    // Orders and deboning times.
    covered("order with several daily orders",
            "SELECT COUNT(*) FROM (SELECT ID_TABELA_PCP FROM NORTA_PCP.ORDEM_PRODUCAO "
            "GROUP BY ID_TABELA_PCP HAVING COUNT(*) > 1)");
    // date() drops the time of day, so only a change of calendar day counts: an order of 31
    // January weighed at 01:00 on 1 February qualifies, one weighed at 23:00 on the 31st does not.
    covered("deboning past midnight", "SELECT COUNT(*) FROM B1 WHERE date(MOVED) > date(ENTRY_DATE)");
    // Compares month numbers alone, so it depends on the start date chosen in initTestCase.
    covered("deboning past the end of a month",
            "SELECT COUNT(*) FROM B1 WHERE strftime('%m', MOVED) <> strftime('%m', ENTRY_DATE)");

    // Identification and realistic values.
    covered("carcass with SISBOV document", "SELECT COUNT(*) FROM B1 WHERE SISBOV IS NOT NULL");
    covered("carcass with ear tag only", "SELECT COUNT(*) FROM B1 WHERE SISBOV IS NULL AND EAR_TAG IS NOT NULL");
    // GLOB has character classes, which LIKE in SQLite lacks, and it must match the whole text.
    // The pattern is 10 plus 5 digit classes, so 14 digits, 16 digits or a letter all count as
    // offending.
    none("SISBOV number not of 15 digits", "SELECT COUNT(*) FROM NORTA_PEC.DIA WHERE NUMERO_DIA NOT GLOB "
                                           "'[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]"
                                           "[0-9][0-9][0-9][0-9][0-9]'");
    // BETWEEN includes its ends, so 40 and 120 kg are accepted. Quarter type 2 is left out of this
    // check.
    none("quarter outside 40-120 kg",
         "SELECT COUNT(*) FROM B1 WHERE QUARTER_TYPE IN (1, 3) AND WEIGHT NOT BETWEEN 40 AND 120");
    none("piece without weight", "SELECT COUNT(*) FROM NORTA_PEC.PESAGEM_DESOSSA WHERE PESO <= 0");
}

// Runs once for each row of coverage_data, always against the shared connection.
void tst_DemoData::coverage()
{
    QFETCH(QString, query);
    QFETCH(int, min);
    QFETCH(int, max);
    const QVariant count = PlantFixture::scalar(m_db, query);
    // Checked before the bounds, because an invalid variant converts to 0 and would satisfy a row
    // that expects no offenders.
    QVERIFY2(count.isValid(), qPrintable(query));
    // A negative max switches the upper bound off. In the message the query is inserted last, so
    // percent signs in it, as in '%m', are not taken for markers.
    QVERIFY2(count.toInt() >= min && (max < 0 || count.toInt() <= max),
             qPrintable(QStringLiteral("%1 rows: %2").arg(count.toInt()).arg(query)));
}

void tst_DemoData::logosAreBitmaps()
{
    QSqlQuery logos(m_db);
    QVERIFY(logos.exec(QStringLiteral("SELECT CODIGO_EMPRESA, LOGOTIPO FROM NORTA_FIS.EMPRESA ORDER BY 1")));
    int bitmaps = 0, without = 0;
    while (logos.next()) {
        // A company may have no logo. It is counted apart and skipped, since there are no bytes to
        // decode.
        if (logos.value(1).isNull()) {
            ++without;
            continue;
        }
        QImage image;
        QVERIFY(image.loadFromData(logos.value(1).toByteArray(), "BMP"));
        QVERIFY(image.width() > 0 && image.height() > 0);
        // BM is the signature at the start of a BMP file, checked on the stored bytes in addition
        // to decoding them.
        QVERIFY(logos.value(1).toByteArray().startsWith("BM"));
        ++bitmaps;
    }
    // At least two logos must decode, while exactly one company must be without, so the demo data
    // have to keep a company with a null logo.
    QVERIFY(bitmaps >= 2);
    QCOMPARE(without, 1);
}

void tst_DemoData::sizedByDaysAndCarcasses()
{
    PlantDb::Options options;
    options.days = 4;
    options.carcassesPerDay = 37;
    // Four days from 30 December end on 2 January, so the period also crosses a year.
    options.start = QDate(2023, 12, 30);
    QSqlDatabase db = PlantFixture::attach(QStringLiteral("sized"), create(QStringLiteral("sized.db"), options));
    // 4 days of 37 carcasses make exactly 148 slaughter records; the number is a fixed size, not
    // an average.
    QCOMPARE(PlantFixture::scalar(db, QStringLiteral("SELECT COUNT(*) FROM NORTA_PEC.REGISTRO_ABATE")).toInt(), 4 * 37);
    QCOMPARE(PlantFixture::scalar(db, QStringLiteral("SELECT COUNT(DISTINCT DATA_ABATE) FROM NORTA_PEC.REGISTRO_ABATE"))
                 .toInt(),
             4);
    // Dates are stored as text with the year first, so MIN and MAX in text order are also the
    // earliest and latest day, even across the new year.
    QCOMPARE(
        PlantFixture::scalar(db, QStringLiteral("SELECT MIN(DATA) || '/' || MAX(DATA) FROM NORTA_PCP.ORDEM_PRODUCAO"))
            .toString(),
        QStringLiteral("2023-12-30 00:00:00/2024-01-02 00:00:00"));
    // Every carcass is deboned: two sides, whole or in quarters.
    QCOMPARE(PlantFixture::scalar(db, QStringLiteral("SELECT COUNT(*) FROM NORTA_PEC.REGISTRO_ABATE R WHERE "
                                                     "(SELECT COUNT(DISTINCT BANDA) FROM NORTA_PEC.PESAGEM_DESOSSA PD "
                                                     "WHERE PD.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE) <> 2"))
                 .toInt(),
             0);
    // The local handle is released first, for the same reason as in cleanupTestCase.
    db = QSqlDatabase();
    PlantFixture::closeConnection(QStringLiteral("sized"));
}

// The demo data depend on the seed and the start only; the salt of a database user is random.
void tst_DemoData::sameSeedAndStartGiveTheSameContent()
{
    PlantDb::Options options;
    options.days = 3;
    options.carcassesPerDay = 80;
    // Any fixed number will do, as long as the first two files share it.
    options.seed = 20240131;
    options.start = QDate(2024, 1, 30);
    // A database user is needed for the last comparison, which relies on the random salt stored
    // with it.
    options.dbUser = QStringLiteral("GERENTE");
    options.dbPassword = QStringLiteral("mesma-senha");
    const QString first = create(QStringLiteral("first.db"), options);
    const QString second = create(QStringLiteral("second.db"), options);
    // One option changes at a time: the seed goes up by one for the third file and back down
    // before the start moves a day. Each of those files thus differs from the first in a single
    // input.
    options.seed += 1;
    const QString otherSeed = create(QStringLiteral("other-seed.db"), options);
    options.seed -= 1;
    options.start = options.start.addDays(1);
    const QString otherStart = create(QStringLiteral("other-start.db"), options);

    // These columns depend on the random salt and have to be left out before equal content can be
    // expected.
    const QStringList secrets{QStringLiteral("SALT"), QStringLiteral("HASH_SENHA")};
    // The equal pair shows that generation is repeatable, and the two checks that follow show that
    // seed and start really influence the data.
    QCOMPARE(contentHash(first, secrets), contentHash(second, secrets));
    QVERIFY(contentHash(first, secrets) != contentHash(otherSeed, secrets));
    QVERIFY(contentHash(first, secrets) != contentHash(otherStart, secrets));
    QVERIFY(contentHash(first) != contentHash(second)); // the salts differ
}

void tst_DemoData::periodEndsTodayByDefault()
{
    // No start is set, which is what makes the default period apply.
    PlantDb::Options options;
    options.days = 2;
    options.carcassesPerDay = 20;
    QSqlDatabase db = PlantFixture::attach(QStringLiteral("today"), create(QStringLiteral("today.db"), options));
    const QDate today = QDate::currentDate();
    // The pattern letters are replaced by today's date, while the zeros and colons stand for
    // themselves and reproduce the stored midnight time.
    QCOMPARE(
        PlantFixture::scalar(db, QStringLiteral("SELECT MAX(DATA_ABATE) FROM NORTA_PEC.REGISTRO_ABATE")).toString(),
        today.toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
    // The period counts both ends, so two days reach back one day from today; in general the first
    // day is days - 1 earlier.
    QCOMPARE(
        PlantFixture::scalar(db, QStringLiteral("SELECT MIN(DATA_ABATE) FROM NORTA_PEC.REGISTRO_ABATE")).toString(),
        today.addDays(-1).toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
    db = QSqlDatabase();
    PlantFixture::closeConnection(QStringLiteral("today"));
}

// Runs with a QCoreApplication only, so no display is needed; QImage can decode the logos without
// a GUI application.
QTEST_GUILESS_MAIN(tst_DemoData)
#include "tst_demodata.moc"
