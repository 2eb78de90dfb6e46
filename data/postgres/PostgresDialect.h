#pragma once

#include "data/SqlDialect.h"

// A PostgreSQL server holding the plant: the plant schemas with the tables of the embedded file,
// the session objects as functions of the schema NORTA over per-session settings, the key list as
// a temporary table of each session, and Oracle's functions from the orafce extension (its schema
// "oracle" first on the session's search path). Parameters are typed by their values when the
// server prepares a statement.
class PostgresDialect : public SqlDialect
{
public:
    static const PostgresDialect &instance();

    // The search path every session of the module uses: the few Oracle functions the module writes
    // itself, then orafce's, then PostgreSQL's own.
    static QString searchPath() { return QStringLiteral("norta_oracle, oracle, pg_catalog, public"); }
    // The server settings every session of the module starts with, as the connection's options: the
    // search path; no JIT compilation, which costs more than it saves on the report's statements;
    // index reads priced for a plant whose tables the server keeps in memory, so that the planner
    // reaches a day's weighings through their indexes instead of reading whole tables; joins
    // reordered four tables at a time: the report's branches join some sixteen tables each, written
    // from the line down, and weighing every order of them cost more than the day's run itself; and
    // memory enough to sort a month's rows (some 110 MB) and hash its tables without writing them
    // to disk; a day's statements take a few MB of it. Backslashes in string literals are plain
    // characters whatever the server or the login's role is set to: a search word enters a lookup
    // statement as a literal with its quotes doubled, which only that reading keeps a literal.
    static QString sessionOptions()
    {
        return QStringLiteral("-c search_path=%1 -c jit=off -c random_page_cost=1.1 -c join_collapse_limit=4 "
                              "-c work_mem=256MB -c standard_conforming_strings=on")
            .arg(searchPath().remove(QLatin1Char(' ')));
    }
    // The statements that make the session's key-list table; run once per session, as the login user.
    static QStringList createKeyListStatements();

    QString name() const override { return QStringLiteral("PostgreSQL"); }
    std::optional<QString> setRoleStatement(const QString &role, const QString &password) const override;
    QString setNlsParametersStatement() const override;
    QString setEmpresaStatement() const override;
    QString getEmpresa() const override;
    QString databaseUser() const override;
    QString sysdate() const override;
    QString dual() const override;
    QString addDays(const QString &dateExpr, const QString &days) const override;
    QString toChar(const QString &dateExpr, const QString &oracleMask) const override;
    QString toNumber(const QString &textExpr) const override;
    // Plain SQL in the filter conditions: the planner estimates how many rows pass CASE and
    // COALESCE, where it takes an Oracle function of orafce for a guess that makes it expect one row.
    QString nvl(const QString &expr, const QString &fallback) const override
    {
        return QStringLiteral("COALESCE(%1, %2)").arg(expr, fallback);
    }
    QString unlessZero(const QString &parameter, const QString &whenZero) const override
    {
        return QStringLiteral("CASE WHEN %1 = 0 THEN %2 ELSE %1 END").arg(parameter, whenZero);
    }
    QString nullNumber() const override { return QStringLiteral("CAST(NULL AS integer)"); }
    QString dateLiteral(const QDate &date) const override;
    QString keyListTable() const override { return QStringLiteral("pg_temp.clausula_in"); }
    QString singleRowValue(const QString &column, const QString &fromWhere) const override;
    QString permissaoEmpresa(const QString &companyExpr) const override;
    QString concatenaDestino(const QString &recordIdExpr, const QString &sideExpr,
                             const QString &entryLotExpr) const override;
    QString portugueseCase(const QString &textExpr, bool upper) const override;
    QString placeholder(const QString &name, int index) const override;
    QString typedPlaceholder(const QString &placeholder, const TaggedValue &value) const override;
    QVariant bindValue(const TaggedValue &value) const override;
    // Errors the module's users meet, by the server's error code, in Portuguese; others as the server
    // words them.
    QString errorMessage(const QSqlError &error) const override;
    // The server folds unquoted names to lower case: a name without capitals is taken as unquoted.
    QString fieldName(const QString &driverName) const override
    {
        return driverName == driverName.toLower() ? driverName.toUpper() : driverName;
    }
    // The other way: a name without small letters is taken as an unquoted one, which the server
    // holds in lower case. A quoted alias all in capitals is therefore not reached by its name.
    QString columnName(const QString &fieldName) const override
    {
        return fieldName == fieldName.toUpper() ? fieldName.toLower() : fieldName;
    }
    // The server's LIKE takes a backslash as an escape unless told otherwise.
    QString likePattern(const QString &literal) const override { return literal + QStringLiteral(" ESCAPE ''"); }
    // The server may drop a UNION's duplicate rows by hashing, which leaves them in no order.
    QString unionInColumnOrder(const QString &unionText, const QString &columns) const override
    {
        return unionText + QStringLiteral("\nORDER BY ") + columns;
    }
    // The server (before version 16) names every sub-select in FROM.
    QString unnamedSubselectEnd() const override { return QStringLiteral(") PESQUISA"); }
    bool typesFromValues() const override { return true; }
    bool sessionCanBeLost() const override { return true; }
};
