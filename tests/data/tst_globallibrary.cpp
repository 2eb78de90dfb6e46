// The global data module: the after-connect steps put the company of "DEFAULT COMPANY" in force,
// SetEmpresa switches it for the session only, the second connection stays closed, and SaveLog
// writes its daily files.

#include "compat/QtCompat.h"
#include "data/DatabaseConnection.h"
#include "data/MemoryTable.h"
#include "data/R13Error.h"
#include "data/SqlDialect.h"
#include "data/SqlStatement.h"
#include "data/U_Global_Library.h"
#include "data/sqlite/SqliteDialect.h"
#include "tests/fixtures/FakePlantObjects.h"
#include "tests/fixtures/PlantFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_GlobalLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void companyFromConnection_data();
    void companyFromConnection();
    void setEmpresaLastsForTheSession();
    void secondConnectionStaysClosed();
    void setEmpresaNeedsAConnection();
    void saveLogEntries_data();
    void saveLogEntries();
    void saveLogFiles();
    void saveLogFolderThatCannotBeCreated();
    void saveLogWriteError();

private:
    // Hides QObject::connect inside this class; a signal connection made here would have to name
    // QObject explicitly.
    void connect(const QString &company);
    double currentCompany();
    QString logText(const QString &fileName);

    QTemporaryDir m_dir;
    FakePlantObjects m_plant;
    QString m_plantPath;
    TGlobal_Library *m_module = nullptr;
    // The module's clock reads this field at each call, so a test moves time by assigning to it.
    // init() sets it back to 05/03/2025 14:07:09.
    QDateTime m_now;
};

void tst_GlobalLibrary::cleanupTestCase()
{
    // The plant objects are a member of this test object, so the dialect's pointer to them is
    // withdrawn before they are destroyed.
    SqliteDialect::setPlantObjects(nullptr);
}

void tst_GlobalLibrary::initTestCase()
{
    SqliteDialect::setPlantObjects(&m_plant);
    m_plantPath = PlantFixture::create(m_dir.path());
}

void tst_GlobalLibrary::init()
{
    m_module = new TGlobal_Library;
    m_now = QDateTime(QDate(2025, 3, 5), QTime(14, 7, 9));
    m_module->setClock([this] { return m_now; });
    m_module->setLogBaseFolder(m_dir.filePath(QStringLiteral("host")));
}

void tst_GlobalLibrary::cleanup()
{
    delete m_module;
    // SaveLog appends, and the tests compare whole files, so the folder has to go after each case;
    // otherwise the next one would find the old entries in its file.
    QDir(m_dir.filePath(QStringLiteral("host"))).removeRecursively();
}

// Opens the main connection on the fixture database with the given default company. A null text
// removes the parameter, whereas a blank one is stored as it is, which lets the data rows tell
// "missing" from "unreadable".
void tst_GlobalLibrary::connect(const QString &company)
{
    DatabaseConnection &connection = *m_module->DBXConnection;
    connection.setParam(DatabaseConnection::Database, QStringLiteral("sqlite:") + m_plantPath);
    connection.setParam(DatabaseConnection::User_Name, QStringLiteral("supervisor"));
    connection.setParam(DatabaseConnection::Password, QStringLiteral("segredo"));
    if (company.isNull())
        connection.removeParam(DatabaseConnection::DefaultCompany);
    else
        connection.setParam(DatabaseConnection::DefaultCompany, company);
    connection.open();
}

// Asks the database session which company is in force, through the dialect's own expression,
// instead of reading the connection parameter. The two can differ after SetEmpresa. It is read as
// a float so that a value such as 2.5 shows.
double tst_GlobalLibrary::currentCompany()
{
    SqlStatement statement(*m_module->DBXConnection);
    statement.setSql(QStringLiteral("SELECT ") + m_module->DBXConnection->dialect().getEmpresa() +
                     QStringLiteral(" AS E"));
    MemoryTable table;
    statement.open(table);
    return table.field(0).asFloat();
}

void tst_GlobalLibrary::companyFromConnection_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<double>("expected");
    QTest::newRow("whole number") << "7" << 7.0;
    QTest::newRow("missing") << QString() << 0.0;
    QTest::newRow("locale decimal separator") << "2,5" << 2.5;
    // An unreadable company does not make the connection fail; it opens with company 0, as it does
    // when the parameter is missing.
    QTest::newRow("other separator is unreadable") << "2.5" << 0.0;
    QTest::newRow("letters are unreadable") << "sete" << 0.0;
    QTest::newRow("blank is unreadable") << " " << 0.0;
}

void tst_GlobalLibrary::companyFromConnection()
{
    QFETCH(QString, company);
    QFETCH(double, expected);
    connect(company);
    QCOMPARE(currentCompany(), expected);
}

void tst_GlobalLibrary::setEmpresaLastsForTheSession()
{
    connect(QStringLiteral("1"));
    m_module->SetEmpresa(7);
    QCOMPARE(currentCompany(), 7.0);
    // The switch reaches the session alone: the stored parameter still says 1, and it is this
    // parameter that a new connection starts from.
    QCOMPARE(m_module->DBXConnection->param(DatabaseConnection::DefaultCompany), QStringLiteral("1"));
    // A new connection whose text gives 3 works in company 3.
    connect(QStringLiteral("3"));
    QCOMPARE(currentCompany(), 3.0);
}

void tst_GlobalLibrary::secondConnectionStaysClosed()
{
    connect(QStringLiteral("7"));
    QCOMPARE(m_module->objectName(), QStringLiteral("Global_Library"));
    QCOMPARE(m_module->DBXConnection->objectName(), QStringLiteral("DBXConnection"));
    QVERIFY(!m_module->SQLconectionThreads->isOpen());
    // Calls the step that precedes a connect directly, without opening anything. It brings the
    // main connection's company into the second connection's parameters, so the main one has to be
    // connected first here.
    m_module->SQLconectionThreadsBeforeConnect();
    QCOMPARE(m_module->SQLconectionThreads->param(DatabaseConnection::DefaultCompany), QStringLiteral("7"));
    QCOMPARE(m_module->SQLconectionThreads->param(QStringLiteral("EnableBCD")), QStringLiteral("False"));
    QVERIFY(!m_module->SQLconectionThreads->isOpen());
}

void tst_GlobalLibrary::setEmpresaNeedsAConnection()
{
    // init() creates the module but does not connect it, so there is no session in which the
    // company could be set.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_module->SetEmpresa(7));
}

// Returns the whole file, or a marker with the file name when it can't be opened. The marker
// matches no expected content, so a comparison fails with a message that names the file.
QString tst_GlobalLibrary::logText(const QString &fileName)
{
    QFile file(QDir(m_module->logFolder()).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing %1>").arg(fileName);
    return QString::fromLocal8Bit(file.readAll());
}

void tst_GlobalLibrary::saveLogEntries_data()
{
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain entry gets a time stamp") << "pesagem lida"
                                                   << "05/03/2025 14:07:09 - pesagem lida\r\n";
    QTest::newRow("INICIO alone") << "INICIO DO PROCESSO"
                                  << "INICIO DO PROCESSO\r\n";
    // The text holds both words and follows the INICIO rule: written without a time stamp and
    // without the empty line that FIM alone would add.
    QTest::newRow("INICIO wins over FIM") << "FIM e INICIO"
                                          << "FIM e INICIO\r\n";
    QTest::newRow("FIM then an empty line") << "PROCESSO FIM"
                                            << "PROCESSO FIM\r\n\r\n";
    QTest::newRow("lower case words are plain") << "inicio e fim"
                                                << "05/03/2025 14:07:09 - inicio e fim\r\n";
}

void tst_GlobalLibrary::saveLogEntries()
{
    QFETCH(QString, msg);
    QFETCH(QString, written);
    m_module->SaveLog(msg, QString());
    // An empty prefix gives the name Notificacoes_ followed by year, month and day in two digits
    // each, so 5 March 2025 becomes 250305.
    QCOMPARE(logText(QStringLiteral("Notificacoes_250305.txt")), written);
}

void tst_GlobalLibrary::saveLogFiles()
{
    QCOMPARE(m_module->logFolder(), m_dir.filePath(QStringLiteral("host/LogPDV")));
    m_module->SaveLog(QStringLiteral("um"), QString());
    m_module->SaveLog(QStringLiteral("dois"), QString());
    m_module->SaveLog(QStringLiteral("balanca"), QStringLiteral("Pesagem"));
    // Moves the clock one day on while the module lives. The next entry must open a new file,
    // 250306, and leave the earlier one as it was.
    m_now = m_now.addDays(1);
    m_module->SaveLog(QStringLiteral("tres"), QString());

    QCOMPARE(logText(QStringLiteral("Notificacoes_250305.txt")),
             QStringLiteral("05/03/2025 14:07:09 - um\r\n05/03/2025 14:07:09 - dois\r\n"));
    QCOMPARE(logText(QStringLiteral("Pesagem250305.txt")), QStringLiteral("05/03/2025 14:07:09 - balanca\r\n"));
    QCOMPARE(logText(QStringLiteral("Notificacoes_250306.txt")), QStringLiteral("06/03/2025 14:07:09 - tres\r\n"));

    // The prefix names a file inside the folder, never another place.
    QVERIFY_THROWS_EXCEPTION(R13Error, m_module->SaveLog(QStringLiteral("x"), QStringLiteral("../fora")));
    // This is where the refused prefix would have led: one level above host/LogPDV, with the date
    // of the moved clock.
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("host/fora250306.txt"))));
}

void tst_GlobalLibrary::saveLogFolderThatCannotBeCreated()
{
    QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_module->setLogBaseFolder(blocker.fileName()); // LogPDV would have to live inside a file
    // A log folder that can't be made is passed over silently: the call must return without an
    // exception, and the blocking file must still be a file.
    m_module->SaveLog(QStringLiteral("ignorada"), QString());
    QVERIFY(QFileInfo(blocker.fileName()).isFile());
}

void tst_GlobalLibrary::saveLogWriteError()
{
    // A folder that bears the name of the day's log file makes opening it for writing fail while
    // the log folder itself exists. This failure is reported as an R13Error, unlike a missing log
    // folder.
    QVERIFY(QDir().mkpath(QDir(m_module->logFolder()).filePath(QStringLiteral("Notificacoes_250305.txt"))));
    try {
        m_module->SaveLog(QStringLiteral("x"), QString());
        QFAIL("writing into a folder succeeded");
    } catch (const R13Error &error) {
        // Only the start of the message is compared, since what follows it is not fixed by this
        // test.
        QVERIFY2(error.message().startsWith(QStringLiteral("Erro de entrada/saída no arquivo de log")),
                 qPrintable(error.message()));
    }
}

QTEST_GUILESS_MAIN(tst_GlobalLibrary)
#include "tst_globallibrary.moc"
