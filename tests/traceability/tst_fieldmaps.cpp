/*
 * Checks the eight global field maps that tie data set columns to JSON fields. `init()` builds
 * them and `cleanup()` releases them, so a test starts from fresh maps and can release them
 * itself. The data-driven tests name a map by a byte array and reach it through `mapNamed()`,
 * while the others also use the global pointers directly. Together they pin the entry counts, both
 * ends of each map, selected lookups, the blank keys and the number of live entries.
 */
#include "traceability/UMapeamentoDadosParaJSON.h"

#include <QtTest>

// Lets the enum travel in a QVariant, which `lookup_data()` needs for its "kind" column and
// `lookup()` for fetching it.
Q_DECLARE_METATYPE(TJSONTipoCampo)

class tst_FieldMaps : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and, for the data-driven ones, before each row;
    // `cleanup()` follows in the same rhythm.
    void init();
    void cleanup();

    void entryCounts_data();
    void entryCounts();
    void lookup_data();
    void lookup();
    void blankKeysOfTheSlaughterLotRecord();
    void keysAreTheEntriesOwnColumnNames();
    void unloadFreesEveryEntry();
};

void tst_FieldMaps::init()
{
    CriarMapeamentosDadosParaJSON();
}

void tst_FieldMaps::cleanup()
{
    // After `unloadFreesEveryEntry()` the maps are already released, so this call also depends on
    // a repeated release being accepted.
    LiberarMapeamentosDadosParaJSON();
}

// Turns a row's map name into the current global pointer. The rows carry names because Qt Test
// runs the `_data` functions before `init()`, when the maps of the coming test do not exist yet.
static TMapeamentoDadosParaJSON *mapNamed(const QByteArray &name)
{
    // Built anew on each call: a static table would keep the pointers of the first `init()`, which
    // `cleanup()` has since released.
    const QHash<QByteArray, TMapeamentoDadosParaJSON *> maps{
        {"EscalaAbate", MapeamentoEscalaAbate}, {"NotaFiscal", MapeamentoNotaFiscal},
        {"Tipificacao", MapeamentoTipificacao}, {"PesagemLote", MapeamentoPesagemLote},
        {"Pesagem", MapeamentoPesagem},         {"CarcacaLote", MapeamentoCarcacaLote},
        {"VinculoLote", MapeamentoVinculoLote}, {"LadoCarcaca", MapeamentoLadoCarcaca},
    };
    // A name that is not in the table gives a null pointer.
    return maps.value(name);
}

// Each row pins a map's size and its two ends, so an entry added, dropped or moved at either end
// shows up. A change to a map has to be matched here and in the total of 87 used further down.
void tst_FieldMaps::entryCounts_data()
{
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("firstKey");
    QTest::addColumn<QString>("lastApiField");
    // With 36 entries the indexes run from 0 to 35: the first key is read at 0 and the last API
    // field at 35.
    QTest::newRow("slaughter lot") << QByteArray("EscalaAbate") << 36 << "NUMERO_ORDEM_PRODUCAO"
                                   << "id_monitoramento";
    QTest::newRow("invoice") << QByteArray("NotaFiscal") << 3 << "CHAVE_ACESSO"
                             << "serie";
    QTest::newRow("classification, lower case") << QByteArray("Tipificacao") << 23 << "id_acabamento"
                                                << "in_cod_barra_ind";
    QTest::newRow("weighing with lot") << QByteArray("PesagemLote") << 5 << "DATA_ABATE"
                                       << "in_nr_lote_abate";
    QTest::newRow("weighing") << QByteArray("Pesagem") << 4 << "DATA_ABATE"
                              << "in_peso";
    QTest::newRow("carcass with lot") << QByteArray("CarcacaLote") << 4 << "DATA_ABATE"
                                      << "in_nr_lote_abate";
    QTest::newRow("lot link, lower case") << QByteArray("VinculoLote") << 8 << "data_abate"
                                          << "v_nr_escala_abate";
    QTest::newRow("carcass side, lower case") << QByteArray("LadoCarcaca") << 4 << "dt_abate"
                                              << "in_nr_lado";
}

void tst_FieldMaps::entryCounts()
{
    QFETCH(QByteArray, map);
    QFETCH(int, count);
    QFETCH(QString, firstKey);
    QFETCH(QString, lastApiField);
    TMapeamentoDadosParaJSON *m = mapNamed(map);
    // Stops the test at a misspelt map name, before the pointer is used.
    QVERIFY(m);
    // Compared before the entries are read, because a failed comparison leaves the function and
    // `count - 1` is then never used on a map of another size.
    QCOMPARE(m->Count(), count);
    QCOMPARE(m->Key(0), firstKey);
    QCOMPARE(m->Entry(count - 1)->NomeColunaAPI(), lastApiField);
}

void tst_FieldMaps::lookup_data()
{
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("apiField");
    // The column type must be the same as in `lookup()`'s QFETCH, as Qt Test checks the two
    // against each other.
    QTest::addColumn<TJSONTipoCampo>("kind");
    // The same column feeds different JSON fields in different records.
    QTest::newRow("slaughter date, lot record") << QByteArray("EscalaAbate") << "DATA_ABATE"
                                                << "dt_abate" << TJSONTipoCampo::tpDate;
    QTest::newRow("slaughter date, weighing with lot") << QByteArray("PesagemLote") << "DATA_ABATE"
                                                       << "in_dt_abate" << TJSONTipoCampo::tpDate;
    QTest::newRow("slaughter date, weighing") << QByteArray("Pesagem") << "DATA_ABATE"
                                              << "in_dt_abate" << TJSONTipoCampo::tpDate;
    QTest::newRow("slaughter date, carcass with lot") << QByteArray("CarcacaLote") << "DATA_ABATE"
                                                      << "in_dt_abate" << TJSONTipoCampo::tpDate;
    QTest::newRow("head count is an integer") << QByteArray("EscalaAbate") << "QUANTIDADE"
                                              << "qtde" << TJSONTipoCampo::tpInteger;
    QTest::newRow("market destination is numeric") << QByteArray("Tipificacao") << "id_destino_mercado"
                                                   << "in_id_destino_mercado" << TJSONTipoCampo::tpNumeric;
    QTest::newRow("lot number key, classification") << QByteArray("Tipificacao") << "nr_lote_abate"
                                                    << "in_nr_lote_abate" << TJSONTipoCampo::tpString;
    QTest::newRow("lot number key, lot link") << QByteArray("VinculoLote") << "nr_lote_abate"
                                              << "v_nr_lote_abate" << TJSONTipoCampo::tpString;
    QTest::newRow("lot number key, carcass side") << QByteArray("LadoCarcaca") << "nr_lote_abate"
                                                  << "in_nr_lote_abate" << TJSONTipoCampo::tpString;
    QTest::newRow("weight") << QByteArray("PesagemLote") << "PESO"
                            << "in_peso" << TJSONTipoCampo::tpNumeric;
}

void tst_FieldMaps::lookup()
{
    QFETCH(QByteArray, map);
    QFETCH(QString, column);
    QFETCH(QString, apiField);
    QFETCH(TJSONTipoCampo, kind);
    // There is no null check on the map here, so a row must use one of the names known to
    // `mapNamed()`.
    const TDeDadosParaJSON *entry = mapNamed(map)->Find(column);
    QVERIFY(entry);
    // Confirms that the entry found really belongs to the key asked for, before its JSON name and
    // type are compared.
    QCOMPARE(entry->NomeColunaDataSet(), column);
    QCOMPARE(entry->NomeColunaAPI(), apiField);
    QCOMPARE(entry->TipoDoCampoJSON(), kind);
}

void tst_FieldMaps::blankKeysOfTheSlaughterLotRecord()
{
    QStringList fieldsWithoutColumn;
    for (int i = 0; i < MapeamentoEscalaAbate->Count(); ++i) {
        // A key of one space marks an entry with no data set column behind it. Several entries
        // share that key, so they are collected by index, which `Find()` could not do.
        if (MapeamentoEscalaAbate->Key(i) == QLatin1String(" "))
            fieldsWithoutColumn << MapeamentoEscalaAbate->Entry(i)->NomeColunaAPI();
    }
    // The order matters: the list follows the map's own order, and the lookup below expects its
    // first item.
    QCOMPARE(fieldsWithoutColumn, QStringList({"faz_num_lar_lau", "faz_num_licenca_ambiental",
                                               "faz_num_licenca_operacao", "faz_num_sisbov", "dt_alteracao_escala"}));
    // Looking the blank key up finds the first of them.
    QCOMPARE(MapeamentoEscalaAbate->Find(" ")->NomeColunaAPI(), QString("faz_num_lar_lau"));
    // "nr_lote_abate" is a JSON field of the lot record, not one of its keys.
    QVERIFY(!MapeamentoEscalaAbate->Find("nr_lote_abate"));
    // Shows the two sides of one entry: the column is ID_LOTE_ECOTRACE and the JSON field it feeds
    // is nr_lote_abate, the name that just failed as a key.
    QCOMPARE(MapeamentoEscalaAbate->Find("ID_LOTE_ECOTRACE")->NomeColunaAPI(), QString("nr_lote_abate"));
    // Keys are compared exactly: lower case does not find an upper-case key.
    QVERIFY(!MapeamentoEscalaAbate->Find("data_abate"));
}

// Walks through all eight maps by index and checks that the key the map reports is the column name
// held by the entry at the same position.
void tst_FieldMaps::keysAreTheEntriesOwnColumnNames()
{
    int total = 0;
    for (const char *name : {"EscalaAbate", "NotaFiscal", "Tipificacao", "PesagemLote", "Pesagem", "CarcacaLote",
                             "VinculoLote", "LadoCarcaca"}) {
        const TMapeamentoDadosParaJSON *m = mapNamed(name);
        for (int i = 0; i < m->Count(); ++i)
            QCOMPARE(m->Key(i), m->Entry(i)->NomeColunaDataSet());
        total += m->Count();
    }
    // The sum of the counts in `entryCounts_data()`: 36 + 3 + 23 + 5 + 4 + 4 + 8 + 4 = 87.
    QCOMPARE(total, 87);
}

void tst_FieldMaps::unloadFreesEveryEntry()
{
    // The live count is static, not tied to one map. `init()` has just built one full set, so a
    // higher number here would mean that entries of an earlier test were never freed.
    QCOMPARE(TDeDadosParaJSON::liveCount(), 87);
    LiberarMapeamentosDadosParaJSON();
    QCOMPARE(TDeDadosParaJSON::liveCount(), 0);
    // Releasing must also reset the global pointers; two of the eight are sampled here.
    QVERIFY(!MapeamentoEscalaAbate);
    QVERIFY(!MapeamentoLadoCarcaca);
    LiberarMapeamentosDadosParaJSON(); // a second release is harmless
    QCOMPARE(TDeDadosParaJSON::liveCount(), 0);
}

QTEST_APPLESS_MAIN(tst_FieldMaps)
#include "tst_fieldmaps.moc"
