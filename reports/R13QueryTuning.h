#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class SqlDialect;

// How report R13's list and legend are written for each database's planner: fragments that give the
// same rows as the plain text and let the planner find a fast way to them. The plain fragments are
// what the plant's Oracle server and the embedded file read; a database whose planner needs
// another form has an implementation of its own, chosen by the connection's dialect (of()).
class R13QueryTuning
{
public:
    virtual ~R13QueryTuning() = default;

    // The tuning for the statements of a dialect.
    static const R13QueryTuning &of(const SqlDialect &dialect);

    // One way a statement reaches the rows it starts from: under its guard (a condition on parameters
    // only; the guards of a statement's paths exclude one another), the rows whose column is among the
    // values of a sub-select or, without one, in a range ("low AND high"). A path is needless when the
    // statement's other conditions already keep out every row that it keeps out. With keptColumn, the
    // path keeps only the rows it reaches whose keptColumn is among the values of keptValues, tested
    // as they are reached, never a way to reach them.
    struct ReachPath
    {
        QString guard;
        QString column;
        QString values;
        QString range;
        bool needless = false;
        QString keptColumn = {};
        QString keptValues = {};
    };
    // The condition that the row of the table under alias is one the paths reach. By default the row is
    // in one set read once, "ROWID IN (SELECT ROWID ... UNION ALL ...)" (the row identifier, which the
    // plant's server and the embedded file both have), each part under its guard and reaching its rows
    // through the index on its column, with the alias followed by X.
    virtual QString reachedRows(const QString &alias, const QString &table, const QVector<ReachPath> &paths) const;
    // A condition on the rows of one table (a NOT EXISTS over another table) that keeps most of them
    // out, to be tested as that table is read. The condition itself by default.
    virtual QString rowFilter(const QString &condition) const { return condition; }
    // The rows of a statement (a UNION of branches giving the columns) in the order of the keys, each
    // ascending with nulls last; a key is a column or an expression over the branches' columns, which
    // may hold more than the statement gives. By default "SELECT columns FROM (rows) RELATORIO ORDER
    // BY keys".
    virtual QString orderedRows(const QString &rows, const QStringList &columns, const QStringList &keys) const;
    // The conditions of a join that the join's first key already decides (a quartering row's entry
    // lot and side, once its slaughter record matches the weighing's). The conditions themselves by
    // default.
    virtual QString decidedJoinConditions(const QString &conditions) const { return conditions; }
    // The condition of a join on a key that few rows of the table it starts from fill (an entry
    // lot's received item). The condition itself by default.
    virtual QString joinOnSparseKey(const QString &condition, const QString &) const { return condition; }
    // A join key that the embedded planner must not use to reach the other table through the key's
    // index: a unary plus, the same number on every database.
    virtual QString joinKeyWithoutIndex(const QString &column) const { return QLatin1Char('+') + column; }
};
