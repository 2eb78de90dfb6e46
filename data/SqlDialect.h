#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QVariant>
#include <optional>

class QSqlError;
class TaggedValue;

// The fragments of SQL text where the plant's Oracle server, the embedded SQLite database and a
// PostgreSQL server differ. A statement is one text; where the dialects differ it takes its fragment from here.
// Every fragment that takes expressions takes SQL expressions written by the program.
class SqlDialect
{
public:
    virtual ~SqlDialect() = default;

    virtual QString name() const = 0;

    // After-connect steps. The role statement may carry the password in its text (Oracle cannot bind
    // it): never log it. Nothing when the dialect has no roles. Throws R13Error when the dialect
    // needs the password and it is empty or unusable.
    virtual std::optional<QString> setRoleStatement(const QString &role, const QString &password) const = 0;
    virtual QString setNlsParametersStatement() const = 0;
    // Puts the company of the parameter :empresa (a number) in force for the session.
    virtual QString setEmpresaStatement() const = 0;

    // Expressions.
    virtual QString getEmpresa() const = 0; // the company in force
    virtual QString databaseUser() const = 0; // the database user of the session
    virtual QString sysdate() const = 0; // the server's local date and time, whole seconds
    virtual QString dual() const = 0; // the one-row table
    // dateExpr plus a number of days given as an SQL number literal or expression ("0.99999").
    virtual QString addDays(const QString &dateExpr, const QString &days) const = 0;
    // A date formatted with an Oracle mask made of DD, MM, YYYY, HH24, MI, SS and separators.
    virtual QString toChar(const QString &dateExpr, const QString &oracleMask) const = 0;
    virtual QString toNumber(const QString &textExpr) const = 0;
    // The value, or the fallback when it is null (Oracle's NVL).
    virtual QString nvl(const QString &expr, const QString &fallback) const
    {
        return QStringLiteral("NVL(%1, %2)").arg(expr, fallback);
    }
    // A filter switch: whenZero when the parameter is 0, else the parameter
    // (Oracle's DECODE(parameter, 0, whenZero, parameter)).
    virtual QString unlessZero(const QString &parameter, const QString &whenZero) const
    {
        return QStringLiteral("DECODE(%1, 0, %2, %1)").arg(parameter, whenZero);
    }
    // An empty number in a union's branch, where a server that types each branch on its own (a
    // branch with DISTINCT, or the first branches of the union) needs the type written.
    virtual QString nullNumber() const { return QStringLiteral("NULL"); }
    // A date written into the statement text (the production-order lookup does so).
    virtual QString dateLiteral(const QDate &date) const = 0;
    // The key-list table of the session (CHAVE, NUMERO, DATA, CARACTER): rows one session inserts
    // are seen by that session alone.
    virtual QString keyListTable() const = 0;
    // A sub-select that must answer at most one row: "(SELECT column fromWhere)". More than one row
    // fails the statement, as the plant's server refuses a single-row sub-select with several rows.
    virtual QString singleRowValue(const QString &column, const QString &fromWhere) const = 0;
    // 1 when the database user may see the company, else 0.
    virtual QString permissaoEmpresa(const QString &companyExpr) const = 0;
    // The text of the habilitations a piece conforms to (record id, side text, entry-lot id).
    virtual QString concatenaDestino(const QString &recordIdExpr, const QString &sideExpr,
                                     const QString &entryLotExpr) const = 0;

    // The text in upper (or lower) case as the lookups' case options compare: the letters a to z
    // and the accented letters of Portuguese change, every other character stays as it is, whatever
    // the database's own rules (its locale, its character set) would do.
    virtual QString portugueseCase(const QString &textExpr, bool upper) const = 0;
    // Those letters in lower case and, at the same positions, in upper case.
    static QString caseLetters(bool upper)
    {
        return upper ? QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZÁÀÂÃÉÊÍÓÔÕÚÜÇ")
                     : QStringLiteral("abcdefghijklmnopqrstuvwxyzáàâãéêíóôõúüç");
    }

    // Shorthands over toChar / toNumber.
    QString dateText(const QString &dateExpr) const { return toChar(dateExpr, QStringLiteral("DD/MM/YYYY")); }
    QString timeText(const QString &dateExpr) const { return toChar(dateExpr, QStringLiteral("HH24:MI:SS")); }
    // The date-time as the number YYYYMMDDHH24MISS, which sorts like the date-time.
    QString dateTimeNumber(const QString &dateExpr) const
    {
        return toNumber(toChar(dateExpr, QStringLiteral("YYYYMMDDHH24MISS")));
    }

    // Binding and fetching.
    // How the mark of a parameter is written in the text handed to the driver, which binds the value
    // under that mark (index: the parameter's position among the distinct names, from 0).
    virtual QString placeholder(const QString &name, int index) const = 0;
    // The placeholder as the statement text carries it for a value of that kind: a server that types
    // parameters when it prepares the statement takes the type from the value.
    virtual QString typedPlaceholder(const QString &placeholder, const TaggedValue &) const { return placeholder; }
    // The value a parameter of the given tagged value is bound with (dates differ by dialect).
    // Throws R13Error for kinds that cannot be bound (arrays, references).
    virtual QVariant bindValue(const TaggedValue &value) const = 0;
    // The message of a statement the database refused; the driver's text unless the dialect knows
    // a clearer one.
    virtual QString errorMessage(const QSqlError &error) const;
    // A result column's name as the program sees it: as the plant's server reports it, unquoted
    // names in upper case.
    virtual QString fieldName(const QString &driverName) const { return driverName; }
    // The name by which statement text refers, quoted, to the result column the program knows by
    // fieldName (what fieldName() gave): the name itself by default.
    virtual QString columnName(const QString &fieldName) const { return fieldName; }
    // What follows LIKE for a pattern written as a string literal, so that only the percent and
    // underscore signs in it are wildcards and no character escapes another: the literal itself by
    // default.
    virtual QString likePattern(const QString &literal) const { return literal; }
    // A UNION's rows in the order the plant's server and the embedded file give them, by their
    // columns in turn (as the sort that drops duplicate rows leaves them; columns: "1, 2, ..."): the
    // union itself by default.
    virtual QString unionInColumnOrder(const QString &unionText, const QString &columns) const
    {
        Q_UNUSED(columns);
        return unionText;
    }
    // The end of a sub-select in FROM that the statement does not name: ")" by default.
    virtual QString unnamedSubselectEnd() const { return QStringLiteral(")"); }
    // True when the driver reports no reliable column types, so that a fetched column's type is
    // decided from its values (SQLite); false when the declared types and the mapping rules apply.
    virtual bool typesFromValues() const = 0;
    // True when a server holds the session and may lose it (stopped, restarted, the session ended),
    // so that the connection checks it at the start of an action and opens it again.
    virtual bool sessionCanBeLost() const { return false; }
};
