#pragma once

#include <QString>
#include <QStringList>

class SqlDialect;

// Search style of a lookup: a plain pick list, or a word search over one chosen column.
enum pgStyle { pgSingle, pgWordSearch };

// How a search compares the word with the column.
enum class CaseOption {
    Maiusculas, // both upper-cased (a to z and the accented letters of Portuguese change)
    Minusculas, // both lower-cased (the same letters)
    Identico // as typed, against the column as stored
};

// The lookup statement shared by the three lookup dialogs, without widgets.
//
// A dialog keeps the statement it runs as a list of lines: a head line, the caller's statement
// (one item, even when it holds line breaks), a tail line, the WHERE marker and the ORDER BY
// marker, then optionally an ORDER BY line. The markers are SQL comments, so the statement stays
// valid whatever lies between and after them. The WHERE area runs from the WHERE marker up to the
// ORDER BY marker; the ORDER BY area is that marker and every line after it.
//
// A search word enters the statement only as a string literal with its single quotes doubled;
// column names are the statement's own field names, written as the database knows them (the
// dialect's column name) and quoted as identifiers.
namespace LookupSql {

// The constants are made on first use: the library opens its lookup windows while it is being loaded,
// before the constants of other files are sure to exist.
inline const QString &whereMarker()
{
    static const QString marker = QStringLiteral("/* Clausula WHERE */");
    return marker;
}
inline const QString &orderByMarker()
{
    static const QString marker = QStringLiteral("/* Clausula ORDER BY */");
    return marker;
}

// The search operators offered to the user, in their list order.
QStringList operators();

// The lines around the caller's statement.
struct Wrapping
{
    QString head;
    QString tail;
};
// The single- and multiple-selection dialogs select every column of the caller's rows, which they
// do not name (no tail: the dialect ends the sub-select as an unnamed one)...
inline const Wrapping &plainWrapping()
{
    static const Wrapping wrapping{QStringLiteral("SELECT * FROM ("), QString()};
    return wrapping;
}
// ...the report dialog names those rows T.
inline const Wrapping &namedWrapping()
{
    static const Wrapping wrapping{QStringLiteral("SELECT T.*  FROM ("), QStringLiteral(") T ")};
    return wrapping;
}

// The statement as a dialog opens it; with an order field (surrounding blanks removed), an
// ORDER BY line follows the markers.
QStringList wrap(const Wrapping &wrapping, const QString &sql, const SqlDialect &dialect,
                 const QString &orderField = QString());

// The position of the last line that contains the marker anywhere; 0 when no line does.
int findMarker(const QStringList &lines, const QString &marker);

// Replaces the WHERE area with the WHERE marker and the given WHERE line; the ORDER BY area stays.
void spliceWhere(QStringList &lines, const QString &whereLine);

// Replaces the ORDER BY area with the ORDER BY marker and an ascending order by the field.
void replaceOrderBy(QStringList &lines, const QString &fieldName, const SqlDialect &dialect);

// "ORDER BY" and the field's quoted column name.
QString orderByLine(const QString &fieldName, const SqlDialect &dialect);

// A name in double quotes, every double quote inside it doubled.
QString quotedIdentifier(const QString &name);

// The value as an SQL string literal: in single quotes, every single quote inside it doubled.
QString stringLiteral(const QString &value);

// The value without its leading and trailing blanks and control characters.
QString stripped(const QString &value);

// The predicate of a search: LIKE with the value's pattern for "Contendo", "Iniciado" and
// "Finalizado", else the operator text and the value's literal; it ends with one blank. Percent and
// underscore signs in the value keep their pattern meaning; no other character escapes another.
QString Predicado(const QString &operador, const QString &valor, const SqlDialect &dialect);

// The condition on a status column that the report dialog's search appends after the ORDER BY
// marker, a comment, so that it continues the WHERE clause: active rows only, inactive rows only,
// or (both or neither chosen) an empty line.
QString statusCondition(const QString &statusField, bool ativos, bool inativos);

// The case change of the case options, the same the database makes of the column: the letters
// a to z and the accented letters of Portuguese; every other character keeps its case.
QString portugueseCase(const QString &text, bool upper);

// The WHERE line of a search on the field's column: "WHERE", the column expression of the case
// option, and the predicate built from the operator and the word converted by that option.
QString whereLine(CaseOption option, const QString &fieldName, const QString &operador, const QString &word,
                  const SqlDialect &dialect);

} // namespace LookupSql
