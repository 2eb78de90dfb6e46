// r13 plantdb create: options, messages on standard error, exit codes, and the file it leaves.
#include "tests/fixtures/PlantFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run
{
    // Stays -1 when the tool did not finish normally, a value no test expects, so such a run fails
    // on its exit code.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the real program and waits up to 120 seconds. A failed start, a crash and a time-out all
// return the untouched Run, with both texts empty; the QProcess destructor kills a tool that is
// still running.
Run runTool(const QStringList &arguments)
{
    QProcess process;
    // The arguments go to the process as a list, without a shell, so a path with a blank such as
    // "planta demo.db" needs no quotes.
    process.start(QStringLiteral(R13_CLI_PATH), arguments);
    Run run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

// Each test starts the command line program in a new empty folder and judges it from outside: exit
// code, the two output streams and the files it leaves there.
class tst_PlantDbCli : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void refusesBadInput_data();
    void refusesBadInput();
    void createsThePlantFile();
    void keepsAnExistingFileUnlessForced();
    void printsHelp();

private:
    QString filePath(const QString &name) const;
    QStringList entries() const;

    // Held by pointer so that init() can put a new folder in its place; replacing it deletes the
    // previous folder with its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

QString tst_PlantDbCli::filePath(const QString &name) const
{
    return m_dir->filePath(name);
}

// Hidden files are listed too, so a leftover temporary file whose name starts with a dot is
// noticed. Folders are not listed.
QStringList tst_PlantDbCli::entries() const
{
    return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
}

// Qt Test calls this before each test function and before each data row, so every run starts from
// an empty folder.
void tst_PlantDbCli::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Exit code 2 goes with a command line that cannot be understood: wrong action, unknown option, or
// a value that is not a number or a date. Code 1 goes with arguments that were read but are
// refused, such as 0 days or a missing folder.
void tst_PlantDbCli::refusesBadInput_data()
{
    QTest::addColumn<QStringList>("arguments"); // FILE stands for the file to create
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("no subcommand") << QStringList() << 2 << "Uso";
    QTest::newRow("plantdb without action") << QStringList{"plantdb"} << 2 << "Uso";
    QTest::newRow("unknown action") << QStringList{"plantdb", "drop", "FILE"} << 2 << "Uso";
    QTest::newRow("no file") << QStringList{"plantdb", "create"} << 2 << "único arquivo";
    QTest::newRow("two files") << QStringList{"plantdb", "create", "FILE", "FILE"} << 2 << "único arquivo";
    QTest::newRow("unknown option") << QStringList{"plantdb", "create", "FILE", "--weeks", "2"} << 2 << "weeks";
    QTest::newRow("days not a number") << QStringList{"plantdb", "create", "FILE", "--days", "abc"} << 2 << "--days";
    // 0 and 3661 lie one step outside the accepted range of 1 to 3660 days.
    QTest::newRow("no days") << QStringList{"plantdb", "create", "FILE", "--days", "0"} << 1 << "entre 1 e 3660";
    QTest::newRow("too many days") << QStringList{"plantdb", "create", "FILE", "--days", "3661"} << 1
                                   << "entre 1 e 3660";
    // The code is 1, not 2: "-5" is read as the value of the option, not as another option, and
    // then fails the range check.
    QTest::newRow("negative carcasses") << QStringList{"plantdb", "create", "FILE", "--carcasses-per-day", "-5"} << 1
                                        << "carcaças por dia deve estar entre 1 e";
    QTest::newRow("seed not a number") << QStringList{"plantdb", "create", "FILE", "--seed", "x1"} << 2 << "--seed";
    // The form is right but February has no day 30, so it counts as an unreadable date and gives
    // code 2.
    QTest::newRow("start not a date") << QStringList{"plantdb", "create", "FILE", "--start", "2024-02-30"} << 2
                                      << "--start";
    QTest::newRow("start in another format")
        << QStringList{"plantdb", "create", "FILE", "--start", "30/01/2024"} << 2 << "AAAA-MM-DD";
    QTest::newRow("user without password")
        << QStringList{"plantdb", "create", "FILE", "--db-user", "ANA"} << 1 << "senha";
    QTest::newRow("password without user") << QStringList{"plantdb", "create", "FILE", "--db-password", "segredo"} << 1
                                           << "usuário de banco junto com a senha";
    QTest::newRow("invalid user name") << QStringList{"plantdb",  "create",        "FILE", "--db-user",
                                                      "ANA;DROP", "--db-password", "x"}
                                       << 1 << "Nome de usuário de banco inválido";
    // After the replacement the path runs through "plant.db/sub", a folder that does not exist in
    // the empty test folder.
    QTest::newRow("missing folder") << QStringList{"plantdb", "create", "FILE/sub/plant.db"} << 1 << "não existe";
}

// Every refusal names the problem on standard error, exits non-zero and leaves no file behind.
void tst_PlantDbCli::refusesBadInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // Replaces the word wherever it occurs in an argument, so "FILE/sub/plant.db" also lands
    // inside the test folder.
    for (QString &argument : arguments)
        argument.replace(QLatin1String("FILE"), filePath(QStringLiteral("plant.db")));

    const Run run = runTool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // A refusal writes to standard error only, so a script reading standard output gets nothing.
    QVERIFY(run.out.isEmpty());
    QCOMPARE(entries(), QStringList());
}

void tst_PlantDbCli::createsThePlantFile()
{
    // The blank in the name checks that both the tool and the later attach handle such a path.
    const QString path = filePath(QStringLiteral("planta demo.db"));
    const Run run = runTool({QStringLiteral("plantdb"), QStringLiteral("create"), path, QStringLiteral("--days"),
                             QStringLiteral("2"), QStringLiteral("--carcasses-per-day"), QStringLiteral("30"),
                             QStringLiteral("--seed"), QStringLiteral("9"), QStringLiteral("--start"),
                             QStringLiteral("2024-02-28"), QStringLiteral("--db-user"), QStringLiteral("supervisor"),
                             QStringLiteral("--db-password"), QStringLiteral("segredo-da-demo")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    // 2024 is a leap year, so two days from 28 February end on 29 February, not on 1 March.
    QVERIFY(run.out.contains(QStringLiteral("28/02/2024 a 29/02/2024")));
    // The password must not be echoed in the summary.
    QVERIFY(!run.out.contains(QStringLiteral("segredo-da-demo")));
    QCOMPARE(entries(), QStringList{QStringLiteral("planta demo.db")}); // no temporary file left

    QSqlDatabase db = PlantFixture::attach(QStringLiteral("cli"), path);
    // 2 days with 30 carcasses each give 60 records.
    QCOMPARE(PlantFixture::scalar(db, QStringLiteral("SELECT COUNT(*) FROM NORTA_PEC.REGISTRO_ABATE")).toInt(), 60);
    // The name was given in lower case and is stored in upper case.
    QCOMPARE(PlantFixture::scalar(db, QStringLiteral("SELECT NOME_USUARIO FROM NORTA_FIS.USUARIO_BANCO")).toString(),
             QStringLiteral("SUPERVISOR"));
    // Drops this copy of the connection first, since it must not be in use when it is removed.
    db = QSqlDatabase();
    PlantFixture::closeConnection(QStringLiteral("cli"));
}

void tst_PlantDbCli::keepsAnExistingFileUnlessForced()
{
    const QString path = filePath(QStringLiteral("plant.db"));
    {
        // The block closes the file, so its bytes are on disk before the tool looks at it.
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        // This is not a database, so the later comparison shows that a refused run changes no
        // byte, and the forced run shows that the old content is replaced, not opened.
        existing.write("dados da planta em uso");
    }
    const QStringList create{QStringLiteral("plantdb"), QStringLiteral("create"), path,
                             QStringLiteral("--days"),  QStringLiteral("1"),      QStringLiteral("--carcasses-per-day"),
                             QStringLiteral("10")};

    const Run refused = runTool(create);
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("já existe. Use --force para substituí-lo.")),
             qPrintable(refused.err));
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("dados da planta em uso"));
    // Closed before the forced run, because Windows may refuse to replace a file that is open.
    kept.close();

    const Run forced = runTool(create + QStringList{QStringLiteral("--force")});
    QCOMPARE(forced.exitCode, 0);
    QCOMPARE(entries(), QStringList{QStringLiteral("plant.db")});
    QSqlDatabase db = PlantFixture::attach(QStringLiteral("forced"), path);
    // 1 day with 10 carcasses: the rows come from the new file.
    QCOMPARE(PlantFixture::scalar(db, QStringLiteral("SELECT COUNT(*) FROM NORTA_PEC.REGISTRO_ABATE")).toInt(), 10);
    db = QSqlDatabase();
    PlantFixture::closeConnection(QStringLiteral("forced"));

    // A folder is never replaced, not even with --force.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder.db")));
    const Run folder = runTool({QStringLiteral("plantdb"), QStringLiteral("create"),
                                filePath(QStringLiteral("folder.db")), QStringLiteral("--force")});
    QCOMPARE(folder.exitCode, 1);
    QVERIFY2(folder.err.contains(QStringLiteral("é uma pasta")), qPrintable(folder.err));
}

void tst_PlantDbCli::printsHelp()
{
    const Run run = runTool({QStringLiteral("plantdb"), QStringLiteral("create"), QStringLiteral("--help")});
    // Help succeeds without a file name, although create otherwise refuses to run without one, and
    // is printed on standard output.
    QCOMPARE(run.exitCode, 0);
    for (const char *option :
         {"--days", "--carcasses-per-day", "--seed", "--start", "--db-user", "--db-password", "--force"})
        QVERIFY2(run.out.contains(QLatin1String(option)), option);
}

QTEST_GUILESS_MAIN(tst_PlantDbCli)
#include "tst_plantdbcli.moc"
