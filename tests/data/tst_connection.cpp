// Opening connections: the embedded plant database with its checks, the Oracle path without its
// driver, server addresses that are wrong or lead nowhere, the read-only plant, and sessions that
// keep their key lists and company to themselves.

#include "compat/QtCompat.h"
#include "data/DatabaseConnection.h"
#include "data/MemoryTable.h"
#include "data/R13Error.h"
#include "data/SqlStatement.h"
#include "data/sqlite/SqliteDialect.h"
#include "tests/fixtures/FakePlantObjects.h"
#include "tests/fixtures/PlantFixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

class tst_Connection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void refusedOpenings_data();
    void refusedOpenings();
    void withoutRegisteredPlantObjects();
    void opensAndForgetsThePassword();
    void plantIsReadOnly();
    void keyListsAndCompanyArePrivate();
    void changingAParameterCloses();
    void namesAreUnique();

private:
    void configure(DatabaseConnection &connection, const QString &database,
                   const QString &user = QStringLiteral("supervisor"),
                   const QString &password = QStringLiteral("segredo"));
    QByteArray fileHash(const QString &path);

    QTemporaryDir m_dir;
    FakePlantObjects m_plant;
    QString m_plantPath;
    QTcpServer m_silentServer; // takes connections and never answers
    quint16 m_freePort = 0; // a port of 127.0.0.1 where nothing listens
};

void tst_Connection::cleanupTestCase()
{
    SqliteDialect::setPlantObjects(nullptr);
}

void tst_Connection::initTestCase()
{
    QVERIFY(m_dir.isValid());
    SqliteDialect::setPlantObjects(&m_plant);
    m_plantPath = PlantFixture::create(m_dir.path());

    QFile text(m_dir.filePath(QStringLiteral("notes.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("These are not the pages of a database file; SQLite must refuse them.\n").repeated(80));
    text.close();

    PlantFixture::create(m_dir.path(), QStringLiteral("no-users.db"));
    PlantFixture::exec(m_dir.filePath(QStringLiteral("no-users.db")), QStringLiteral("DROP TABLE USUARIO_BANCO"));

    QVERIFY(m_silentServer.listen(QHostAddress::LocalHost));
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    m_freePort = closed.serverPort();
    closed.close();
}

void tst_Connection::configure(DatabaseConnection &connection, const QString &database, const QString &user,
                               const QString &password)
{
    connection.setParam(DatabaseConnection::Database, database);
    connection.setParam(DatabaseConnection::User_Name, user);
    connection.setParam(DatabaseConnection::Password, password);
}

QByteArray tst_Connection::fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

void tst_Connection::refusedOpenings_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");

    const QString dir = m_dir.path();
    QTest::newRow("no SERVER NAME") << ""
                                    << "supervisor"
                                    << "segredo"
                                    << "Servidor do banco de dados não informado (SERVER NAME).";
    QTest::newRow("sqlite without a path")
        << "sqlite:"
        << "supervisor"
        << "segredo"
        << "Caminho do banco de dados da planta não informado (SERVER NAME=sqlite:CAMINHO).";
    QTest::newRow("missing plant file") << "sqlite:" + dir + "/nada.db"
                                        << "supervisor"
                                        << "segredo"
                                        << "Banco de dados da planta não encontrado: " + dir + "/nada.db";
    QTest::newRow("a folder, not a file") << "sqlite:" + dir << "supervisor"
                                          << "segredo"
                                          << "Banco de dados da planta não pode ser lido: " + dir;
    QTest::newRow("not an SQLite file") << "sqlite:" + dir + "/notes.txt"
                                        << "supervisor"
                                        << "segredo"
                                        << "O arquivo " + dir + "/notes.txt não é um banco de dados SQLite.";
    QTest::newRow("plant file lacking a table")
        << "sqlite:" + dir + "/no-users.db"
        << "supervisor"
        << "segredo"
        << "O banco de dados da planta " + dir + "/no-users.db não contém a tabela NORTA_FIS.USUARIO_BANCO.";
    QTest::newRow("wrong password") << "sqlite:" + m_plantPath << "supervisor"
                                    << "errada"
                                    << "Usuário ou senha inválidos.";
    QTest::newRow("unknown user") << "sqlite:" + m_plantPath << "ninguem"
                                  << "segredo"
                                  << "Usuário ou senha inválidos.";
    QTest::newRow("Oracle without the OCI driver")
        << "ORCL"
        << "supervisor"
        << "segredo"
        << "Esta instalação não tem o driver Oracle do Qt (QOCI): não é possível conectar ao servidor \"ORCL\". "
           "Para o banco embarcado use SERVER NAME=sqlite:CAMINHO.";

    // Server addresses: refused before any connection is tried, or after one that leads nowhere,
    // which gives up within the connection timeout.
    const auto badAddress = [](const char *why) {
        return QStringLiteral("Endereço do servidor inválido: %1 Use postgresql://servidor[:porta]/banco.")
            .arg(QString::fromUtf8(why));
    };
    QTest::newRow("server without host") << "postgresql:///plant"
                                         << "supervisor"
                                         << "segredo" << badAddress("falta o nome do servidor.");
    QTest::newRow("server without database") << "postgresql://127.0.0.1:5432/"
                                             << "supervisor"
                                             << "segredo"
                                             << badAddress("falta o nome do banco, ou ele não é um nome simples "
                                                           "(letras, dígitos e \"_\").");
    QTest::newRow("database name that is no simple name")
        << "postgresql://127.0.0.1/plant;drop"
        << "supervisor"
        << "segredo" << badAddress("falta o nome do banco, ou ele não é um nome simples (letras, dígitos e \"_\").");
    QTest::newRow("password in the address, never repeated")
        << "postgresql://supervisor:s3cr3t0@127.0.0.1/plant"
        << "supervisor"
        << "segredo"
        << badAddress("a senha não pode fazer parte do endereço (informe-a em PASSWORD, num arquivo ou no ambiente).");
    QTest::newRow("options in the address") << "postgresql://127.0.0.1/plant?sslmode=disable"
                                            << "supervisor"
                                            << "segredo" << badAddress("o endereço não aceita opções.");
    QTest::newRow("port out of range") << "postgresql://127.0.0.1:0/plant"
                                       << "supervisor"
                                       << "segredo" << badAddress("porta fora do intervalo de 1 a 65535.");
    QTest::newRow("unknown host") << "postgresql://servidor-inexistente.invalid/plant"
                                  << "supervisor"
                                  << "segredo"
                                  << "Servidor de banco de dados desconhecido: servidor-inexistente.invalid.";
    const QString nowhere = QStringLiteral("127.0.0.1:%1/plant").arg(m_freePort);
    QTest::newRow("nothing listening") << "postgresql://" + nowhere << "supervisor"
                                       << "segredo"
                                       << "O servidor de banco de dados " + nowhere +
                                              " recusou a conexão: nenhum servidor atende nessa porta, ou ele está "
                                              "parado.";
    const QString silent = QStringLiteral("127.0.0.1:%1/plant").arg(m_silentServer.serverPort());
    QTest::newRow("a server that never answers")
        << "postgresql://" + silent << "supervisor"
        << "segredo"
        << "O servidor de banco de dados " + silent + " não respondeu em 5 segundos.";
}

void tst_Connection::refusedOpenings()
{
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);
    if (database == QLatin1String("ORCL") && QSqlDatabase::isDriverAvailable(QStringLiteral("QOCI")))
        QSKIP("this build has Qt's OCI driver");

    const QByteArray before = fileHash(m_plantPath);
    DatabaseConnection connection(QStringLiteral("refused"));
    configure(connection, database, user, password);
    QElapsedTimer clock;
    clock.start();
    try {
        connection.open();
        QFAIL("the connection opened");
    } catch (const R13Error &error) {
        QCOMPARE(error.message(), message);
    }
    // No opening hangs: a server that does not answer is given up after the connection timeout.
    QVERIFY2(clock.elapsed() < 1000 * (DatabaseConnection::serverConnectTimeoutSeconds + 10),
             qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!connection.isOpen());
    QVERIFY(!QSqlDatabase::contains(connection.connectionName()));
    QCOMPARE(fileHash(m_plantPath), before);
    // A later opening with good values works on the same object.
    configure(connection, QStringLiteral("sqlite:") + m_plantPath);
    connection.open();
    QVERIFY(connection.isOpen());
}

void tst_Connection::withoutRegisteredPlantObjects()
{
    SqliteDialect::setPlantObjects(nullptr);
    DatabaseConnection connection(QStringLiteral("unregistered"));
    configure(connection, QStringLiteral("sqlite:") + m_plantPath);
    QVERIFY_THROWS_EXCEPTION(R13Error, connection.open());
    QVERIFY(!connection.isOpen());
    SqliteDialect::setPlantObjects(&m_plant);
}

void tst_Connection::opensAndForgetsThePassword()
{
    DatabaseConnection connection(QStringLiteral("open"));
    configure(connection, QStringLiteral("SQLITE:") + m_plantPath);
    connection.setParam(QStringLiteral("default company"), QStringLiteral("7"));
    bool afterConnectRan = false;
    connection.setAfterConnect([&] { afterConnectRan = connection.isOpen(); });
    connection.open();
    QVERIFY(afterConnectRan);
    QCOMPARE(connection.dialect().name(), QStringLiteral("SQLite"));
    QVERIFY(!connection.hasParam(DatabaseConnection::Password));
    QCOMPARE(connection.param(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("7"));
    QCOMPARE(connection.param(QStringLiteral("user_name")), QStringLiteral("supervisor"));
}

void tst_Connection::plantIsReadOnly()
{
    const QByteArray before = fileHash(m_plantPath);
    DatabaseConnection connection(QStringLiteral("readonly"));
    configure(connection, QStringLiteral("sqlite:") + m_plantPath);
    connection.open();

    const QStringList writes = {
        QStringLiteral("INSERT INTO NORTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (99, 'X')"),
        QStringLiteral("UPDATE NORTA_PCP.FAMILIA SET DESCRICAO = 'X'"),
        QStringLiteral("DELETE FROM NORTA_FIS.USUARIO_BANCO"),
        QStringLiteral("CREATE TABLE NORTA_PEC.NOVA (A INTEGER)"),
    };
    for (const QString &write : writes) {
        SqlStatement statement(connection);
        statement.setSql(write);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, statement.exec());
    }
    connection.close();
    QCOMPARE(fileHash(m_plantPath), before);
}

void tst_Connection::keyListsAndCompanyArePrivate()
{
    DatabaseConnection first(QStringLiteral("first"));
    DatabaseConnection second(QStringLiteral("second"));
    configure(first, QStringLiteral("sqlite:") + m_plantPath);
    configure(second, QStringLiteral("sqlite:") + m_plantPath);
    first.open();
    second.open();

    auto run = [](DatabaseConnection &connection, const QString &sql, std::optional<double> number = {}) {
        SqlStatement statement(connection);
        statement.setSql(sql);
        if (number)
            statement.setParam(QStringLiteral("N"), *number);
        statement.exec();
    };
    auto orders = [](DatabaseConnection &connection) {
        SqlStatement statement(connection);
        statement.setSql(QStringLiteral("SELECT NUMERO FROM NORTA.CLAUSULA_IN WHERE CHAVE = 1 ORDER BY NUMERO"));
        MemoryTable table;
        statement.open(table);
        QVector<qint64> numbers;
        for (table.first(); !table.eof(); table.next())
            numbers << table.field(0).asInteger();
        return numbers;
    };
    run(first, QStringLiteral("INSERT INTO NORTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :N)"), 12);
    run(first, QStringLiteral("INSERT INTO NORTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :N)"), 15);
    run(second, QStringLiteral("INSERT INTO NORTA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :N)"), 99);
    QCOMPARE(orders(first), (QVector<qint64>{12, 15}));
    QCOMPARE(orders(second), (QVector<qint64>{99}));

    run(first, QStringLiteral("UPDATE NORTA.SESSAO SET EMPRESA = :N"), 7);
    run(second, QStringLiteral("UPDATE NORTA.SESSAO SET EMPRESA = :N"), 3);
    auto company = [](DatabaseConnection &connection) {
        SqlStatement statement(connection);
        statement.setSql(QStringLiteral("SELECT ") + connection.dialect().getEmpresa() + QStringLiteral(" AS E"));
        MemoryTable table;
        statement.open(table);
        return table.field(0).asFloat();
    };
    QCOMPARE(company(first), 7.0);
    QCOMPARE(company(second), 3.0);
}

void tst_Connection::changingAParameterCloses()
{
    DatabaseConnection connection(QStringLiteral("change"));
    configure(connection, QStringLiteral("sqlite:") + m_plantPath);
    connection.open();
    connection.setParam(DatabaseConnection::DefaultCompany, QStringLiteral("3"));
    QVERIFY(!connection.isOpen());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, connection.dialect());
    SqlStatement statement(connection);
    statement.setSql(QStringLiteral("SELECT 1"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, statement.exec());
}

void tst_Connection::namesAreUnique()
{
    DatabaseConnection a(QStringLiteral("same"));
    DatabaseConnection b(QStringLiteral("same"));
    QVERIFY(a.connectionName() != b.connectionName());
}

QTEST_GUILESS_MAIN(tst_Connection)
#include "tst_connection.moc"
