/*
 * Builds and edits the text of lookup statements as lists of lines. wrap() lays out the lines and
 * markers; spliceWhere() and replaceOrderBy() later find the markers with findMarker() and swap
 * the area concerned, so repeated searches do not pile up conditions. whereLine() joins the quoted
 * column to the result of Predicado(), with the dialect supplying the database's own forms. The
 * functions keep no state: the lines carry everything between calls.
 */
#include "lookup/LookupSql.h"

#include "data/SqlDialect.h"

namespace LookupSql {

QStringList operators()
{
    // Predicado() compares the first three texts literally and writes the others into the SQL as
    // they stand, so a changed wording has to change there too.
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

QStringList wrap(const Wrapping &wrapping, const QString &sql, const SqlDialect &dialect, const QString &orderField)
{
    const QString tail = wrapping.tail.isEmpty() ? dialect.unnamedSubselectEnd() : wrapping.tail;
    QStringList lines{wrapping.head, sql, tail, whereMarker(), orderByMarker()};
    const QString order = orderField.trimmed();
    if (!order.isEmpty())
        lines << orderByLine(order, dialect);
    return lines;
}

// The last match wins, so marker text inside the caller's statement, which comes earlier, gives
// way to the wrapper's own. A result of 0 can also mean no match, so spliceWhere() and
// replaceOrderBy() need lines that hold their markers.
int findMarker(const QStringList &lines, const QString &marker)
{
    int position = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).contains(marker))
            position = i;
    }
    return position;
}

void spliceWhere(QStringList &lines, const QString &whereLine)
{
    const int where = findMarker(lines, whereMarker());
    const int orderBy = findMarker(lines, orderByMarker());
    // After wrap() the markers are at 3 and 4, so item 3 goes; after a first search they are at 3
    // and 5, so items 3 and 4 go. Both new lines then enter from 3.
    if (orderBy > where)
        lines.erase(lines.begin() + where, lines.begin() + orderBy);
    lines.insert(where, whereMarker());
    lines.insert(where + 1, whereLine);
}

void replaceOrderBy(QStringList &lines, const QString &fieldName, const SqlDialect &dialect)
{
    lines = lines.mid(0, findMarker(lines, orderByMarker()));
    lines << orderByMarker() << orderByLine(fieldName, dialect);
}

QString orderByLine(const QString &fieldName, const SqlDialect &dialect)
{
    return QStringLiteral("ORDER BY ") + quotedIdentifier(dialect.columnName(fieldName));
}

QString quotedIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString stringLiteral(const QString &value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString stripped(const QString &value)
{
    // A no-break space is above 0x20 and no control character, so it stays.
    const auto blank = [](QChar c) { return c.unicode() <= 0x20 || c.category() == QChar::Other_Control; };
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && blank(value.at(begin)))
        ++begin;
    while (end > begin && blank(value.at(end - 1)))
        --end;
    return value.mid(begin, end - begin);
}

QString Predicado(const QString &operador, const QString &valor, const SqlDialect &dialect)
{
    // Stripped before the percent signs are added, so blanks typed around the word stay out of the
    // pattern: "Contendo" with " 50 " gives the literal '%50%'.
    const QString value = stripped(valor);
    const QString percent = QStringLiteral("%");
    const auto like = [&dialect](const QString &pattern) {
        return QStringLiteral("LIKE ") + dialect.likePattern(stringLiteral(pattern));
    };
    QString predicate;
    if (operador == QLatin1String("Contendo"))
        predicate = like(percent + value + percent);
    else if (operador == QLatin1String("Iniciado"))
        predicate = like(value + percent);
    else if (operador == QLatin1String("Finalizado"))
        predicate = like(percent + value);
    else
        predicate = operador + QLatin1Char(' ') + stringLiteral(value);
    return predicate + QLatin1Char(' ');
}

QString statusCondition(const QString &statusField, bool ativos, bool inativos)
{
    if (ativos == inativos)
        return QString();
    return QStringLiteral(" AND ") + statusField + (ativos ? QStringLiteral(" = 1 ") : QStringLiteral(" = 0 "));
}

QString portugueseCase(const QString &text, bool upper)
{
    const QString from = SqlDialect::caseLetters(!upper), to = SqlDialect::caseLetters(upper);
    QString result = text;
    for (QChar &c : result) {
        // The two letter lists must match position by position, as the index found in one is read
        // from the other.
        if (const qsizetype at = from.indexOf(c); at >= 0)
            c = to.at(at);
    }
    return result;
}

QString whereLine(CaseOption option, const QString &fieldName, const QString &operador, const QString &word,
                  const SqlDialect &dialect)
{
    // Quoted before the dialect's case conversion wraps it, so the quotes enclose the bare column
    // name.
    const QString name = quotedIdentifier(dialect.columnName(fieldName));
    QString expression;
    QString value;
    switch (option) {
    case CaseOption::Maiusculas:
        expression = dialect.portugueseCase(name, true);
        value = portugueseCase(word, true);
        break;
    case CaseOption::Minusculas:
        expression = dialect.portugueseCase(name, false);
        value = portugueseCase(word, false);
        break;
    case CaseOption::Identico:
        expression = name;
        value = word;
        break;
    }
    return QStringLiteral("WHERE ") + expression + QLatin1Char(' ') + Predicado(operador, value, dialect);
}

} // namespace LookupSql
