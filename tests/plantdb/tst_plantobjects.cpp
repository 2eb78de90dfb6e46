// The database-side objects of the embedded plant file: company permission, conformity text of a
// piece and the login check, run on a small plant attached read-only as the library attaches it.
#include "compat/QtCompat.h"
#include "tests/fixtures/PlantFixture.h"

#include "data/DatabaseConnection.h"
#include "data/R13Error.h"
#include "data/sqlite/SqliteDialect.h"
#include "plantdb/DatabaseUsers.h"
#include "plantdb/EmbeddedPlant.h"
#include "plantdb/PasswordHash.h"
#include "plantdb/SqlitePlantObjects.h"
#include "plantgen/DatabaseUserWriter.h"
#include "plantgen/PlantSchema.h"

#include <QFile>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

// Both users get this same password, so a difference between their stored rows can only come from
// the salt. It mixes cases and has letters outside ASCII, which makes the comparison of case and
// encoding count.
const QString anaPassword = QStringLiteral("Senha da Ana: maçã-2024");
const QString mi = QStringLiteral("MI - MERCADO INTERNO");
const QString ue = QStringLiteral("UE - UNIÃO EUROPEIA - LISTA TRACES");
const QString hil = QStringLiteral("HIL - COTA HILTON - UNIÃO EUROPEIA");
const QString chn = QStringLiteral("CHN - REPÚBLICA POPULAR DA CHINA");
const QString chl = QStringLiteral("CHL - REPÚBLICA DO CHILE");
const QString rus = QStringLiteral("RUS - FEDERAÇÃO RUSSA");

// Builds the expected conformity text: the names in the given order, with a comma and a blank
// between them and none at the end.
QString joined(const QStringList &texts)
{
    return texts.join(QLatin1String(", "));
}

} // namespace

// Most tests read one small file, written once by initTestCase() and then attached read-only as
// m_db. invalidUsersAreRefused() writes to a file of its own, and
// libraryConnectionChecksTheLogin() opens the shared file through the library's connection class.
class tst_PlantObjects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void concatenaDestino_data();
    void concatenaDestino();
    void concatenaDestinoInsideAStatement();
    void permissaoEmpresa_data();
    void permissaoEmpresa();
    void permissaoEmpresaFiltersTheLineList();
    void checkLogin_data();
    void checkLogin();
    void passwordsAreStoredHashed();
    void invalidUsersAreRefused_data();
    void invalidUsersAreRefused();
    void requiredTablesAreTheFileTables();
    void libraryConnectionChecksTheLogin_data();
    void libraryConnectionChecksTheLogin();

private:
    // Declared before m_db, so it is destroyed after it and the folder is removed last.
    QTemporaryDir m_dir;
    QString m_path;
    QSqlDatabase m_db;
};

void tst_PlantObjects::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("objects.db"));
    {
        // The file is filled through a direct connection with write access, which is closed before
        // the read-only attach. The inner block ends the handle so that the connection can be
        // removed.
        QSqlDatabase file = PlantFixture::openFile(QStringLiteral("fixture"), m_path);
        PlantSchema::createTables(file);
        QVERIFY(PlantFixture::runScript(file, QFINDTESTDATA("plant_objects.sql")));
        // The lists are the companies each user may see: ANA 1 and 2, BRUNO 3. The permission
        // tests rest on these numbers, and the lower-case "ana" is later found as 'ANA'.
        DatabaseUsers::add(file, QStringLiteral("ana"), anaPassword, {1, 2});
        DatabaseUsers::add(file, QStringLiteral("BRUNO"), anaPassword, {3});
    }
    PlantFixture::closeConnection(QStringLiteral("fixture"));
    m_db = PlantFixture::attach(QStringLiteral("objects"), m_path);
    QVERIFY(m_db.isOpen());
    // The driver returns its handle as a QVariant holding a sqlite3 pointer, so data() is the
    // address of that pointer. The connection must be open by now. SQLite functions belong to one
    // connection, so without this step concatenaDestinoCall() would name a function m_db does not
    // know.
    SqlitePlantObjects::instance().registerFunctions(*static_cast<sqlite3 **>(m_db.driver()->handle().data()));
}

void tst_PlantObjects::cleanupTestCase()
{
    // m_db is a copy of the connection and has to be let go before the connection is removed by
    // name.
    m_db = QSqlDatabase();
    PlantFixture::closeConnection(QStringLiteral("objects"));
}

// The first three columns hold SQL text that is pasted into the statement: "'A'" is a string
// literal and "NULL" is the SQL null. An empty QVariant as the expected value stands for a NULL
// result.
void tst_PlantObjects::concatenaDestino_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("lot");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("side A: its four habilitations, in habilitation order")
        << "10"
        << "'A'"
        << "100" << QVariant(joined({mi, ue, hil, chn}));
    QTest::newRow("side B: disqualified to two") << "10"
                                                 << "'B'"
                                                 << "100" << QVariant(joined({mi, chn}));
    // Side A has four habilitations and side B two of them, so only MI and CHN hold for both.
    QTest::newRow("AB: those both sides conform to") << "10"
                                                     << "'AB'"
                                                     << "100" << QVariant(joined({mi, chn}));
    // The six names have 165 characters and the five separators 10, so the text is 175 long and
    // must come back uncut.
    QTest::newRow("six habilitations exceed 100 characters")
        << "11"
        << "'AB'"
        << "NULL" << QVariant(joined({mi, ue, hil, chn, chl, rus}));
    // With a NULL record the text comes from lot 100 instead, which gives MI and CHN.
    QTest::newRow("no slaughter record: the entry lot's") << "NULL"
                                                          << "'B'"
                                                          << "100" << QVariant(joined({mi, chn}));
    QTest::newRow("no slaughter record, lot without habilitations") << "NULL"
                                                                    << "'AB'"
                                                                    << "101" << QVariant();
    // The lot is used only when the record is NULL. Here a record number is given but does not
    // exist, so lot 100 is not consulted.
    QTest::newRow("unknown record: nothing, not the lot's") << "99"
                                                            << "'A'"
                                                            << "100" << QVariant();
    QTest::newRow("no side") << "10"
                             << "NULL"
                             << "100" << QVariant();
    // The result equals that for 'AB'; the lot may be NULL because a record is given.
    QTest::newRow("sides in any order") << "10"
                                        << "'BA'"
                                        << "NULL" << QVariant(joined({mi, chn}));
    // 'AA' is not reduced to 'A': for this record 'A' gives four names, 'AA' gives NULL.
    QTest::newRow("a letter twice needs twice the rows") << "10"
                                                         << "'AA'"
                                                         << "100" << QVariant();
    // Unlike user names, which match in any case, a lower-case side finds nothing.
    QTest::newRow("side letters are upper case") << "10"
                                                 << "'a'"
                                                 << "100" << QVariant();
}

// The expression, and the function registered on library connections, give the same text.
void tst_PlantObjects::concatenaDestino()
{
    QFETCH(QString, record);
    QFETCH(QString, side);
    QFETCH(QString, lot);
    QFETCH(QVariant, expected);
    const SqlitePlantObjects &objects = SqlitePlantObjects::instance();
    for (const QString &form :
         {objects.concatenaDestino(record, side, lot), objects.concatenaDestinoCall(record, side, lot)}) {
        const QVariant text = PlantFixture::scalar(m_db, QStringLiteral("SELECT ") + form);
        // Validity is checked first, because an invalid QVariant also counts as null and a failed
        // statement would pass for the rows that expect NULL.
        QVERIFY2(text.isValid(), qPrintable(form));
        QCOMPARE(text.isNull(), expected.isNull());
        if (!expected.isNull())
            QCOMPARE(text.toString(), expected.toString());
    }
}

// Pasted into a statement whose aliases are the report's (R, DA, Q...), the expression still reads
// the enclosing row, and the report's cut to 100 characters applies to it.
void tst_PlantObjects::concatenaDestinoInsideAStatement()
{
    // The side is an expression on a column of the outer query, not a literal, so the pasted text
    // has to work for each row anew.
    const QString side = QStringLiteral("CASE WHEN Q.BANDA = 1 THEN 'A' ELSE 'B' END");
    QSqlQuery query(m_db);
    // Two slaughter records times the two rows of Q give four rows. DA is joined on one fixed key
    // and selected nowhere; it only puts that alias in scope around the expression. arg() replaces
    // both places marked %1.
    QVERIFY(query.exec(QStringLiteral("SELECT R.ID_REGISTRO_ABATE, Q.BANDA, SUBSTR(%1, 1, 100), LENGTH(%1)"
                                      " FROM NORTA_PEC.REGISTRO_ABATE R"
                                      " JOIN (SELECT 1 AS BANDA UNION ALL SELECT 2) Q"
                                      " JOIN NORTA_PEC.DESTINO_ABATE DA ON DA.ID_DESTINO_ABATE = 1"
                                      " ORDER BY 1, 2")
                           .arg(SqlitePlantObjects::instance().concatenaDestino(QStringLiteral("R.ID_REGISTRO_ABATE"),
                                                                                side, QStringLiteral("NULL")))));
    const QString all = joined({mi, ue, hil, chn, chl, rus});
    const QVector<QStringList> expected = {{QStringLiteral("10"), QStringLiteral("1"), joined({mi, ue, hil, chn})},
                                           {QStringLiteral("10"), QStringLiteral("2"), joined({mi, chn})},
                                           {QStringLiteral("11"), QStringLiteral("1"), all},
                                           {QStringLiteral("11"), QStringLiteral("2"), all}};
    for (const QStringList &row : expected) {
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), row[0]);
        QCOMPARE(query.value(1).toString(), row[1]);
        // Applies the same cut to the expected text. For record 10, band 1, the full text has 126
        // characters; the first three names and their separators take 94, so the cut ends right
        // after "CHN - ". The short text of band 2 stays whole.
        QCOMPARE(query.value(2).toString(), row[2].left(100));
    }
    // Makes sure the sample is long enough for the cut to matter: it has 175 characters.
    QVERIFY(all.size() > 100);
    QVERIFY(!query.next());
}

// The expected values follow from the companies given to each user in initTestCase(). A NULL
// company or user must not count as permission.
void tst_PlantObjects::permissaoEmpresa_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("expected");

    QTest::newRow("permitted") << "1"
                               << "'ANA'" << 1;
    QTest::newRow("second permitted") << "2"
                                      << "'ANA'" << 1;
    QTest::newRow("hidden from the user") << "3"
                                          << "'ANA'" << 0;
    QTest::newRow("user name in lower case") << "2"
                                             << "'ana'" << 1;
    QTest::newRow("another user's company") << "3"
                                            << "'BRUNO'" << 1;
    QTest::newRow("unknown user") << "1"
                                  << "'CARLOS'" << 0;
    QTest::newRow("no company") << "NULL"
                                << "'ANA'" << 0;
    QTest::newRow("no user") << "1"
                             << "NULL" << 0;
}

void tst_PlantObjects::permissaoEmpresa()
{
    QFETCH(QString, company);
    QFETCH(QString, user);
    QFETCH(int, expected);
    const QVariant permitted = PlantFixture::scalar(
        m_db, QStringLiteral("SELECT ") + SqlitePlantObjects::instance().permissaoEmpresa(company, user));
    QVERIFY(permitted.isValid());
    QCOMPARE(permitted.toInt(), expected);
}

void tst_PlantObjects::permissaoEmpresaFiltersTheLineList()
{
    QSqlQuery lines(m_db);
    // The condition takes the company code from the joined row, so it is evaluated per company as
    // in a real list, not for one constant. Lower-case schema and table names work because SQLite
    // ignores case in them.
    QVERIFY(lines.exec(QStringLiteral("SELECT l.id_linha_producao FROM norta_pcp.linha_producao l"
                                      " JOIN norta_fis.empresa e ON l.codigo_empresa = e.codigo_empresa"
                                      " WHERE %1 = 1 ORDER BY 1")
                           .arg(SqlitePlantObjects::instance().permissaoEmpresa(QStringLiteral("e.codigo_empresa"),
                                                                                QStringLiteral("'ANA'")))));
    QStringList ids;
    while (lines.next())
        ids << lines.value(0).toString();
    QCOMPARE(ids, QStringList({QStringLiteral("11"), QStringLiteral("21")}));
}

// The user name matches in any case, but the password must match exactly: a change of case or one
// blank at the end is enough to refuse it.
void tst_PlantObjects::checkLogin_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("right password") << "ANA" << anaPassword << true;
    QTest::newRow("user name in any case") << "Ana" << anaPassword << true;
    QTest::newRow("another user, same password") << "bruno" << anaPassword << true;
    QTest::newRow("wrong password") << "ANA"
                                    << "senha errada" << false;
    QTest::newRow("password in another case") << "ANA" << anaPassword.toUpper() << false;
    QTest::newRow("password with a trailing blank") << "ANA" << anaPassword + QLatin1Char(' ') << false;
    QTest::newRow("empty password") << "ANA" << QString() << false;
    QTest::newRow("unknown user") << "CARLOS" << anaPassword << false;
    QTest::newRow("empty user") << QString() << anaPassword << false;
}

void tst_PlantObjects::checkLogin()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    try {
        // Returns normally for a valid login and throws DatabaseError otherwise, so the line after
        // it is reached only on acceptance.
        SqlitePlantObjects::instance().checkLogin(m_db, user, password);
        QVERIFY2(accepted, "login accepted");
    } catch (const DatabaseError &error) {
        QVERIFY2(!accepted, qPrintable(error.message()));
        // An unknown user and a wrong password give the same message, so the answer does not tell
        // whether the name exists.
        QCOMPARE(error.message(), QStringLiteral("Usuário ou senha inválidos."));
    }
}

void tst_PlantObjects::passwordsAreStoredHashed()
{
    QSqlQuery users(m_db);
    QVERIFY(users.exec(QStringLiteral("SELECT NOME_USUARIO, SALT, HASH_SENHA, ITERACOES FROM NORTA_FIS.USUARIO_BANCO "
                                      "ORDER BY 1")));
    QList<QByteArray> salts, hashes;
    while (users.next()) {
        salts << users.value(1).toByteArray();
        hashes << users.value(2).toByteArray();
        QCOMPARE(salts.last().size(), PasswordHash::saltLength);
        QCOMPARE(hashes.last().size(), PasswordHash::hashLength);
        QVERIFY(users.value(3).toInt() >= 10000);
        // Deriving again from the stored salt and count must give the stored hash: the row alone
        // holds what a login check needs.
        QCOMPARE(PasswordHash::derive(anaPassword, salts.last(), users.value(3).toInt()), hashes.last());
    }
    QCOMPARE(salts.size(), 2);
    QVERIFY(salts[0] != salts[1]); // same password, own salt
    QVERIFY(hashes[0] != hashes[1]);

    // Reads the raw bytes of the whole file, so a plain password would be found in any table or
    // unused page, not just in the user table. The search is for its UTF-8 form.
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(!bytes.contains(anaPassword.toUtf8()));
}

void tst_PlantObjects::invalidUsersAreRefused_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");

    QTest::newRow("empty password") << "CARLOS" << QString();
    QTest::newRow("empty name") << QString() << "segredo";
    QTest::newRow("name starting with a digit") << "1CARLOS"
                                                << "segredo";
    QTest::newRow("name with a quote") << "CAR'LOS"
                                       << "segredo";
    QTest::newRow("name with a blank") << "CARLOS "
                                       << "segredo";
    // 31 letters, one more than the longest name accepted.
    QTest::newRow("name longer than 30") << QString(31, QLatin1Char('C')) << "segredo";
}

void tst_PlantObjects::invalidUsersAreRefused()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    const QString path = m_dir.filePath(QStringLiteral("users.db"));
    // All rows use the same file name, so the file of the previous row has to go before the tables
    // are created again.
    QFile::remove(path);
    {
        QSqlDatabase file = PlantFixture::openFile(QStringLiteral("users"), path);
        PlantSchema::createTables(file);
        QVERIFY_THROWS_EXCEPTION(R13Error, DatabaseUsers::add(file, user, password, {1}));
        // The refusal must leave no half-written user behind.
        QCOMPARE(PlantFixture::scalar(file, QStringLiteral("SELECT COUNT(*) FROM USUARIO_BANCO")).toInt(), 0);
    }
    PlantFixture::closeConnection(QStringLiteral("users"));
}

// The library refuses a plant file that lacks a table it reads: the list names every table of the
// file under the schema its statements use.
void tst_PlantObjects::requiredTablesAreTheFileTables()
{
    const QStringList required = SqlitePlantObjects::instance().requiredTables();
    // The schemas are names for the same file, so the sqlite_master of one of them lists all its
    // tables. With equal counts and each listed table readable below, none is left out, provided
    // the list names no table twice.
    QCOMPARE(
        PlantFixture::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM NORTA_FIS.sqlite_master WHERE type = 'table'"
                                                  " AND name NOT LIKE 'sqlite%'"))
            .toInt(),
        required.size());
    for (const QString &table : required)
        QVERIFY2(PlantFixture::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).isValid(),
                 qPrintable(table));
    QVERIFY(required.contains(QStringLiteral("NORTA_PEC.PESAGEM_DESOSSA")));
    QVERIFY(required.contains(QStringLiteral("NORTA_VEN.PRODUTO")));
    QVERIFY(required.contains(QStringLiteral("NORTA_FIS.USUARIO_BANCO")));
}

void tst_PlantObjects::libraryConnectionChecksTheLogin_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right password") << anaPassword << true;
    QTest::newRow("wrong password") << "segredo" << false;
}

// Registered with the SQLite dialect, the objects answer the library's own connection.
void tst_PlantObjects::libraryConnectionChecksTheLogin()
{
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    // Has to precede open(), which reaches the login check through the SQLite dialect. The
    // comparison of addresses below shows that the dialect holds this very instance, not a copy.
    EmbeddedPlant::registerObjects();
    QCOMPARE(&SqliteDialect::plantObjects(), &SqlitePlantObjects::instance());

    DatabaseConnection connection(QStringLiteral("DBXConnection"));
    connection.setParam(DatabaseConnection::Database, QStringLiteral("sqlite:") + m_path);
    connection.setParam(DatabaseConnection::User_Name, QStringLiteral("ana"));
    connection.setParam(DatabaseConnection::Password, password);
    try {
        connection.open();
        // A wrong password that got through open() fails here.
        QVERIFY(accepted);
        QSqlDatabase db = connection.sqlDatabase();
        // Only the company is passed; the user is the one logged in on this connection. For ana,
        // company 3 gives 0 and company 2 gives 1.
        QCOMPARE(PlantFixture::scalar(db, QStringLiteral("SELECT ") +
                                              connection.dialect().permissaoEmpresa(QStringLiteral("3")))
                     .toInt(),
                 0);
        QCOMPARE(PlantFixture::scalar(db, QStringLiteral("SELECT ") +
                                              connection.dialect().permissaoEmpresa(QStringLiteral("2")))
                     .toInt(),
                 1);
    } catch (const R13Error &error) {
        QVERIFY2(!accepted, qPrintable(error.message()));
        QCOMPARE(error.message(), QStringLiteral("Usuário ou senha inválidos."));
        // A refused login must not leave a usable connection behind.
        QVERIFY(!connection.isOpen());
    }
}

QTEST_GUILESS_MAIN(tst_PlantObjects)
#include "tst_plantobjects.moc"
