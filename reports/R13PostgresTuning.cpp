/*
 * Builds two SQL fragments as text and runs nothing: a condition that tests the row's own columns
 * with one OR branch for each path, and an ordering that carries the sort keys ahead of the
 * columns.
 */
#include "reports/R13PostgresTuning.h"

QString R13PostgresTuning::reachedRows(const QString &alias, const QString &, const QVector<ReachPath> &paths) const
{
    QStringList terms;
    for (const ReachPath &path : paths) {
        QString term = QLatin1Char('(') + path.guard;
        // A needless path leaves just "(guard)", which lets through every row while the guard
        // holds; its keptColumn is then skipped too.
        if (!path.needless) {
            term += QStringLiteral(" AND %1.%2 ").arg(alias, path.column) +
                    (path.values.isEmpty() ? QStringLiteral("BETWEEN ") + path.range
                                           : QStringLiteral("= ANY (ARRAY(") + path.values + QStringLiteral("))"));
            if (!path.keptColumn.isEmpty()) {
                term += QStringLiteral(" AND %1.%2 = ANY (ARRAY(").arg(alias, path.keptColumn) + path.keptValues +
                        QStringLiteral("))");
            }
        }
        terms << term + QLatin1Char(')');
    }
    // The outer parentheses keep the ORs together beside a caller's ANDs. At least one path is
    // needed, as none would give "()".
    return QLatin1Char('(') + terms.join(QStringLiteral("\n      OR ")) + QLatin1Char(')');
}

QString R13PostgresTuning::orderedRows(const QString &rows, const QStringList &columns, const QStringList &keys) const
{
    QStringList named;
    QStringList order;
    for (int i = 0; i < keys.size(); ++i) {
        // Two keys become ORDEM_LINHA_1 and ORDEM_LINHA_2, names that the outer ORDER BY can still
        // reach.
        const QString name = QStringLiteral("ORDEM_LINHA_%1").arg(i + 1);
        named << keys.at(i) + QLatin1Char(' ') + name;
        order << name + QStringLiteral(" ASC NULLS LAST");
    }
    // The outer order repeats the inner one, so that the statement states its order; the planner
    // sees the rows come sorted and does not sort them again.
    return QStringLiteral("SELECT %1 FROM (\nSELECT %2, RELATORIO.* FROM (\n%3\n) RELATORIO\nORDER BY %4) RELATORIO\n"
                          "ORDER BY %4")
        .arg(columns.join(QStringLiteral(", ")), named.join(QStringLiteral(", ")), rows,
             order.join(QStringLiteral(", ")));
}
