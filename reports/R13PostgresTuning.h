#pragma once

#include "reports/R13QueryTuning.h"

// Report R13's statements for a PostgreSQL server's planner. The figures are those of the month's
// list and legend on the demo plant.
class R13PostgresTuning : public R13QueryTuning
{
public:
    // The server plans each run with its parameters' values and drops the paths whose guard is false:
    // the one left tests the row's own column, which the planner estimates and reads through its index
    // (a sub-select's values as an array read first: under an OR the planner would test IN row by row),
    // and a needless path leaves nothing to test. Read as one set of keys instead, the weighings are
    // read twice, and the planner cannot tell how many the set holds: it counted ten for a month.
    QString reachedRows(const QString &alias, const QString &table, const QVector<ReachPath> &paths) const override;
    // The planner turns a NOT EXISTS among the conditions into an anti-join, which it places after
    // every join the statement writes, so each weighing is joined to some fifteen tables before the
    // test drops it. Under an OR it keeps the test as it is and, the OR FALSE worked out, tests it
    // where the table is read.
    QString rowFilter(const QString &condition) const override
    {
        return QStringLiteral("(%1 OR FALSE)").arg(condition);
    }
    // The server sorts whole rows and reads a key that follows texts or nulls by walking every column
    // before it, at each comparison: with the keys after the list's thirty columns, sorting took a
    // fifth of a day's list. The rows are sorted with their keys first, and the columns taken after.
    QString orderedRows(const QString &rows, const QStringList &columns, const QStringList &keys) const override;
    // The planner takes each key of a join as independent of the others and multiplies their
    // selectivities: a month's weighings joined to their quartering rows by record and entry lot were
    // estimated at 4 rows for 229,576, and every later join ran as a nested loop. Conditions wrapped
    // in one expression are guessed at half the rows instead; a null and false both drop the row.
    QString decidedJoinConditions(const QString &conditions) const override
    {
        return QStringLiteral("COALESCE(%1, FALSE)").arg(conditions);
    }
    // The planner does not infer from the join that the rows with an empty key drop out: it joined a
    // month's weighings to every quartering row of their entry lots before it came to the received
    // items, 4.4 million rows for 180. Said outright, the empty keys are left out as the lots are read.
    QString joinOnSparseKey(const QString &condition, const QString &sparseKey) const override
    {
        return QStringLiteral("%1 AND %2 IS NOT NULL").arg(condition, sparseKey);
    }
    // The planner estimates a join on the column from its statistics; on an expression it guesses.
    QString joinKeyWithoutIndex(const QString &column) const override { return column; }
};
