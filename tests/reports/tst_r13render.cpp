// `r13 render` on a small demo plant: the outputs of both variants (PDF, list rows and legend rows
// as CSV), the filter options, where the password may come from, and the errors with their exit
// codes.

#include "plantgen/PlantDb.h"
#include "reports/R13ReportLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One password for the whole program: initTestCase() creates the plant with it, run() hands it to
// the tool unless a test gives another, and failures() checks that the tool's error output does
// not repeat it.
const QString Password = QStringLiteral("s3nha-de-teste");

struct Result
{
    // run() returns this -1 when the tool does not start or does not finish in time. The tests
    // expect 0, 1 or 2, so such a run fails their comparison.
    int exitCode = -1;
    QString out;
    QString err;
};

// Reads a CSV file as lines with the header first, so a file of n rows gives n + 1 entries. A file
// that cannot be opened gives an empty list, not an error. The text is cut at each line break,
// with no regard to quotes.
QStringList csvLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // "a\nb\n" splits into "a", "b" and an empty third part. Dropping that last part keeps size()
    // - 1 equal to the number of rows; an empty file ends as an empty list.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Lets the variant travel through a QVariant, which addColumn() and QFETCH need.
Q_DECLARE_METATYPE(R13Variant)

class tst_R13Render : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rendersPdfAndCsv_data();
    void rendersPdfAndCsv();
    void observationInAnyScript_data();
    void observationInAnyScript();
    void bookmarksOfDatesAndOrders_data();
    void bookmarksOfDatesAndOrders();
    void ordersRestrictTheRows();
    void passwordFromAFile();
    void failedRunWritesNothing();
    void failures_data();
    void failures();

private:
    Result run(const QStringList &arguments, const QString &password = Password) const;
    QStringList base() const;

    // Lives as long as the test object and is shared by its test functions, so a file written by
    // one of them is still there for the next.
    QTemporaryDir m_dir;
    QString m_plant;
};

void tst_R13Render::initTestCase()
{
    // The two days from 10/03/2026 are the range that base() asks for and the two dates that the
    // outline test expects. The user is created in capitals while base() logs in with small
    // letters, so the successful runs also need the name to match regardless of case.
    m_plant = m_dir.filePath(QStringLiteral("plant.db"));
    PlantDb::Options options;
    options.days = 2;
    options.carcassesPerDay = 12;
    options.start = QDate(2026, 3, 10);
    options.dbUser = QStringLiteral("SUPERVISOR");
    options.dbPassword = Password;
    PlantDb::create(m_plant, options);
}

// Runs the tool's render command in a process of its own and gathers its exit code and both
// outputs, read as UTF-8. The password goes in through the environment, as failures() expects the
// tool to refuse it on the command line.
Result tst_R13Render::run(const QStringList &arguments, const QString &password) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Values set in the shell that started the test must not reach the tool: they would give a
    // password to the runs that are meant to have none.
    environment.remove(QStringLiteral("R13_DB_PASSWORD"));
    environment.remove(QStringLiteral("R13_DB_USER"));
    // Null and empty differ here: QString() leaves the variable out, while an empty string that is
    // not null would set it to nothing.
    if (!password.isNull())
        environment.insert(QStringLiteral("R13_DB_PASSWORD"), password);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(R13_TOOL_PATH), QStringList{QStringLiteral("render")} + arguments);
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Both days of the plant, on the first line.
QStringList tst_R13Render::base() const
{
    return {QStringLiteral("--db"),
            m_plant,
            QStringLiteral("--user"),
            QStringLiteral("supervisor"),
            QStringLiteral("--company"),
            QStringLiteral("1"),
            QStringLiteral("--slaughter-from"),
            QStringLiteral("10/03/2026"),
            QStringLiteral("--slaughter-to"),
            QStringLiteral("11/03/2026")};
}

void tst_R13Render::rendersPdfAndCsv_data()
{
    QTest::addColumn<R13Variant>("variant");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("observation");
    // No --variant is given here, yet the columns are compared with those of variant 7, so this
    // row also pins the default.
    QTest::newRow("variant 7 with an observation")
        << R13Variant::V7 << QStringList{"--observation", "Turno da manhã"} << true;
    // Variant 6 has no observation block and rows without the order key.
    QTest::newRow("variant 6") << R13Variant::V6 << QStringList{"--variant", "6"} << false;
}

void tst_R13Render::rendersPdfAndCsv()
{
    QFETCH(R13Variant, variant);
    QFETCH(QStringList, options);
    QFETCH(bool, observation);
    const QString pdf = m_dir.filePath(QStringLiteral("r13.pdf"));
    const QString rows = m_dir.filePath(QStringLiteral("rows.csv"));
    const QString legend = m_dir.filePath(QStringLiteral("legend.csv"));
    // The three outputs come from one run, so the rows of the CSV can be counted against the
    // message of the tool and the total in the PDF.
    const Result result = run(base() + QStringList{"--pdf", pdf, "--csv", rows, "--legend-csv", legend} + options);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));

    const QStringList list = csvLines(rows);
    QVERIFY(list.size() > 1);
    QCOMPARE(list.first(), R13ReportLayout::listaFields(variant).join(QLatin1Char(',')));
    QVERIFY(result.out.contains(QStringLiteral("%1 linha(s)").arg(list.size() - 1)));
    const QStringList legendLines = csvLines(legend);
    QVERIFY(legendLines.size() > 1);
    QCOMPARE(legendLines.first(), R13ReportLayout::legendaFields().join(QLatin1Char(',')));

    QProcess pdftotext;
    // pdftotext has to be installed: if it does not start, waitForFinished() returns false and the
    // test fails. The final "-" sends the text to standard output, and simplified() below folds
    // the padding of -layout into single spaces, so captions of several words can be found.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    for (const char *expected : {"Mapeamento de Quartos Desossados", "Legenda", "10/03/2026", "Total OP"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    // Every row of the list is counted in the general total.
    const QString total = QStringLiteral("Total Geral %1 Peças").arg(list.size() - 1);
    QVERIFY2(text.contains(total), qPrintable(total));
    // Variant 6 must print neither the text nor the title of its block; variant 7 must print both.
    QCOMPARE(text.contains(QStringLiteral("Turno da manhã")), observation);
    QCOMPARE(text.contains(QStringLiteral("Observação")), observation);
}

void tst_R13Render::observationInAnyScript_data()
{
    QTest::addColumn<QString>("observation");
    QTest::addColumn<QString>("readBack"); // what pdftotext finds of it where a face has it
    // Only the Latin start of each observation is expected back, since whether the other
    // characters have a face depends on the fonts of the machine.
    QTest::newRow("Telugu") << QStringLiteral("Obs: \u0C0A") << QStringLiteral("Obs:");
    QTest::newRow("Khmer") << QStringLiteral("Obs: \u1780") << QStringLiteral("Obs:");
    QTest::newRow("CJK") << QStringLiteral("Obs: \u4E2D\u6587") << QStringLiteral("Obs:");
    QTest::newRow("Arabic") << QStringLiteral("Obs: \u0627\u0644\u0639") << QStringLiteral("Obs:");
    // This character lies beyond U+FFFF, so the QString holds it as two code units that have to
    // stay together.
    QTest::newRow("emoji") << QStringLiteral("Obs: \U0001F600 fim") << QStringLiteral("Obs:");
    QTest::newRow("control characters") << QStringLiteral("Obs:\u0007fim\u001B") << QStringLiteral("Obs:");
}

// The PDF is written whatever the observation's script, the rest of the report with it.
void tst_R13Render::observationInAnyScript()
{
    QFETCH(QString, observation);
    QFETCH(QString, readBack);
    const QString pdf = m_dir.filePath(QStringLiteral("scripts.pdf"));
    // The rows share one file name. Without this, a run that ended with 0 but wrote nothing would
    // be judged by the PDF of the row before.
    QFile::remove(pdf);
    const Result result = run(base() + QStringList{"--pdf", pdf, "--observation", observation});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // On failure the end of the text is shown, as the observation prints near the end of the
    // report.
    QVERIFY2(text.contains(readBack), qPrintable(text.right(400)));
    QVERIFY(text.contains(QStringLiteral("Total Geral")));
}

void tst_R13Render::bookmarksOfDatesAndOrders_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("variant 7") << QStringList();
    QTest::newRow("variant 6") << QStringList{"--variant", "6"};
}

// The PDF's outline, read back with qpdf: each deboning date, under it its production orders, each
// pointing at the page where the order's bar first prints (pdftotext finds "OP: <description>"
// there and not on an earlier page; its reprints on later pages do not count).
void tst_R13Render::bookmarksOfDatesAndOrders()
{
    if (QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty())
        QSKIP("qpdf is not installed");
    QFETCH(QStringList, options);
    const QString pdf = m_dir.filePath(QStringLiteral("outline.pdf"));
    const Result result = run(base() + QStringList{"--pdf", pdf} + options);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));

    QProcess qpdf;
    // The two keys keep the JSON to the outline and the page list, which are all that is read
    // below.
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("--json-key=outlines"),
                                        QStringLiteral("--json-key=pages"), pdf});
    QVERIFY(qpdf.waitForFinished(30000));
    const QJsonObject json = QJsonDocument::fromJson(qpdf.readAllStandardOutput()).object();
    // Maps the object reference of each page to its index from 0. A bookmark's destination starts
    // with such a reference, so the map turns it into a page number; an unknown reference gives
    // -1.
    QHash<QString, int> pageOfObject;
    const QJsonArray pages = json.value(QStringLiteral("pages")).toArray();
    for (qsizetype i = 0; i < pages.size(); ++i)
        pageOfObject.insert(pages.at(i).toObject().value(QStringLiteral("object")).toString(), int(i));
    const QJsonArray dates = json.value(QStringLiteral("outlines")).toArray();
    QCOMPARE(dates.size(), 2); // the plant's two days

    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(30000));
    // pdftotext ends each page with a form feed, so entry i is the text of page i, with the same
    // indexes as in pageOfObject.
    const QStringList pageTexts = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f');
    const auto firstPageWith = [&](const QString &text) {
        for (qsizetype i = 0; i < pageTexts.size(); ++i) {
            if (pageTexts.at(i).simplified().contains(text))
                return int(i);
        }
        return -1;
    };
    const QStringList expectedDates{"10/03/2026", "11/03/2026"};
    // lastPage starts at 0, so a bookmark without a known page, which gives -1, fails the order
    // check below even if the description is not found either.
    int orders = 0, lastPage = 0;
    for (qsizetype d = 0; d < dates.size(); ++d) {
        const QJsonObject date = dates.at(d).toObject();
        QCOMPARE(date.value(QStringLiteral("title")).toString(), expectedDates.at(d));
        const QJsonArray kids = date.value(QStringLiteral("kids")).toArray();
        QVERIFY(!kids.isEmpty());
        const int datePage = pageOfObject.value(date.value(QStringLiteral("dest")).toArray().at(0).toString(), -1);
        for (qsizetype k = 0; k < kids.size(); ++k) {
            const QJsonObject order = kids.at(k).toObject();
            const QString title = order.value(QStringLiteral("title")).toString();
            QVERIFY2(title.startsWith(QStringLiteral("OP ")), qPrintable(title));
            QVERIFY2(order.value(QStringLiteral("kids")).toArray().isEmpty(), qPrintable(title));
            const int page = pageOfObject.value(order.value(QStringLiteral("dest")).toArray().at(0).toString(), -1);
            // Takes what follows the first " - ", so a description that holds the separator itself
            // stays whole: "OP 7 - A - B" gives "A - B".
            const QString description = title.section(QStringLiteral(" - "), 1);
            QCOMPARE(page, firstPageWith(QStringLiteral("OP: ") + description.simplified()));
            QVERIFY(page >= lastPage); // in the order the pages print
            lastPage = page;
            if (k == 0)
                QCOMPARE(datePage, page); // a date starts with its first order
            ++orders;
        }
    }
    QVERIFY(orders >= 2);
}

// The orders go through the same filter as the window's order box: only their rows are listed.
void tst_R13Render::ordersRestrictTheRows()
{
    const QString all = m_dir.filePath(QStringLiteral("all.csv"));
    QCOMPARE(run(base() + QStringList{"--csv", all}).exitCode, 0);
    const QStringList lines = csvLines(all);
    // The run above names no variant, so its columns are those of variant 7. The position comes
    // from the layout, so a new column before it does not upset the test.
    const int opColumn = int(R13ReportLayout::listaFields(R13Variant::V7).indexOf(QStringLiteral("OP")));
    const QString order = lines.at(1).split(QLatin1Char(',')).at(opColumn);
    // Counts the rows of the order of the first row: each comparison adds 1 or 0, and mid(1) skips
    // the header.
    qsizetype ofOrder = 0;
    for (const QString &line : lines.mid(1))
        ofOrder += line.split(QLatin1Char(',')).at(opColumn) == order;
    QVERIFY(ofOrder < lines.size() - 1); // the plant has other orders too

    const QString one = m_dir.filePath(QStringLiteral("one.csv"));
    // The second order adds no rows, so the count must stay that of the first order alone, and the
    // option is tried with a list.
    QCOMPARE(run(base() + QStringList{"--csv", one, "--orders", order + ",999999"}).exitCode, 0);
    QCOMPARE(csvLines(one).size() - 1, ofOrder);
}

void tst_R13Render::passwordFromAFile()
{
    const QString secret = m_dir.filePath(QStringLiteral("senha.txt"));
    QFile file(secret);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The line break at the end, as an editor leaves it, must not count as part of the password,
    // or the login fails.
    file.write(Password.toUtf8() + "\n");
    file.close();
    const QString rows = m_dir.filePath(QStringLiteral("file.csv"));
    // The null password keeps the variable out of the environment, which leaves the file as the
    // only source.
    const Result result = run(base() + QStringList{"--password-file", secret, "--csv", rows}, QString());
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
}

// Every output waits for the whole run: the legend's file cannot be written (its folder is gone) after
// the PDF and the rows were made, and neither takes its name, an older PDF of that name stays as it
// was, and no temporary file is left behind.
void tst_R13Render::failedRunWritesNothing()
{
    // A folder of its own, not m_dir: the checks below compare the whole list of files in it.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("r13.pdf"));
    const QString rows = dir.filePath(QStringLiteral("rows.csv"));
    const QString legend = dir.filePath(QStringLiteral("gone/legend.csv"));
    QFile old(pdf);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the PDF of yesterday");
    old.close();
    const Result result = run(base() + QStringList{"--pdf", pdf, "--csv", rows, "--legend-csv", legend});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(legend), qPrintable(result.err));
    // Looks for the stem shared by the forms of the word for written, so that no output is
    // reported as saved.
    QVERIFY2(!result.out.contains(QStringLiteral("gravad")), qPrintable(result.out));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the PDF of yesterday"));
    old.close();
    // Hidden files are listed too, since a temporary file may have a name that starts with a dot.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("r13.pdf")});

    // The same run with the folder there writes all three, the PDF in place of the old one.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("gone")));
    QCOMPARE(run(base() + QStringList{"--pdf", pdf, "--csv", rows, "--legend-csv", legend}).exitCode, 0);
    QVERIFY(old.open(QIODevice::ReadOnly));
    // A PDF starts with these five bytes, which is enough to tell it from the old text.
    QCOMPARE(old.read(5), QByteArray("%PDF-"));
    QVERIFY(QFile::exists(rows));
    QVERIFY(QFile::exists(legend));
    // Two files and not three: the legend lies in the subfolder, and neither it nor the subfolder
    // is in this list.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// In these rows 2 goes with arguments or a password source that the tool refuses, and 1 with a run
// that fails on the plant, the login or a filter value.
void tst_R13Render::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Gives the other rows an output to write, so that they do not stop at the error of "nothing
    // to write", and leaves no file behind.
    const QStringList csv{"--csv", "/dev/null"};
    // The right password is in the environment as well, so it is the option itself that must be
    // refused.
    QTest::newRow("password on the command line")
        << QStringList{"--password", Password} + csv << Password << 2 << "R13_DB_PASSWORD";
    QTest::newRow("no password") << csv << QString() << 2 << "R13_DB_PASSWORD";
    QTest::newRow("wrong password") << csv << "errada" << 1 << "Usuário ou senha inválidos.";
    // --db is given twice, first by failures() and then here; the later one must win for this
    // message to appear.
    QTest::newRow("missing plant file") << QStringList{"--db", "/nonexistent/plant.db"} + csv << Password << 1
                                        << "não encontrado";
    QTest::newRow("nothing to write") << QStringList{} << Password << 2 << "--pdf";
    QTest::newRow("bad date") << QStringList{"--slaughter-from", "31/02/2026", "--slaughter-to", "01/03/2026"} + csv
                              << Password << 2 << "31/02/2026";
    QTest::newRow("unknown family") << QStringList{"--family", "4242"} + csv << Password << 1
                                    << "Família de Rendimento não encontrada no Sistema!";
    QTest::newRow("unknown habilitation")
        << QStringList{"--habilitation", "4242"} + csv << Password << 1 << "Habilitação não encontrada!";
    // The end is one second before the start, the smallest step that the format can express.
    QTest::newRow("deboning end before start")
        << QStringList{"--deboning-from", "11/03/2026 10:00:00", "--deboning-to", "11/03/2026 09:59:59"} + csv
        << Password << 1 << "Data Final maior do que a data Inicial !";
    // The first order is valid, so the message has to name the entry at fault and not the whole
    // list.
    QTest::newRow("order not a number") << QStringList{"--orders", "12,doze"} + csv << Password << 1 << "'doze'";
    QTest::newRow("variant 6 without observation")
        << QStringList{"--variant", "6", "--observation", "x"} + csv << Password << 2 << "--observation";
}

void tst_R13Render::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, password);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // Not base(): the rows that test dates bring their own, and the others fail without any.
    const QStringList withoutDates{"--db", m_plant, "--user", "supervisor"};
    const Result result = run(withoutDates + arguments, password);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    // Checked for each row, above all for the one that puts the password on the command line.
    QVERIFY(!result.err.contains(Password));
}

// The class is declared in this source file, so the .moc included below is what supplies its
// meta-object code.
QTEST_MAIN(tst_R13Render)
#include "tst_r13render.moc"
