// The five helper routines on the main connection of the data module.

#include "compat/QtCompat.h"
#include "data/DatabaseConnection.h"
#include "data/DatabaseHelpers.h"
#include "data/MemoryTable.h"
#include "data/R13Error.h"
#include "data/SqlStatement.h"
#include "data/U_Global_Library.h"
#include "data/sqlite/SqliteDialect.h"
#include "tests/fixtures/FakePlantObjects.h"
#include "tests/fixtures/PlantFixture.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

// Makes TaggedValue known to the meta-type system, through which addColumn and QFETCH carry the
// values of the data tables.
Q_DECLARE_METATYPE(TaggedValue)

class tst_Helpers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void getValorCampo_data();
    void getValorCampo();
    void getValorCampoErrorsPropagate();
    void insertClausulaIn_data();
    void insertClausulaIn();
    void insertClausulaInRefusesKinds_data();
    void insertClausulaInRefusesKinds();
    void deleteClausulaIn();
    void getLogotipo_data();
    void getLogotipo();
    void getDataServidor();
    void withoutConnection();

private:
    // One row of the key list as stored. The three value columns stay QVariant so that a null can
    // be told from a zero or an empty text.
    struct Row
    {
        qint64 chave;
        QVariant numero;
        QVariant data;
        QVariant caracter;
    };
    QVector<Row> keyList();
    static QByteArray imageBytes(const char *format);

    QTemporaryDir m_dir;
    FakePlantObjects m_plant;
    QString m_plantPath;
    TGlobal_Library *m_module = nullptr;
};

// Prepares one database, module and open connection for all tests. The logos are written to the
// file before the connection opens. Company 1 gets a BMP and company 3 a PNG, which getLogotipo
// relies on.
void tst_Helpers::initTestCase()
{
    SqliteDialect::setPlantObjects(&m_plant);
    m_plantPath = PlantFixture::create(m_dir.path());
    PlantFixture::exec(m_plantPath, QStringLiteral("UPDATE EMPRESA SET LOGOTIPO = ? WHERE CODIGO_EMPRESA = 1"),
                       {imageBytes("BMP")});
    PlantFixture::exec(m_plantPath, QStringLiteral("UPDATE EMPRESA SET LOGOTIPO = ? WHERE CODIGO_EMPRESA = 3"),
                       {imageBytes("PNG")});
    m_module = new TGlobal_Library(this);
    // The helper routines take no connection argument; they find the module through this global
    // pointer, so it must be set before the first of them is called.
    Global_Library = m_module;
    DatabaseConnection &connection = *m_module->DBXConnection;
    connection.setParam(DatabaseConnection::Database, QStringLiteral("sqlite:") + m_plantPath);
    connection.setParam(DatabaseConnection::User_Name, QStringLiteral("supervisor"));
    connection.setParam(DatabaseConnection::Password, QStringLiteral("segredo"));
    connection.setParam(DatabaseConnection::DefaultCompany, QStringLiteral("1"));
    connection.open();
}

void tst_Helpers::cleanupTestCase()
{
    // The global pointer is cleared before the module is deleted, so that it never points at a
    // destroyed object.
    Global_Library = nullptr;
    delete m_module;
    SqliteDialect::setPlantObjects(nullptr);
}

// Empties the key list before each test and data row, since the tests count all rows in the table
// and not just those of their own key.
void tst_Helpers::init()
{
    SqlStatement clear(*m_module->DBXConnection);
    clear.setSql(QStringLiteral("DELETE FROM NORTA.CLAUSULA_IN"));
    clear.exec();
}

// Encodes a 4 by 3 image filled with red in the given format. getLogotipo checks this size and
// colour, so a change here has to be made there too.
QByteArray tst_Helpers::imageBytes(const char *format)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Reads the whole key list over the same connection the helpers use. Ordering by rowid gives the
// rows in the order of insertion.
QVector<tst_Helpers::Row> tst_Helpers::keyList()
{
    SqlStatement statement(*m_module->DBXConnection);
    statement.setSql(QStringLiteral("SELECT CHAVE, NUMERO, DATA, CARACTER FROM NORTA.CLAUSULA_IN ORDER BY rowid"));
    MemoryTable table;
    statement.open(table);
    QVector<Row> rows;
    for (table.first(); !table.eof(); table.next())
        rows.append(
            {table.field(0).asInteger(), table.field(1).value(), table.field(2).value(), table.field(3).value()});
    return rows;
}

void tst_Helpers::getValorCampo_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("condicao");
    QTest::addColumn<TaggedValue>("chave");
    QTest::addColumn<bool>("isNull");
    QTest::addColumn<QString>("texto");

    QTest::newRow("found") << "DESCRICAO"
                           << "" << TaggedValue(qint32(11)) << false << "DIANTEIRO";
    // Keeps two cases apart: when no row matches, the result is null, while a matching row whose
    // column is null gives an empty text that is not null, as the next row shows.
    QTest::newRow("no row gives null") << "DESCRICAO"
                                       << "" << TaggedValue(qint32(99)) << true << "";
    QTest::newRow("null column gives an empty text") << "DESCRICAO"
                                                     << "" << TaggedValue(qint32(12)) << false << "";
    QTest::newRow("a number in the locale format") << "RENDIMENTO"
                                                   << "" << TaggedValue(qint32(10)) << false << "52,5";
    QTest::newRow("a whole number") << "REFERENCIA_RASTREABILIDADE"
                                    << "" << TaggedValue(qint16(11)) << false << "3";
    QTest::newRow("key as a float keeps matching") << "DESCRICAO"
                                                   << "" << TaggedValue(11.0) << false << "DIANTEIRO";
    QTest::newRow("key as text") << "CODIGO_FAMILIA"
                                 << "" << TaggedValue(QStringLiteral("DIANTEIRO")) << false << "11";
    // Two families are called DIANTEIRO. The row before finds 11 by that name alone; with the
    // added condition the answer must be 13.
    QTest::newRow("extra condition applies")
        << "CODIGO_FAMILIA"
        << "ATIVO = 0" << TaggedValue(QStringLiteral("DIANTEIRO")) << false << "13";
    // Family 11 exists, as the first row shows, but does not meet the condition, so the result is
    // null. Joining the two conditions with OR would find a row here.
    QTest::newRow("both conditions must hold") << "DESCRICAO"
                                               << "ATIVO = 0" << TaggedValue(qint32(11)) << true << "";
}

void tst_Helpers::getValorCampo()
{
    QFETCH(QString, campo);
    QFETCH(QString, condicao);
    QFETCH(TaggedValue, chave);
    QFETCH(bool, isNull);
    QFETCH(QString, texto);
    // The kind of the key selects the column to search: a text is compared with DESCRICAO, a
    // number with CODIGO_FAMILIA.
    const QString keyColumn = chave.isText() ? QStringLiteral("DESCRICAO") : QStringLiteral("CODIGO_FAMILIA");
    const TaggedValue result = GetValorCampo(QStringLiteral("NORTA_PCP.FAMILIA"), campo, keyColumn, condicao, chave);
    QCOMPARE(result.isNull(), isNull);
    if (!isNull) {
        // Whatever the type of the column read, the result comes back as Unicode text; 52.5
        // arrives as "52,5" and the whole number 3 as "3".
        QCOMPARE(result.kind(), TaggedValue::Kind::UnicodeText);
        QCOMPARE(result.toString(), texto);
    }
}

void tst_Helpers::getValorCampoErrorsPropagate()
{
    // A column that doesn't exist is an error of the database and reaches the caller; it is not
    // turned into the null that stands for "no row".
    QVERIFY_THROWS_EXCEPTION(DatabaseError, GetValorCampo(QStringLiteral("NORTA_PCP.FAMILIA"), QStringLiteral("NADA"),
                                                          QStringLiteral("CODIGO_FAMILIA"), QString(), qint32(10)));
}

void tst_Helpers::insertClausulaIn_data()
{
    QTest::addColumn<TaggedValue>("value");
    QTest::addColumn<int>("column"); // 1 NUMERO, 2 DATA, 3 CARACTER
    QTest::addColumn<QVariant>("stored");
    const QDateTime date(QDate(2025, 3, 5), QTime(7, 8, 9));
    QTest::newRow("16-bit integer") << TaggedValue(qint16(12)) << 1 << QVariant(qlonglong(12));
    // 70001 does not fit in 16 bits, so a value cut to the smaller width would show up as a
    // different number.
    QTest::newRow("32-bit integer") << TaggedValue(qint32(70001)) << 1 << QVariant(qlonglong(70001));
    QTest::newRow("32-bit float") << TaggedValue(2.5f) << 1 << QVariant(2.5);
    QTest::newRow("64-bit float") << TaggedValue(3.25) << 1 << QVariant(3.25);
    QTest::newRow("currency") << TaggedValue::currency(10.5) << 1 << QVariant(10.5);
    // 200 is above the range of a signed byte, so reading the byte as signed would store -56.
    QTest::newRow("unsigned byte") << TaggedValue(quint8(200)) << 1 << QVariant(qlonglong(200));
    QTest::newRow("date") << TaggedValue(date) << 2 << QVariant(date);
    QTest::newRow("8-bit text") << TaggedValue::ansiText("OP-1") << 3 << QVariant(QStringLiteral("OP-1"));
    QTest::newRow("unicode text") << TaggedValue(QStringLiteral("Ordem ação")) << 3
                                  << QVariant(QStringLiteral("Ordem ação"));
}

void tst_Helpers::insertClausulaIn()
{
    QFETCH(TaggedValue, value);
    QFETCH(int, column);
    QFETCH(QVariant, stored);
    InsertClausulaIn(4, value);
    const QVector<Row> rows = keyList();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).chave, 4);
    // The kind of the value selects one of three columns. The selected one must hold the value and
    // the other two must stay null.
    QCOMPARE(rows.at(0).numero, column == 1 ? stored : QVariant());
    QCOMPARE(rows.at(0).data, column == 2 ? stored : QVariant());
    QCOMPARE(rows.at(0).caracter, column == 3 ? stored : QVariant());
}

// The refusals go by the kind of the value and not by its size: a 1 is refused as a signed byte,
// as an unsigned 16-bit or as a 64-bit integer, although it would fit the number column.
void tst_Helpers::insertClausulaInRefusesKinds_data()
{
    QTest::addColumn<TaggedValue>("value");
    QTest::newRow("empty") << TaggedValue();
    QTest::newRow("null") << TaggedValue::null();
    QTest::newRow("boolean") << TaggedValue::boolean(true);
    QTest::newRow("signed byte") << TaggedValue(qint8(1));
    QTest::newRow("unsigned 16-bit") << TaggedValue(quint16(1));
    QTest::newRow("unsigned 32-bit") << TaggedValue(quint32(1));
    QTest::newRow("64-bit integer") << TaggedValue(qint64(1));
    QTest::newRow("unsigned 64-bit") << TaggedValue(quint64(1));
    QTest::newRow("wide OLE text") << TaggedValue::oleText(QStringLiteral("x"));
    QTest::newRow("array") << TaggedValue::array({1, 2});
    QTest::newRow("reference") << TaggedValue::reference(QVariant(1));
}

void tst_Helpers::insertClausulaInRefusesKinds()
{
    QFETCH(TaggedValue, value);
    try {
        InsertClausulaIn(1, value);
        QFAIL("the kind was accepted");
    } catch (const R13Error &error) {
        QCOMPARE(error.message(), QStringLiteral("Tipo de dado inválido!"));
    }
    // The refusal must come before anything is written, so no row may be left under the key.
    QVERIFY(keyList().isEmpty());
}

void tst_Helpers::deleteClausulaIn()
{
    DeleteClausulaIn(1); // a key without rows
    QVERIFY(keyList().isEmpty());
    // The plain integer is converted to a TaggedValue implicitly. Key 1 gets two rows and key 2
    // one, so the delete has to remove several rows and still spare the other key.
    InsertClausulaIn(1, qint32(12));
    InsertClausulaIn(1, qint32(15));
    InsertClausulaIn(2, qint32(99));
    DeleteClausulaIn(1);
    const QVector<Row> rows = keyList();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).chave, 2);
    QCOMPARE(rows.at(0).numero, QVariant(qlonglong(99)));
}

void tst_Helpers::getLogotipo_data()
{
    QTest::addColumn<double>("company");
    QTest::addColumn<bool>("hasLogo");
    // A usable logo comes back as an image. The other three cases (another image format, no logo,
    // no such company) all give a null image and no error.
    QTest::newRow("a BMP logo") << 1.0 << true;
    QTest::newRow("a PNG is not a BMP") << 3.0 << false;
    QTest::newRow("no logo") << 7.0 << false;
    QTest::newRow("no company row") << 42.0 << false;
}

void tst_Helpers::getLogotipo()
{
    QFETCH(double, company);
    QFETCH(bool, hasLogo);
    // GetLogotipo takes no company; it uses the one in force in the session, so it is switched
    // first and put back to 1 at the end.
    m_module->SetEmpresa(company);
    const QImage logo = GetLogotipo();
    QCOMPARE(!logo.isNull(), hasLogo);
    if (hasLogo) {
        QCOMPARE(logo.size(), QSize(4, 3));
        QCOMPARE(QColor(logo.pixel(0, 0)), QColor(Qt::red));
    }
    m_module->SetEmpresa(1);
}

void tst_Helpers::getDataServidor()
{
    const QDateTime server = GetDataServidor();
    QVERIFY(server.isValid());
    // The server's time is expected in whole seconds, and the check below allows a difference of
    // under five seconds from the local clock.
    QCOMPARE(server.time().msec(), 0);
    QVERIFY(qAbs(server.secsTo(QDateTime::currentDateTime())) < 5);
}

// Declared last because Qt Test runs the slots in order of declaration: it closes the connection
// that the other tests share and does not open it again.
void tst_Helpers::withoutConnection()
{
    m_module->DBXConnection->close();
    QVERIFY(GetLogotipo().isNull()); // never fails
    QVERIFY_THROWS_EXCEPTION(DatabaseError, GetDataServidor());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, DeleteClausulaIn(1));
    // Without a module there is no connection object to ask, so the error is an R13Error; above,
    // with a module whose connection is closed, it is a DatabaseError.
    Global_Library = nullptr;
    QVERIFY_THROWS_EXCEPTION(R13Error, InsertClausulaIn(1, qint32(1)));
    Global_Library = m_module;
}

QTEST_GUILESS_MAIN(tst_Helpers)
#include "tst_helpers.moc"
