// `r13 sql`: the statements of a run as a script (each with its purpose and the values of its
// parameters, each closed by a line holding only "/"), in the order the run executes them, the role's
// password never shown, and the filter options refused exactly as `r13 render` refuses them.

#include "plantgen/PlantDb.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Neither text contains the other, so a search of the output for one can't be satisfied or hidden
// by the other. The first reaches the tool through its environment, the second through the
// configuration file.
const QString Password = QStringLiteral("s3nha-de-teste");
const QString RolePassword = QStringLiteral("segredo-do-papel");

struct Result
{
    // Stays -1 when the tool did not finish. No test expects -1, so such a run fails at the first
    // exit code comparison.
    int exitCode = -1;
    QString out;
    QString err;
};

// One statement of the script: its comment lines and its text.
struct Statement
{
    QString purpose;
    QStringList comments;
    QString sql;
};

// Walks the script line by line and stores a statement only on reaching its "/" line. Text after
// the last "/" is therefore dropped, and a caller that cares must check separately that the script
// ends with one.
QVector<Statement> statementsOf(const QString &script)
{
    QVector<Statement> statements;
    Statement current;
    QStringList text;
    // Captures only what follows the number: "-- [12] Some purpose" gives "Some purpose", so
    // expected texts don't depend on a statement's position.
    static const QRegularExpression purpose(QStringLiteral("^-- \\[\\d+\\] (.*)$"));
    for (const QString &line : script.split(QLatin1Char('\n'))) {
        // The match is exact, so a division sign inside a longer line of SQL does not end the
        // statement.
        if (line == QLatin1String("/")) {
            current.sql = text.join(QLatin1Char('\n'));
            statements << current;
            current = Statement();
            text.clear();
        } else if (text.isEmpty() && (line.startsWith(QLatin1String("--")) || line.trimmed().isEmpty())) {
            // Reached only while no SQL line has been read. A "--" line further down stays in the
            // statement's text, where marksOf() strips it.
            const QRegularExpressionMatch match = purpose.match(line);
            if (match.hasMatch())
                current.purpose = match.captured(1);
            else if (!line.trimmed().isEmpty())
                current.comments << line;
        } else {
            text << line;
        }
    }
    return statements;
}

// The parameter marks of a statement (":name" outside literals, quoted names and comments), in
// upper case.
QSet<QString> marksOf(const QString &sql)
{
    // Literals, quoted names and comments are blanked out first, so a colon inside them is not
    // taken for a parameter: "A = ':X' AND B = :y" leaves only Y. The leftmost match wins, so "--"
    // inside a literal goes away with the literal and does not cut off the rest of the line. The
    // dot option lets a block comment span lines.
    QString bare = sql;
    static const QRegularExpression quoted(QStringLiteral("'[^']*'|\"[^\"]*\"|/\\*.*?\\*/|--[^\\n]*"),
                                           QRegularExpression::DotMatchesEverythingOption);
    bare.replace(quoted, QStringLiteral(" "));
    QSet<QString> marks;
    // The lookbehind skips the second colon of a "::" cast, and the first one has no name
    // character after it, so "x::date" yields no mark. Digits are allowed, so the positional ":1"
    // counts.
    static const QRegularExpression mark(QStringLiteral("(?<!:):([A-Za-z0-9_$#]+)"));
    for (auto it = mark.globalMatch(bare); it.hasNext();)
        marks << it.next().captured(1).toUpper();
    return marks;
}

// The tool's message: the last line of its standard error (the platform may warn before it).
QString message(const QString &err)
{
    // Trimming first keeps the final line break from producing an empty last line. With empty
    // input the split still gives one empty element, so last() is valid and the result is empty.
    return err.trimmed().split(QLatin1Char('\n')).last();
}

// Keeps the statements' order and count, so an index found in this list is also the index of the
// statement itself.
QStringList purposes(const QVector<Statement> &statements)
{
    QStringList list;
    for (const Statement &statement : statements)
        list << statement.purpose;
    return list;
}

} // namespace

// Each test starts the real tool as a separate process and judges only its exit code and its two
// outputs. The plant is needed just for the render runs; the configuration file is passed to both
// commands.
class tst_R13SqlCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyStatementHasItsPurposeAndItsValues_data();
    void everyStatementHasItsPurposeAndItsValues();
    void statementsFollowTheRun();
    void rolePasswordNeverShown();
    void refusedAsRenderRefuses_data();
    void refusedAsRenderRefuses();
    void unknownDialect();
    void codesAreCheckedByTheRun();

private:
    Result run(const QString &command, const QStringList &arguments) const;

    // Holds the plant, the configuration and the CSV path given to render. The directory is
    // removed with the test object, so the paths below are valid only during its life.
    QTemporaryDir m_dir;
    QString m_plant;
    QString m_config;
};

// Qt Test calls this before the other tests, which rely on both paths being set and both files
// written.
void tst_R13SqlCommand::initTestCase()
{
    m_plant = m_dir.filePath(QStringLiteral("plant.db"));
    PlantDb::Options options;
    options.days = 1;
    options.carcassesPerDay = 4;
    options.start = QDate(2026, 3, 10);
    options.dbUser = QStringLiteral("SUPERVISOR");
    options.dbPassword = Password;
    PlantDb::create(m_plant, options);
    m_config = m_dir.filePath(QStringLiteral("r13.conf"));
    // The settings object is local: its destructor writes the file at the end of this function,
    // before the first process reads it.
    QSettings config(m_config, QSettings::IniFormat);
    config.setValue(QStringLiteral("database/rolePassword"), RolePassword);
}

// Blocks until the tool ends. If it cannot start or runs beyond two minutes, the default Result
// comes back, with exit code -1 and empty texts.
Result tst_R13SqlCommand::run(const QString &command, const QStringList &arguments) const
{
    QProcess process;
    // The process environment replaces the inherited one entirely, so it starts as a copy of the
    // system's; otherwise the tool would lose variables such as its library search path.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("R13_DB_PASSWORD"), Password);
    environment.insert(QStringLiteral("R13_CONFIG"), m_config);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(R13_TOOL_PATH), QStringList{command} + arguments);
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

void tst_R13SqlCommand::everyStatementHasItsPurposeAndItsValues_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("oracle, defaults") << QStringList{};
    QTest::newRow("oracle, variant 6, orders") << QStringList{"--variant", "6", "--orders", "5,6"};
    QTest::newRow("postgresql, all chosen") << QStringList{
        "--dialect",  "postgresql", "--family",        "2",          "--habilitation", "3",
        "--line",     "1",          "--deboning-from", "01/03/2026", "--deboning-to",  "20/03/2026 12:00:00",
        "--order-by", "time"};
    QTest::newRow("sqlite, a month") << QStringList{"--dialect",  "sqlite",         "--slaughter-from",
                                                    "01/03/2026", "--slaughter-to", "31/03/2026"};
}

// Each statement ends at a line holding only "/", has a purpose, and names in its comment a value
// for every parameter its text has, and for no other.
void tst_R13SqlCommand::everyStatementHasItsPurposeAndItsValues()
{
    QFETCH(QStringList, arguments);
    const Result result = run(QStringLiteral("sql"), arguments);
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
    // statementsOf() silently drops an unclosed last statement, so the closing "/" has to be
    // checked on the raw output.
    QVERIFY(result.out.trimmed().endsWith(QLatin1String("\n/")));
    const QVector<Statement> statements = statementsOf(result.out);
    // Keeps the loop below from passing with nothing, or next to nothing, to check.
    QVERIFY(statements.size() > 20);
    static const QRegularExpression value(QStringLiteral("^--     :([A-Za-z0-9_$#]+) = (.+)$"));
    for (const Statement &statement : statements) {
        QVERIFY2(!statement.purpose.isEmpty(), qPrintable(statement.sql));
        QVERIFY2(!statement.sql.trimmed().isEmpty(), qPrintable(statement.purpose));
        QSet<QString> valued;
        for (const QString &comment : statement.comments) {
            const QRegularExpressionMatch match = value.match(comment);
            if (!match.hasMatch())
                continue;
            // "sem valor" in place of a value would still match the pattern, so a parameter listed
            // without a value is refused here.
            QVERIFY2(!match.captured(2).contains(QLatin1String("sem valor")), qPrintable(comment));
            valued << match.captured(1).toUpper();
        }
        // Set equality works both ways: a mark without a value fails, and so does a value without
        // a mark. Both sides are in upper case, and a parameter used several times counts once.
        QCOMPARE(valued, marksOf(statement.sql));
    }
}

// A filter with orders and a family: the session, the window's start, the family's check, the key
// list, the quarter type, the list, the emission date, the preview's parts (a 4-day range: several),
// the logo; no legend (switched off); the lookups, whose order lookup fills the key list again.
void tst_R13SqlCommand::statementsFollowTheRun()
{
    // Both ends of the range count: 9, 10, 11 and 12 March are four days, which the "de 4" in the
    // expected purposes relies on.
    const Result result =
        run(QStringLiteral("sql"), {"--orders", "12,13", "--family", "3", "--no-legend", "--slaughter-from",
                                    "09/03/2026", "--slaughter-to", "12/03/2026"});
    QCOMPARE(result.exitCode, 0);
    const QVector<Statement> statements = statementsOf(result.out);
    const QStringList list = purposes(statements);
    const QStringList expectedStart{
        "Após conectar 1: habilita o papel NORTA_USER",
        "Após conectar 2: parâmetros de idioma e formato da sessão",
        "Após conectar 3: a empresa em vigor na sessão (DEFAULT COMPANY)",
        "Início da janela: data e hora do servidor",
        "Início da janela: linhas de produção (Q_LinhaProducao)",
        "Início da janela: famílias de rendimento (Q_Familia)",
        "Verificação da família de rendimento informada (descrição)",
        "Execução: esvazia a chave 1 da lista de chaves",
        "Execução: a ordem de produção 12 na chave 1",
        "Execução: a ordem de produção 13 na chave 1",
        "Execução: tipo de quarto da família 3",
        "Execução: a lista do relatório (Q_Relatorio), lida inteira",
        "Execução: a empresa imprime a data de emissão?",
        "Visualização: primeira e última data das ordens de produção da linha",
        "Visualização: a lista do relatório, parte 1 de 4",
    };
    // Only the beginning is compared in full and in order; the later statements are checked one by
    // one below.
    QCOMPARE(list.mid(0, expectedStart.size()), expectedStart);
    QVERIFY(list.contains(QStringLiteral("Visualização: a lista do relatório, parte 4 de 4")));
    QVERIFY(!list.filter(QStringLiteral("legenda")).size());
    // One lookup statement for each of the two orders, 12 and 13.
    QCOMPARE(list.filter(QStringLiteral("Pesquisa de ordens de produção: a ordem de produção")).size(), 2);
    QCOMPARE(list.last(), QStringLiteral("Pesquisa de ordens de produção: busca de uma palavra"));

    // The values: the orders go to the key list as numbers, the list reads them through FILTRAROP.
    const Statement &insert =
        statements.at(list.indexOf(QStringLiteral("Execução: a ordem de produção 13 na chave 1")));
    QVERIFY(insert.comments.contains(QStringLiteral("--     :DADOS = 13 (inteiro)")));
    // Index 11 is the whole report list in expectedStart. A purpose inserted before it shifts this
    // index.
    const Statement &whole = statements.at(list.indexOf(expectedStart.at(11)));
    QVERIFY(whole.comments.contains(QStringLiteral("--     :FILTRAROP = 1 (inteiro)")));
    QVERIFY(whole.comments.contains(QStringLiteral("--     :DATA_ABATE_FINAL = 12/03/2026 00:00:00 (data e hora)")));
    // This value comes from the result of an earlier query, which the command does not execute, so
    // the comment describes it in words instead of giving a literal.
    QVERIFY(
        whole.comments.filter(QStringLiteral(":REFERENCIA_RASTREABILIDADE = o tipo de quarto da família 3")).size());
}

// The tool is given both passwords on every run, so their absence from the output means something.
// For Oracle the placeholder must stand in the role statement; being inside a quoted name, it is
// not a parameter for marksOf().
void tst_R13SqlCommand::rolePasswordNeverShown()
{
    for (const QString &dialect : {QStringLiteral("oracle"), QStringLiteral("postgresql"), QStringLiteral("sqlite")}) {
        const Result result = run(QStringLiteral("sql"), {"--dialect", dialect});
        QCOMPARE(result.exitCode, 0);
        QVERIFY(!result.out.contains(RolePassword));
        QVERIFY(!result.out.contains(Password));
        if (dialect == QLatin1String("oracle"))
            QVERIFY(result.out.contains(QStringLiteral("\nSET ROLE NORTA_USER IDENTIFIED BY \":SENHA_PAPEL\"\n/\n")));
    }
}

// The expected code separates two kinds of refusal: most rows end with 2, while the reversed
// deboning period, the non-numeric order and the oversized family end with 1.
void tst_R13SqlCommand::refusedAsRenderRefuses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("bad date") << QStringList{"--slaughter-from", "31/02/2026", "--slaughter-to", "01/03/2026"} << 2;
    QTest::newRow("half a pair") << QStringList{"--deboning-from", "10/03/2026 06:00"} << 2;
    QTest::newRow("range off and dates") << QStringList{"--no-slaughter-range", "--slaughter-from", "01/03/2026",
                                                        "--slaughter-to", "02/03/2026"}
                                         << 2;
    QTest::newRow("bad date and time") << QStringList{"--deboning-from", "10/03/2026 25:00", "--deboning-to",
                                                      "11/03/2026"}
                                       << 2;
    // The end is one second before the start, the smallest reversal that times written to the
    // second can express.
    QTest::newRow("deboning end before start")
        << QStringList{"--deboning-from", "11/03/2026 10:00:00", "--deboning-to", "11/03/2026 09:59:59"} << 1;
    QTest::newRow("order not a number") << QStringList{"--orders", "12,doze"} << 1;
    QTest::newRow("unknown variant") << QStringList{"--variant", "9"} << 2;
    QTest::newRow("variant 6 with ordering") << QStringList{"--variant", "6", "--order-by", "time"} << 2;
    QTest::newRow("variant 6 with observation") << QStringList{"--variant", "6", "--observation", "x"} << 2;
    QTest::newRow("unknown ordering") << QStringList{"--order-by", "peso"} << 2;
    // The number is above 2147483647, so it does not fit in 32 bits.
    QTest::newRow("family beyond every code") << QStringList{"--family", "99999999999"} << 1;
    QTest::newRow("line not a number") << QStringList{"--line", "primeira"} << 2;
    QTest::newRow("company not a number") << QStringList{"--company", "um"} << 2;
    QTest::newRow("unknown option") << QStringList{"--sem-isso"} << 2;
}

// The same options, to both commands: the same exit code and the same message.
void tst_R13SqlCommand::refusedAsRenderRefuses()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    const Result render = run(QStringLiteral("render"), QStringList{"--db", m_plant, "--user", "supervisor", "--csv",
                                                                    m_dir.filePath(QStringLiteral("rows.csv"))} +
                                                            arguments);
    const Result sql = run(QStringLiteral("sql"), arguments);
    // Each command is compared with the table, not just with the other, so both changing in the
    // same way is still noticed.
    QCOMPARE(render.exitCode, exitCode);
    QCOMPARE(sql.exitCode, exitCode);
    // Without this, two empty messages would compare as equal.
    QVERIFY(!message(sql.err).isEmpty());
    QCOMPARE(message(sql.err), message(render.err));
    // A refusal must come before any statement is printed; a partial script would fail here.
    QVERIFY(sql.out.isEmpty());
}

void tst_R13SqlCommand::unknownDialect()
{
    const Result result = run(QStringLiteral("sql"), {"--dialect", "mysql"});
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(message(result.err), QStringLiteral("Dialeto desconhecido: \"mysql\" (use oracle, postgresql, sqlite)."));
    QVERIFY(result.out.isEmpty());
}

// A code no plant row has: r13 render refuses it after reading the plant; r13 sql, which reads no
// database, shows the statement through which the run checks it.
void tst_R13SqlCommand::codesAreCheckedByTheRun()
{
    const Result result = run(QStringLiteral("sql"), {"--habilitation", "4242"});
    QCOMPARE(result.exitCode, 0);
    const QVector<Statement> statements = statementsOf(result.out);
    const int check =
        int(purposes(statements).indexOf(QStringLiteral("Verificação da habilitação informada (descrição)")));
    // indexOf() gives -1 when the purpose is absent, and at() must not be called with that.
    QVERIFY(check >= 0);
    QVERIFY(statements.at(check).comments.contains(QStringLiteral("--     :1 = 4242 (inteiro)")));
    QVERIFY(
        statements.at(check).sql.contains(QLatin1String("FROM NORTA_PEC.DESTINO_ABATE WHERE ID_DESTINO_ABATE = :1")));
}

QTEST_MAIN(tst_R13SqlCommand)
#include "tst_r13sqlcommand.moc"
