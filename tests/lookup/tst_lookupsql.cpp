// The lookup statement without widgets: wrapping, markers, the WHERE and ORDER BY splices, the
// predicate with its literal, and the case options; the names and patterns each database reads.

#include "data/oracle/OracleDialect.h"
#include "data/postgres/PostgresDialect.h"
#include "data/sqlite/SqliteDialect.h"
#include "lookup/LookupSql.h"

#include <QTest>

// Lets the option travel as a column of a data table and be fetched again by its type.
Q_DECLARE_METATYPE(CaseOption)

class tst_LookupSql : public QObject
{
    Q_OBJECT

private slots:
    void wrap_data();
    void wrap();
    void findMarker_data();
    void findMarker();
    void spliceWhere_data();
    void spliceWhere();
    void replaceOrderBy_data();
    void replaceOrderBy();
    void predicado_data();
    void predicado();
    void caseConversion_data();
    void caseConversion();
    void whereLine_data();
    void whereLine();
    void namesAndPatternsAsEachDatabaseReadsThem_data();
    void namesAndPatternsAsEachDatabaseReadsThem();
};

namespace {

// The markers come from the code under test, so the expected lists follow its texts. In a freshly
// wrapped statement they are the two lines after the closing parenthesis, WHERE first.
const QString WM = LookupSql::whereMarker();
const QString OM = LookupSql::orderByMarker();
const SqlDialect &embedded = SqliteDialect::instance();

} // namespace

void tst_LookupSql::wrap_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("orderField");
    QTest::addColumn<QStringList>("expected");

    // The same text is written again in wrap(), which passes it to the call; the two must stay
    // equal. Its line break shows that the statement is not split into several items.
    const QString sql = QStringLiteral("SELECT A,\n B FROM X");
    // With no order the list ends at the ORDER BY marker, which leaves the place where a later
    // order is put.
    QTest::newRow("plain, no order") << false << QString() << QStringList{"SELECT * FROM (", sql, ")", WM, OM};
    QTest::newRow("blank order is none") << false << QStringLiteral("   ")
                                         << QStringList{"SELECT * FROM (", sql, ")", WM, OM};
    // The blanks around the name are cut before it is quoted. Left inside the quotes they would
    // name another column.
    QTest::newRow("order trimmed and quoted")
        << false << QStringLiteral("  Descrição ")
        << QStringList{"SELECT * FROM (", sql, ")", WM, OM, "ORDER BY \"Descrição\""};
    // The blanks count here, two before FROM and one after T, since the lists are compared
    // exactly.
    QTest::newRow("named rows T") << true << QString() << QStringList{"SELECT T.*  FROM (", sql, ") T ", WM, OM};
}

void tst_LookupSql::wrap()
{
    QFETCH(bool, named);
    QFETCH(QString, orderField);
    QFETCH(QStringList, expected);
    const LookupSql::Wrapping &wrapping = named ? LookupSql::namedWrapping() : LookupSql::plainWrapping();
    // The caller's statement stays one item, line breaks and all.
    QCOMPARE(LookupSql::wrap(wrapping, QStringLiteral("SELECT A,\n B FROM X"), embedded, orderField), expected);
}

void tst_LookupSql::findMarker_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("where");
    QTest::addColumn<int>("orderBy");

    // A missing marker answers 0, the same as a marker on the first line, so the result alone does
    // not tell the two apart.
    QTest::newRow("no marker: position 0") << QStringList{"SELECT 1", ")"} << 0 << 0;
    QTest::newRow("fresh statement") << QStringList{"SELECT * FROM (", "S", ")", WM, OM} << 3 << 4;
    // The caller's statement may itself hold the marker texts: the wrapper's own lines come last.
    QTest::newRow("last match wins") << QStringList{"SELECT * FROM (",
                                                    "SELECT 1 /* Clausula WHERE */ /* Clausula ORDER BY */", ")", WM,
                                                    OM}
                                     << 3 << 4;
    // A line matches when it contains the marker, not only when it equals it. The ORDER BY marker
    // is absent from these lines, hence its 0.
    QTest::newRow("marker anywhere in a line") << QStringList{"x", "  " + WM + " trailing", "y"} << 1 << 0;
}

void tst_LookupSql::findMarker()
{
    QFETCH(QStringList, lines);
    QFETCH(int, where);
    QCOMPARE(LookupSql::findMarker(lines, WM), where);
    QFETCH(int, orderBy);
    QCOMPARE(LookupSql::findMarker(lines, OM), orderBy);
}

// The splice replaces whatever stands between the two markers with one WHERE line and keeps what
// follows the ORDER BY marker. When the search word holds the WHERE marker, the last match is the
// old WHERE line itself: that line becomes a bare marker, the new WHERE follows it, and the list
// ends up with two marker lines.
void tst_LookupSql::spliceWhere_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("expected");

    const QStringList head{"SELECT * FROM (", "S", ")"};
    QTest::newRow("first search") << head + QStringList{WM, OM} << head + QStringList{WM, "WHERE new", OM};
    QTest::newRow("second search replaces the first")
        << head + QStringList{WM, "WHERE old", OM} << head + QStringList{WM, "WHERE new", OM};
    QTest::newRow("ORDER BY area untouched") << head + QStringList{WM, "WHERE old", OM, "ORDER BY \"X\""}
                                             << head + QStringList{WM, "WHERE new", OM, "ORDER BY \"X\""};
    QTest::newRow("line after the ORDER BY marker stays")
        << head + QStringList{WM, OM, " AND ATIVO = 1 "} << head + QStringList{WM, "WHERE new", OM, " AND ATIVO = 1 "};
    // A search word holding the WHERE marker puts it in the WHERE line: the next search still leaves
    // one WHERE line and the ORDER BY area as it was.
    QTest::newRow("word holding the WHERE marker")
        << head + QStringList{WM, "WHERE \"T\" LIKE '%" + WM + "%' ", OM, "ORDER BY \"X\""}
        << head + QStringList{WM, WM, "WHERE new", OM, "ORDER BY \"X\""};
    // The ORDER BY marker inside the word comes before the real one. Since the last match counts,
    // the old WHERE line lies wholly between the markers and is replaced as usual.
    QTest::newRow("word holding the ORDER BY marker")
        << head + QStringList{WM, "WHERE \"T\" LIKE '%" + OM + "%' ", OM, "ORDER BY \"X\""}
        << head + QStringList{WM, "WHERE new", OM, "ORDER BY \"X\""};
}

void tst_LookupSql::spliceWhere()
{
    QFETCH(QStringList, lines);
    // The list is edited in place, so the fetched copy is what gets compared afterwards.
    LookupSql::spliceWhere(lines, QStringLiteral("WHERE new"));
    QFETCH(QStringList, expected);
    QCOMPARE(lines, expected);
}

// A new order replaces the line after the ORDER BY marker and leaves the WHERE area alone, so
// sorting keeps the current search.
void tst_LookupSql::replaceOrderBy_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("expected");

    const QStringList head{"SELECT * FROM (", "S", ")"};
    QTest::newRow("first order, WHERE kept") << head + QStringList{WM, "WHERE w", OM} << "Código"
                                             << head + QStringList{WM, "WHERE w", OM, "ORDER BY \"Código\""};
    QTest::newRow("replaces the previous order")
        << head + QStringList{WM, OM, "ORDER BY \"A\""} << "B" << head + QStringList{WM, OM, "ORDER BY \"B\""};
    // A double quote would end a quoted name, so it is doubled: Peso "kg" becomes "Peso ""kg"""
    // with the outer pair added.
    QTest::newRow("double quotes in the name doubled")
        << head + QStringList{WM, OM} << "Peso \"kg\"" << head + QStringList{WM, OM, "ORDER BY \"Peso \"\"kg\"\"\""};
}

void tst_LookupSql::replaceOrderBy()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, field);
    LookupSql::replaceOrderBy(lines, field, embedded);
    QFETCH(QStringList, expected);
    QCOMPARE(lines, expected);
}

// The three named operators become LIKE with the percent sign on both sides, at the end or at the
// start. Each expected text ends in one blank, which is part of the comparison.
void tst_LookupSql::predicado_data()
{
    QTest::addColumn<QString>("operador");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Contendo") << "Contendo"
                              << "ALCATRA"
                              << "LIKE '%ALCATRA%' ";
    QTest::newRow("Iniciado") << "Iniciado"
                              << "ALCATRA"
                              << "LIKE 'ALCATRA%' ";
    QTest::newRow("Finalizado") << "Finalizado"
                                << "ALCATRA"
                                << "LIKE '%ALCATRA' ";
    const QStringList comparisons{"=", "<", "<=", ">", ">=", "<>"};
    // A number is quoted like any other text, so 10 gives '10' with each of the six signs.
    for (const QString &op : comparisons)
        QTest::addRow("%s", qPrintable(op)) << op << "10" << op + " '10' ";
    // A name that is not exactly one of the three is put in front of the literal as it stands.
    // Only the value is turned into a literal, so the operator has to come from a fixed list.
    QTest::newRow("operator names compared exactly") << "contendo"
                                                     << "A"
                                                     << "contendo 'A' ";
    // Only the ends are stripped, of control characters as well as blanks: the two blanks between
    // A and B stay.
    QTest::newRow("blanks and controls stripped") << "="
                                                  << " \t\r\n A  B \x7f\n"
                                                  << "= 'A  B' ";
    // The word is empty once stripped, and the pattern '%%' that remains matches any text that is
    // not null.
    QTest::newRow("only blanks: empty pattern") << "Contendo"
                                                << "   "
                                                << "LIKE '%%' ";
    QTest::newRow("empty comparison") << "="
                                      << ""
                                      << "= '' ";
    QTest::newRow("quote doubled") << "="
                                   << "O'BRIEN"
                                   << "= 'O''BRIEN' ";
    // Each of the four quotes in the word is doubled, so the OR stays part of the text searched
    // for.
    QTest::newRow("quotes cannot end the literal") << "Contendo"
                                                   << "x' OR '1'='1"
                                                   << "LIKE '%x'' OR ''1''=''1%' ";
    // Semicolons and dashes need no treatment of their own: with the quote doubled they are still
    // inside the literal.
    QTest::newRow("second statement stays inside") << "="
                                                   << "'; DELETE FROM NORTA.CLAUSULA_IN; --"
                                                   << "= '''; DELETE FROM NORTA.CLAUSULA_IN; --' ";
    // The user's percent and underscore signs keep their LIKE meaning. This pattern finds 10xA,
    // where the underscore stands for the x.
    QTest::newRow("pattern signs kept") << "Iniciado"
                                        << "10%_A"
                                        << "LIKE '10%_A%' ";
    QTest::newRow("accents kept") << "Finalizado"
                                  << "CORAÇÃO"
                                  << "LIKE '%CORAÇÃO' ";
}

void tst_LookupSql::predicado()
{
    QFETCH(QString, operador);
    QFETCH(QString, valor);
    QFETCH(QString, expected);
    QCOMPARE(LookupSql::Predicado(operador, valor, embedded), expected);
}

// The conversion covers a to z and the accented letters of Portuguese and nothing else, so that
// the word changes in the same way as the column does in the database.
void tst_LookupSql::caseConversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");

    QTest::newRow("ascii") << "Alcatra 10-b"
                           << "ALCATRA 10-B"
                           << "alcatra 10-b";
    QTest::newRow("Portuguese accents change too") << "coração AÇÃO união"
                                                   << "CORAÇÃO AÇÃO UNIÃO"
                                                   << "coração ação união";
    QTest::newRow("every Portuguese accent") << "áàâãéêíóôõúüç ÁÀÂÃÉÊÍÓÔÕÚÜÇ"
                                             << "ÁÀÂÃÉÊÍÓÔÕÚÜÇ ÁÀÂÃÉÊÍÓÔÕÚÜÇ"
                                             << "áàâãéêíóôõúüç áàâãéêíóôõúüç";
    // In ñandú the ú is raised but the ñ is not, giving ñANDÚ. A general conversion such as
    // QString::toUpper() would raise the ñ and the Greek letter too.
    QTest::newRow("other letters untouched") << "ñandú Ωmega ß Ñ ö Ö"
                                             << "ñANDÚ ΩMEGA ß Ñ ö Ö"
                                             << "ñandú Ωmega ß Ñ ö Ö";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void tst_LookupSql::caseConversion()
{
    QFETCH(QString, text);
    QFETCH(QString, upper);
    QCOMPARE(LookupSql::portugueseCase(text, true), upper);
    QFETCH(QString, lower);
    QCOMPARE(LookupSql::portugueseCase(text, false), lower);
}

// With a case option both sides are converted: the column by an expression the database runs, the
// word by the program before it goes into the literal. If only one side changed, a search in the
// other case would find nothing.
void tst_LookupSql::whereLine_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<CaseOption>("option");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expected");

    // The embedded file's upper() and lower() change a to z only: each accented letter is replaced.
    const auto replaced = [](const QString &column, const char *function, const QString &from, const QString &to) {
        // Builds the expected expression from the inside out: first upper("Descrição"), then
        // replace(upper("Descrição"), 'á', 'Á'), and so on, one replace around the last for each
        // of the 13 accented letters.
        QString expression = QStringLiteral("%1(%2)").arg(QLatin1String(function), column);
        for (qsizetype i = 0; i < from.size(); ++i)
            expression = QStringLiteral("replace(%1, '%2', '%3')").arg(expression, from.at(i), to.at(i));
        return expression;
    };
    // Letters are paired by position, the third of one list with the third of the other, so both
    // lists need the same order and length. With the alphabet in front each has 39 letters.
    const QString lowerAccents = QStringLiteral("áàâãéêíóôõúüç"), upperAccents = QStringLiteral("ÁÀÂÃÉÊÍÓÔÕÚÜÇ");
    const QString lowerLetters = QStringLiteral("abcdefghijklmnopqrstuvwxyz") + lowerAccents;
    const QString upperLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ") + upperAccents;
    QTest::newRow("embedded, upper") << "embedded" << CaseOption::Maiusculas << "Descrição"
                                     << "coração"
                                     << "WHERE " + replaced("\"Descrição\"", "upper", lowerAccents, upperAccents) +
                                            " LIKE '%CORAÇÃO%' ";
    QTest::newRow("embedded, lower") << "embedded" << CaseOption::Minusculas << "Descrição"
                                     << "CORAÇÃO"
                                     << "WHERE " + replaced("\"Descrição\"", "lower", upperAccents, lowerAccents) +
                                            " LIKE '%coração%' ";
    // The identical option puts no function around the column and leaves the word as typed, so
    // Coração does not find CORAÇÃO where LIKE tells accented capitals apart.
    QTest::newRow("embedded, identical") << "embedded" << CaseOption::Identico << "Descrição"
                                         << "Coração"
                                         << "WHERE \"Descrição\" LIKE '%Coração%' ";
    QTest::newRow("embedded, quoted name") << "embedded" << CaseOption::Identico << "A\"B"
                                           << "x"
                                           << "WHERE \"A\"\"B\" LIKE '%x%' ";
    // The server's upper() follows its locale, Oracle's UPPER its character set: both translate.
    QTest::newRow("server, upper") << "server" << CaseOption::Maiusculas << "Descrição"
                                   << "união"
                                   << "WHERE translate(CAST(\"Descrição\" AS text), '" + lowerLetters + "', '" +
                                          upperLetters + "') LIKE '%UNIÃO%' ESCAPE '' ";
    // Oracle takes the column without a cast and the pattern without an ESCAPE clause, unlike the
    // server row above.
    QTest::newRow("Oracle, upper") << "Oracle" << CaseOption::Maiusculas << "Descrição"
                                   << "união"
                                   << "WHERE TRANSLATE(\"Descrição\", '" + lowerLetters + "', '" + upperLetters +
                                          "') LIKE '%UNIÃO%' ";
    // The word goes through both steps: D'ÁGUA is lowered to d'água, then its quote is doubled to
    // d''água.
    QTest::newRow("Oracle, lower, quote doubled")
        << "Oracle" << CaseOption::Minusculas << "Descrição"
        << "D'ÁGUA"
        << "WHERE TRANSLATE(\"Descrição\", '" + upperLetters + "', '" + lowerLetters + "') LIKE '%d''água%' ";
}

void tst_LookupSql::whereLine()
{
    QFETCH(QString, database);
    QFETCH(CaseOption, option);
    QFETCH(QString, column);
    QFETCH(QString, word);
    QFETCH(QString, expected);
    // The casts give the branches one common type, which the conditional needs. Any name other
    // than the two tested here means the embedded database.
    const SqlDialect &dialect = database == u"server"   ? static_cast<const SqlDialect &>(PostgresDialect::instance())
                                : database == u"Oracle" ? static_cast<const SqlDialect &>(OracleDialect::instance())
                                                        : embedded;
    QCOMPARE(LookupSql::whereLine(option, column, QStringLiteral("Contendo"), word, dialect), expected);
}

// Each row gives a field and its two expected lines, so the name has to be quoted alike in WHERE
// and ORDER BY. The word \' checks both special signs at once: the quote is doubled, the backslash
// stays single.
void tst_LookupSql::namesAndPatternsAsEachDatabaseReadsThem_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("operador");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("order");

    // The server holds an unquoted name in lower case, which the program knows in capitals, and its
    // LIKE takes a backslash as an escape unless the pattern says it has none.
    QTest::newRow("embedded, unquoted name") << false << "TEXTO"
                                             << "Contendo"
                                             << "\\'"
                                             << "WHERE \"TEXTO\" LIKE '%\\''%' "
                                             << "ORDER BY \"TEXTO\"";
    // The name in capitals is lowered before it is quoted, because quoted as "TEXTO" it would not
    // match the server's texto. The empty ESCAPE makes the backslash an ordinary character.
    QTest::newRow("server, unquoted name") << true << "TEXTO"
                                           << "Contendo"
                                           << "\\'"
                                           << "WHERE \"texto\" LIKE '%\\''%' ESCAPE '' "
                                           << "ORDER BY \"texto\"";
    QTest::newRow("server, starts with") << true << "ID"
                                         << "Iniciado"
                                         << "10%_"
                                         << "WHERE \"id\" LIKE '10%_%' ESCAPE '' "
                                         << "ORDER BY \"id\"";
    // The ESCAPE clause belongs to LIKE, so a comparison must not carry it; the single backslash
    // goes into the literal unchanged.
    QTest::newRow("server, comparison has no pattern") << true << "SEL"
                                                       << "="
                                                       << "\\"
                                                       << "WHERE \"sel\" = '\\' "
                                                       << "ORDER BY \"sel\"";
    // A name with small letters can only have come from a quoted alias, so its case is kept.
    // Lowered to descrição it would name no column.
    QTest::newRow("server, quoted alias kept") << true << "Descrição"
                                               << "Finalizado"
                                               << "A"
                                               << "WHERE \"Descrição\" LIKE '%A' ESCAPE '' "
                                               << "ORDER BY \"Descrição\"";
}

void tst_LookupSql::namesAndPatternsAsEachDatabaseReadsThem()
{
    QFETCH(bool, server);
    QFETCH(QString, field);
    QFETCH(QString, operador);
    QFETCH(QString, word);
    const SqlDialect &dialect = server ? static_cast<const SqlDialect &>(PostgresDialect::instance()) : embedded;
    QFETCH(QString, where);
    // The identical case option keeps case functions out of the line, so the rows show only how
    // names and patterns differ.
    QCOMPARE(LookupSql::whereLine(CaseOption::Identico, field, operador, word, dialect), where);
    QFETCH(QString, order);
    QCOMPARE(LookupSql::orderByLine(field, dialect), order);
    const QString sql = QStringLiteral("SELECT 1");
    // The wrapped statement must end in the very line orderByLine() gives. On the server the
    // closing parenthesis also carries a name for the subquery, which PostgreSQL has long required
    // in FROM.
    QCOMPARE(LookupSql::wrap(LookupSql::plainWrapping(), sql, dialect, field),
             (QStringList{"SELECT * FROM (", sql, server ? ") PESQUISA" : ")", WM, OM, order}));
}

// No application object is created: the statements are built from strings alone, without widgets,
// an event loop or an open connection.
QTEST_APPLESS_MAIN(tst_LookupSql)
#include "tst_lookupsql.moc"
