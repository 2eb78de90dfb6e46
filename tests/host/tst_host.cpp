// The reference host r13host: what its command line asks for, and what the built program prints and
// answers with (exit code 0 done, 1 a call of the library failed, 2 nothing could be run).

#include "host/HostOptions.h"
#include "plantgen/PlantDb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// The plant is created with this value and the connection texts carry it, so the rows that connect
// depend on both using the same constant.
const QString Password = QStringLiteral("s3gr3do");

// The options in one line: variant, showing, the calls asked for, the library and the connection
// text with its line ends spelled out.
QString describe(const HostOptions &options)
{
    QStringList parts{QString::number(options.variant),
                      options.modal ? QStringLiteral("modal") : QStringLiteral("modeless")};
    if (options.connectOnly)
        parts << QStringLiteral("connect-only");
    // Nothing is added when no company was asked for, so a row whose outcome lacks this part also
    // proves that the field stayed empty.
    if (options.setCompany)
        parts << QStringLiteral("set-company=%1").arg(*options.setCompany);
    parts << QStringLiteral("library=") + options.libraryPath;
    // Only the pair CR LF becomes "|". A line ended by a lone CR or LF would keep it and so differ
    // from the expected outcome.
    parts << QStringLiteral("text=") +
                 QString(options.connectionText).replace(QLatin1String("\r\n"), QLatin1String("|"));
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Qt Test calls initTestCase() once, then fills each _data() table and runs its test once per row.
// options() calls the parser inside this process, while runs() starts the built program and looks
// only at its output and exit code. Both rely on the files and paths that initTestCase() leaves in
// the members.
class tst_Host : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void options_data();
    void options();
    void runs_data();
    void runs();

private:
    // The arguments with the placeholders PLANT, CONNECTION and MISSING replaced by the test's files.
    QStringList withFiles(const QStringList &arguments) const;

    // Every file of the test lies in this folder, which is deleted together with the test object.
    QTemporaryDir m_dir;
    QString m_plant;
    QString m_connection;
    QString m_connectionText;
    QString m_runtime;
};

// Prepares what the placeholders stand for: a plant database, a connection file that opens it, a
// fifo and an oversized file. The fields set here are read by the _data() functions as well, so a
// failure here leaves no row that could run.
void tst_Host::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_plant = m_dir.filePath(QStringLiteral("plant.db"));
    PlantDb::Options plant;
    plant.days = 1;
    plant.carcassesPerDay = 1;
    // Upper case here and lower case in the connection text: the rows that connect therefore also
    // show that the case of the user name does not matter.
    plant.dbUser = QStringLiteral("SUPERVISOR");
    plant.dbPassword = Password;
    PlantDb::create(m_plant, plant);
    // Both values go into one arg() call, which replaces the markers in a single pass; with
    // chained calls, a "%2" inside the path would be taken for a marker.
    m_connectionText =
        QStringLiteral("SERVER NAME=sqlite:%1\r\nUSER NAME=supervisor\r\nPASSWORD=%2\r\nDEFAULT COMPANY=1\r\n")
            .arg(m_plant, Password);
    m_connection = m_dir.filePath(QStringLiteral("conexao.txt"));
    QFile file(m_connection);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(m_connectionText.toUtf8());
    // Closing flushes the text to disk, where the host, a separate process, has to find it.
    file.close();
    // Nobody ever opens this fifo for writing, so a plain blocking open for reading would wait
    // without end.
    QVERIFY(::mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("fifo"))).constData(), 0600) == 0);
    QFile large(m_dir.filePath(QStringLiteral("large.txt")));
    QVERIFY(large.open(QIODevice::WriteOnly));
    // The file begins with a valid connection text and passes 64 KB by exactly that text's length,
    // so its size is the only reason to refuse it.
    large.write(m_connectionText.toUtf8() + QByteArray(64 * 1024, ' '));
    large.close();
    m_runtime = m_dir.filePath(QStringLiteral("runtime"));
    QVERIFY(QDir().mkdir(m_runtime));
    // Qt warns on standard error about a runtime folder that others can access, and runs()
    // compares that stream.
    QVERIFY(QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The library reads its configuration from here; the embedded database has no role.
    qputenv("R13_CONFIG", m_dir.filePath(QStringLiteral("r13.conf")).toLocal8Bit());
}

QStringList tst_Host::withFiles(const QStringList &arguments) const
{
    QStringList result;
    // Taken by value because replace() changes the string in place and the caller's list must stay
    // as it is.
    for (QString argument : arguments) {
        // A placeholder is replaced inside a longer argument too: "sqlite:PLANT" becomes "sqlite:"
        // followed by the database's path.
        argument.replace(QLatin1String("PLANT"), m_plant);
        argument.replace(QLatin1String("CONNECTION"), m_connection);
        // Nothing creates nada.txt, so it can stand for a missing connection file, database or
        // library.
        argument.replace(QLatin1String("MISSING"), m_dir.filePath(QStringLiteral("nada.txt")));
        argument.replace(QLatin1String("FIFO"), m_dir.filePath(QStringLiteral("fifo")));
        argument.replace(QLatin1String("LARGE"), m_dir.filePath(QStringLiteral("large.txt")));
        result << argument;
    }
    return result;
}

void tst_Host::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("outcome"); // describe() of the options, or the message

    const QString text = QString(m_connectionText).replace(QLatin1String("\r\n"), QLatin1String("|"));
    // Shows the defaults: variant 7, modal, and the library name that options() hands to the
    // parser.
    QTest::newRow("connection file") << QStringList{"--connection", "CONNECTION"} << "7 modal library=LIB text=" + text;
    QTest::newRow("every choice") << QStringList{"--library",     "/opt/r13/libr13.so",
                                                 "--connection",  "CONNECTION",
                                                 "--set-company", "7",
                                                 "--variant",     "6",
                                                 "--modeless",    "--connect-only"}
                                  << "6 modeless connect-only set-company=7 library=/opt/r13/libr13.so text=" + text;
    // The password holds a "=" of its own and must arrive whole, not cut at the sign.
    QTest::newRow("server, user, password and company")
        << QStringList{"--server", "sqlite:/p.db", "--user", "ana", "--password", "x=y", "--company", "3"}
        << "7 modal library=LIB text=SERVER NAME=sqlite:/p.db|USER NAME=ana|PASSWORD=x=y|DEFAULT COMPANY=3|";
    // Without --company the DEFAULT COMPANY line is left out altogether, not written with an empty
    // value.
    QTest::newRow("server without company")
        << QStringList{"--server", "sqlite:/p.db", "--user", "ana", "--password", "x"}
        << "7 modal library=LIB text=SERVER NAME=sqlite:/p.db|USER NAME=ana|PASSWORD=x|";
    // Variant goes from 6 to 7 and the company from 3 to 2.5, which also shows that a fraction is
    // accepted.
    QTest::newRow("the last of a repeated option counts")
        << QStringList{"--variant",     "6", "--connection",  "CONNECTION", "--variant", "7",
                       "--set-company", "3", "--set-company", "2.5"}
        << "7 modal set-company=2.5 library=LIB text=" + text;

    // The same message answers both mistakes: neither option given, and both given together.
    const QString oneOfTwo = QStringLiteral("Informe --connection ou --server (um dos dois).");
    QTest::newRow("no arguments") << QStringList() << oneOfTwo;
    QTest::newRow("connection and server")
        << QStringList{"--connection", "CONNECTION", "--server", "sqlite:/p.db"} << oneOfTwo;
    QTest::newRow("unknown option") << QStringList{"--connection", "CONNECTION", "--display", ":0"}
                                    << "Opção desconhecida: --display";
    QTest::newRow("single-dash option") << QStringList{"-v", "--connection", "CONNECTION"} << "Opção desconhecida: -v";
    QTest::newRow("stray word") << QStringList{"--connection", "CONNECTION", "7"} << "Opção desconhecida: 7";
    QTest::newRow("value missing at the end")
        << QStringList{"--connection", "CONNECTION", "--variant"} << "Falta o valor da opção --variant.";
    // An option that needs a value takes the next argument whatever it looks like, so the
    // complaint is about the variant and not about a missing value.
    QTest::newRow("the next option taken as the value")
        << QStringList{"--connection", "CONNECTION", "--variant", "--modeless"}
        << "Variante inválida: --modeless (use 7 ou 6).";
    QTest::newRow("variant 8") << QStringList{"--connection", "CONNECTION", "--variant", "8"}
                               << "Variante inválida: 8 (use 7 ou 6).";
    QTest::newRow("company not a number")
        << QStringList{"--connection", "CONNECTION", "--set-company", "sete"} << "Empresa inválida: sete";
    for (const char *notFinite : {"nan", "inf", "-inf"})
        QTest::newRow(qPrintable(QStringLiteral("company %1").arg(QLatin1String(notFinite))))
            << QStringList{"--connection", "CONNECTION", "--set-company", notFinite}
            << "Empresa inválida: " + QLatin1String(notFinite);
    // The outcome names MISSING as well, which options() expands to the same path as in the
    // arguments. The end of the message is the system's own error text.
    QTest::newRow("connection file missing")
        << QStringList{"--connection", "MISSING"}
        << "Não foi possível ler o arquivo de conexão MISSING: No such file or directory";
    // Odd connection files: never a hang on a fifo without a writer, never the memory filled.
    const QString notAFile = QStringLiteral(" não é um arquivo comum (é uma pasta, um dispositivo ou um fifo). "
                                            "Informe um arquivo de texto com as linhas CHAVE=valor.");
    QTest::newRow("connection file is a fifo without a writer")
        << QStringList{"--connection", "FIFO"} << "O arquivo de conexão FIFO" + notAFile;
    QTest::newRow("connection file is /dev/zero")
        << QStringList{"--connection", "/dev/zero"} << "O arquivo de conexão /dev/zero" + notAFile;
    QTest::newRow("connection file is a folder")
        << QStringList{"--connection", "/"} << "O arquivo de conexão /" + notAFile;
    QTest::newRow("connection file too large")
        << QStringList{"--connection", "LARGE"}
        << "O arquivo de conexão LARGE tem mais de 64 KB: não é um texto de conexão.";
    // A line break would smuggle keys of its own into the connection text.
    QTest::newRow("line break in a value")
        << QStringList{"--server", "sqlite:/p.db", "--user", "ana\nSERVER NAME=outro", "--password", "x"}
        << "Os valores de conexão não podem conter quebras de linha.";
}

void tst_Host::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, outcome);
    QString error;
    // Arguments and outcome both pass through withFiles(), so messages that quote a path can be
    // compared whole.
    const std::optional<HostOptions> options = parseHostOptions(withFiles(arguments), QStringLiteral("LIB"), &error);
    QCOMPARE(options ? describe(*options) : error, withFiles({outcome}).constFirst());
    // Success must leave the error empty and a refusal must explain itself; neither both nor none
    // is accepted.
    QCOMPARE(error.isEmpty(), bool(options));
}

void tst_Host::runs_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input"); // standard input
    QTest::addColumn<bool>("platformByHost"); // no display and no platform given: the host chooses
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // standard output
    QTest::addColumn<QString>("errorStart"); // the start of standard error

    QTest::newRow("connect only") << QStringList{"--connection", "CONNECTION", "--connect-only"} << QByteArray()
                                  << false << 0 << "Conectado.\nEncerrado sem erros.\n"
                                  << QString();
    // Run with no display and no platform set: connecting and switching the company must work
    // without a screen.
    QTest::newRow("connect only and switch the company")
        << QStringList{"--connection", "CONNECTION", "--set-company", "7", "--connect-only"} << QByteArray() << true
        << 0 << "Conectado.\nEmpresa 7 em vigor.\nEncerrado sem erros.\n"
        << QString();
    QTest::newRow("connection text from standard input")
        << QStringList{"--connection", "-", "--connect-only"} << m_connectionText.toUtf8() << false << 0
        << "Conectado.\nEncerrado sem erros.\n"
        << QString();
    // The line end after the password is not part of it, or the connection would be refused.
    QTest::newRow("password from standard input")
        << QStringList{"--server", "sqlite:PLANT", "--user", "supervisor", "--password", "-", "--connect-only"}
        << (Password + "\n").toUtf8() << false << 0 << "Conectado.\nEncerrado sem erros.\n"
        << QString();
    QTest::newRow("wrong password") << QStringList{"--server",   "sqlite:PLANT", "--user",        "supervisor",
                                                   "--password", "errada",       "--connect-only"}
                                    << QByteArray() << false << 1 << QString()
                                    << "r13host: DBSyncXE: Usuário ou senha inválidos.\n";
    // Refused connections of each kind, then LibExit, the library unloaded and the host's own exit:
    // Qt's SQL library must still be there when the host's application ends.
    for (const char *server : {"sqlite:MISSING", "postgresql://127.0.0.1:1/plant", "PLANTA_ORA"})
        QTest::newRow(qPrintable(QStringLiteral("refused, then a clean exit: %1").arg(QLatin1String(server))))
            << QStringList{"--server", server, "--user", "supervisor", "--password", "x", "--connect-only"}
            << QByteArray() << false << 1 << QString() << "r13host: DBSyncXE: ";
    // Only the start is expected, since the rest of the message is the loader's text.
    QTest::newRow("library not found") << QStringList{"--library", "MISSING", "--connection", "CONNECTION",
                                                      "--connect-only"}
                                       << QByteArray() << false << 2 << QString()
                                       << "r13host: Não foi possível carregar a biblioteca: ";
    QTest::newRow("help") << QStringList{"--help"} << QByteArray() << false << 0 << hostUsage() << QString();
    // The connection is valid, yet only the usage is printed: help wins over the work asked for.
    QTest::newRow("help among other options")
        << QStringList{"--connection", "CONNECTION", "-h"} << QByteArray() << false << 0 << hostUsage() << QString();
    QTest::newRow("usage") << QStringList{"--connection"} << QByteArray() << false << 2 << QString()
                           << "r13host: Falta o valor da opção --connection.\nuso: r13host ";

    // A report window needs a screen a person can see: without one the host would wait forever.
    const QString noScreen = QStringLiteral(
        "r13host: Sem tela disponível: a janela do relatório não pode ser aberta. Use --connect-only para "
        "só testar a conexão, ou gere o relatório em PDF com \"r13 render\".\n");
    // platformByHost is false, so the host inherits the platform of the test run; this row counts
    // on that being an off-screen one.
    QTest::newRow("report, off-screen platform")
        << QStringList{"--connection", "CONNECTION"} << QByteArray() << false << 2 << QString() << noScreen;
    // Leaving out the modal wait does not lift the need for a screen.
    QTest::newRow("report without waiting, no display") << QStringList{"--connection", "CONNECTION", "--modeless"}
                                                        << QByteArray() << true << 2 << QString() << noScreen;
}

void tst_Host::runs()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(bool, platformByHost);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errorStart);

    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt warns on standard error when the runtime folder is not set.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
    if (platformByHost) {
        // With all three gone, the host can neither find a display nor be told which platform to
        // use.
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QString::fromLatin1(name));
    }
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(R13_HOST_PATH), withFiles(arguments));
    QVERIFY(host.waitForStarted());
    host.write(input);
    // Gives the host its end of input once the bytes are written; a host reading standard input to
    // the end would otherwise wait until the timeout.
    host.closeWriteChannel();
    // A guard against a host that hangs, not a measure: the process is killed when it fails.
    QVERIFY2(host.waitForFinished(120000), "r13host did not end");
    // Checked before the exit code, which means nothing after a crash. A crash while the library
    // is unloaded or the application ends shows up here, even when the expected output was already
    // printed.
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    const QString error = QString::fromUtf8(host.readAllStandardError());
    // Standard error is compared first, so that a failing row shows the host's own message.
    QVERIFY2(error.startsWith(withFiles({errorStart}).constFirst()), qPrintable(error));
    // Any text starts with an empty string, so without this line a row that expects no error would
    // accept one.
    QCOMPARE(error.isEmpty(), errorStart.isEmpty());
    QCOMPARE(QString::fromUtf8(host.readAllStandardOutput()), output);
    QCOMPARE(host.exitCode(), exitCode);
}

QTEST_MAIN(tst_Host)
#include "tst_host.moc"
