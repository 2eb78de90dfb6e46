// The tool's refusals of its command line and of odd files: one Portuguese line each, never Qt's
// English text of the parser nor "não encontrado" for a file that exists.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Runs the built tool once per data row and checks its exit code and the last line it writes to
// stderr. The temporary folder is shared by the rows: it is the working directory of each run and
// also the folder given to `plantdb check` in one row.
class tst_ToolMessages : public QObject
{
    Q_OBJECT

private slots:
    void refused_data();
    void refused();

private:
    QTemporaryDir m_dir;
};

void tst_ToolMessages::refused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    const QString help = QStringLiteral(" Veja as opções com --help.");
    QTest::newRow("render, unknown option")
        << QStringList{"render", "--bogus"} << 2 << "Opção desconhecida: bogus." + help;
    QTest::newRow("render, missing value")
        << QStringList{"render", "--db"} << 2 << "Falta o valor da opção --db." + help;
    QTest::newRow("sql, unknown option") << QStringList{"sql", "--bogus"} << 2 << "Opção desconhecida: bogus." + help;
    // Rows with a malformed command line expect exit code 2; the two rows that name something
    // other than a regular file expect 1.
    QTest::newRow("plantdb create, missing value")
        << QStringList{"plantdb", "create", "x.db", "--days"} << 2 << "Falta o valor da opção --days." + help;
    QTest::newRow("plantdb check, a device")
        << QStringList{"plantdb", "check", "/dev/zero"} << 1
        << "/dev/zero não é um arquivo comum (é uma pasta, um dispositivo ou um fifo). Informe o arquivo do banco "
           "da planta.";
    QTest::newRow("plantdb check, a folder") << QStringList{"plantdb", "check", m_dir.path()} << 1
                                             << m_dir.path() + " não é um arquivo comum (é uma pasta, um dispositivo "
                                                               "ou um fifo). Informe o arquivo do banco da planta.";
}

void tst_ToolMessages::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);

    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    process.start(QStringLiteral(R13_TOOL_PATH), arguments);
    // The exit code and the output are read only after this wait, which also fails when the tool
    // could not be started.
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), exitCode);
    const QString err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    // The text was trimmed first, so the final newline leaves no empty last piece. Lines before
    // the last are not compared.
    QCOMPARE(err.split(QLatin1Char('\n')).last(), message);
}

QTEST_GUILESS_MAIN(tst_ToolMessages)
#include "tst_toolmessages.moc"
