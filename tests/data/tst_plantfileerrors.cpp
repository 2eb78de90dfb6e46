// What a damaged, locked or odd plant file and odd statement texts tell the user: one Portuguese
// message saying what is wrong and what to do, SQLite's own text kept as the detail.

#include "data/DatabaseConnection.h"
#include "data/MemoryTable.h"
#include "data/R13Error.h"
#include "data/SqlStatement.h"
#include "data/sqlite/SqliteDialect.h"
#include "tests/fixtures/FakePlantObjects.h"
#include "tests/fixtures/PlantFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

// Feeds damaged, locked and WAL copies of one plant database, as well as odd statement texts and
// an incomplete connection, to the data layer and compares the Portuguese message of the R13Error
// that comes back. The plant file is built once before the tests and its objects stay registered
// with the dialect until the cleanup. Tests that alter the file work on their own copy, so their
// order does not matter. Two of them share firstFailure, which opens and reads a whole file; the
// other two set up their connection themselves, because they need a single statement or a missing
// parameter.
class tst_PlantFileErrors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void damagedOrLockedFile_data();
    void damagedOrLockedFile();
    void oddStatementText_data();
    void oddStatementText();
    void connectionWithoutUser();
    void walFileRefusedAndLeftAsItIs();

private:
    // Opens a connection on the file and reads every plant table: the first failure's message, or
    // an empty text when everything was read.
    QString firstFailure(const QString &path);

    QTemporaryDir m_dir;
    // The dialect is given this member's address, so cleanupTestCase passes it null before the
    // test object goes away.
    FakePlantObjects m_plant;
    QString m_plantPath;
};

void tst_PlantFileErrors::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SqliteDialect::setPlantObjects(&m_plant);
    m_plantPath = PlantFixture::create(m_dir.path());
}

void tst_PlantFileErrors::cleanupTestCase()
{
    SqliteDialect::setPlantObjects(nullptr);
}

// Damage to the schema can show as soon as the table names are read, damage to later pages only
// when a table's rows are, hence the loop over every table. Only R13Error is turned into a
// message; any other exception leaves the function.
QString tst_PlantFileErrors::firstFailure(const QString &path)
{
    DatabaseConnection connection(QStringLiteral("damaged"));
    connection.setParam(DatabaseConnection::Database, QStringLiteral("sqlite:") + path);
    connection.setParam(DatabaseConnection::User_Name, QStringLiteral("supervisor"));
    connection.setParam(DatabaseConnection::Password, QStringLiteral("segredo"));
    try {
        connection.open();
        SqlStatement tables(connection);
        tables.setSql(QStringLiteral("SELECT name FROM NORTA_FIS.sqlite_master WHERE type = 'table'"));
        MemoryTable names;
        tables.open(names);
        for (names.first(); !names.eof(); names.next()) {
            SqlStatement rows(connection);
            rows.setSql(QStringLiteral("SELECT * FROM NORTA_FIS.\"%1\"").arg(names.field(0).asString()));
            MemoryTable table;
            rows.open(table);
        }
    } catch (const R13Error &error) {
        return error.message();
    }
    return QString();
}

void tst_PlantFileErrors::damagedOrLockedFile_data()
{
    QTest::addColumn<QString>("damage"); // "pages", "schema" or "locked"
    QTest::addColumn<QString>("message");

    // The expected texts stop at "Detalhe: " because the test compares only the start of the
    // message; what follows is SQLite's own wording.
    const QString damaged = QStringLiteral("O arquivo da planta está danificado e não pode ser lido. Restaure uma "
                                           "cópia de segurança do arquivo ou gere-o de novo. Detalhe: ");
    QTest::newRow("table pages overwritten") << "pages" << damaged;
    QTest::newRow("schema page overwritten") << "schema" << damaged;
    QTest::newRow("locked by a writer") << "locked"
                                        << QStringLiteral("O arquivo da planta está bloqueado por outro programa "
                                                          "que o altera. Tente de novo quando ele terminar. "
                                                          "Detalhe: ");
}

void tst_PlantFileErrors::damagedOrLockedFile()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);

    const QString path = m_dir.filePath(damage + QStringLiteral(".db"));
    // QFile::copy does not overwrite, so a leftover file of that name would make it fail.
    QFile::remove(path);
    QVERIFY(QFile::copy(m_plantPath, path));
    sqlite3 *writer = nullptr;
    if (damage == QLatin1String("locked")) {
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &writer), SQLITE_OK);
        // EXCLUSIVE takes the lock at once, without any write, and keeps it until the writer is
        // closed.
        QCOMPARE(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray header = file.read(100);
        // The page size is stored high byte first: 0x10 0x00 gives 4096. Without uchar a byte
        // above 0x7F could turn negative.
        const int pageSize = (uchar(header.at(16)) << 8) | uchar(header.at(17));
        const qint64 size = file.size();
        // Past the file header: the rest of the first page (the schema) or every later page.
        const qint64 from = damage == QLatin1String("schema") ? 100 : pageSize;
        // With 4096-byte pages "schema" overwrites bytes 100 to 4095 and "pages" everything from
        // 4096 on. The first 100 bytes stay, so SQLite still recognises a database.
        const qint64 to = damage == QLatin1String("schema") ? pageSize : size;
        QVERIFY(file.seek(from));
        // 0x5a is not a valid b-tree page type, and the file keeps its size.
        file.write(QByteArray(int(to - from), '\x5a'));
        file.close();
    }

    const QString failure = firstFailure(path);
    // Closed only after the read has met the lock, but before the checks, since a failing QVERIFY2
    // returns from the function at once.
    if (writer)
        sqlite3_close(writer);
    QVERIFY2(failure.startsWith(message), qPrintable(failure));
    // A message that ended right after "Detalhe: " would pass the check above.
    QVERIFY2(failure.size() > message.size(), "the database's own text is kept as the detail");
}

void tst_PlantFileErrors::oddStatementText_data()
{
    QTest::addColumn<QString>("literal");
    QTest::newRow("NUL") << QStringLiteral("ad") + QChar(0) + QStringLiteral("min");
    // 0xD800 must be followed by a low surrogate; here an "m" follows, so the text has no valid
    // UTF-8 form.
    QTest::newRow("lone surrogate") << QStringLiteral("ad") + QChar(0xD800) + QStringLiteral("min");
}

void tst_PlantFileErrors::oddStatementText()
{
    QFETCH(QString, literal);
    DatabaseConnection connection(QStringLiteral("odd"));
    connection.setParam(DatabaseConnection::Database, QStringLiteral("sqlite:") + m_plantPath);
    connection.setParam(DatabaseConnection::User_Name, QStringLiteral("supervisor"));
    connection.setParam(DatabaseConnection::Password, QStringLiteral("segredo"));
    // Outside the try block, so a failure to connect is not mistaken for the refusal of the text.
    connection.open();
    SqlStatement statement(connection);
    statement.setSql(QStringLiteral("SELECT 1 FROM NORTA_FIS.EMPRESA WHERE RAZAO_SOCIAL = '%1'").arg(literal));
    MemoryTable table;
    try {
        statement.open(table);
        QFAIL("the statement ran");
    } catch (const R13Error &error) {
        QVERIFY2(error.message().startsWith(
                     QStringLiteral("O texto informado contém um caractere que o banco de dados não aceita (um "
                                    "caractere nulo ou um texto inválido). Apague esse caractere e tente de novo. "
                                    "Detalhe: ")),
                 qPrintable(error.message()));
    }
}

void tst_PlantFileErrors::connectionWithoutUser()
{
    DatabaseConnection connection(QStringLiteral("nouser"));
    connection.setParam(DatabaseConnection::Database, QStringLiteral("sqlite:") + m_plantPath);
    connection.setParam(DatabaseConnection::Password, QStringLiteral("segredo"));
    try {
        connection.open();
        QFAIL("the connection opened");
    } catch (const R13Error &error) {
        // Compared whole, as this message carries no detail from the database.
        QCOMPARE(error.message(), QStringLiteral("O texto de conexão não informa o usuário do banco de dados. "
                                                 "Acrescente a linha USER NAME=USUÁRIO."));
    }
    QVERIFY(!connection.isOpen());
}

// A plant file in WAL mode: a read-only open would create -wal and -shm beside it.
void tst_PlantFileErrors::walFileRefusedAndLeftAsItIs()
{
    // A folder of its own, so that the listing at the end shows only what this test left there.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("wal.db"));
    QVERIFY(QFile::copy(m_plantPath, path));
    // The journal mode is stored in the file, so it outlasts the connection that set it.
    PlantFixture::exec(path, QStringLiteral("PRAGMA journal_mode = WAL"));
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    QCOMPARE(before.at(18), char(2));

    QCOMPARE(firstFailure(path),
             QStringLiteral("O arquivo da planta %1 está no modo WAL do SQLite, que cria arquivos ao lado dele (-wal e "
                            "-shm) até para ler. Converta-o para o modo normal (sqlite3 ARQUIVO \"PRAGMA "
                            "journal_mode=DELETE\") ou gere-o de novo.")
                 .arg(path));
    // Files only, hidden ones included: a -wal, -shm or journal file left behind would lengthen
    // the list.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("wal.db")});
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

QTEST_GUILESS_MAIN(tst_PlantFileErrors)
#include "tst_plantfileerrors.moc"
