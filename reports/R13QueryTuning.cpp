/*
 * Picks the tuning by the dialect's name and writes the plain fragments: rows reached through one
 * set of row identifiers, and a single outer ordering over the statement's rows.
 */
#include "reports/R13QueryTuning.h"

#include "data/SqlDialect.h"
#include "reports/R13PostgresTuning.h"

const R13QueryTuning &R13QueryTuning::of(const SqlDialect &dialect)
{
    // The databases whose planners need fragments of their own, by their dialect's name; the others
    // read the plain ones.
    static const R13QueryTuning plain;
    // These statics live until the program ends, so the reference returned stays valid after the
    // call.
    static const R13PostgresTuning postgres;
    struct Tuned
    {
        const char *dialect;
        const R13QueryTuning *tuning;
    };
    static const Tuned tuned[] = {{"PostgreSQL", &postgres}};
    for (const Tuned &entry : tuned) {
        if (dialect.name() == QLatin1String(entry.dialect))
            return *entry.tuning;
    }
    return plain;
}

QString R13QueryTuning::reachedRows(const QString &alias, const QString &table, const QVector<ReachPath> &paths) const
{
    const auto rowIdentity = [](const QString &of) { return of + QStringLiteral(".ROWID"); };
    // For alias P the inner table is PX, so its columns are not mistaken for the outer row's.
    const QString own = alias + QLatin1Char('X');
    QStringList parts;
    for (const ReachPath &path : paths) {
        const QString test = path.values.isEmpty() ? QStringLiteral("BETWEEN ") + path.range
                                                   : QStringLiteral("IN (") + path.values + QLatin1Char(')');
        // The needless flag is not read here: under its guard a path's part is what supplies the
        // identifiers, so leaving it out would lose its rows.
        QString part = QStringLiteral("SELECT %1 FROM %2 %3 WHERE %4 AND %3.%5 %6")
                           .arg(rowIdentity(own), table, own, path.guard, path.column, test);
        if (!path.keptColumn.isEmpty()) {
            part += QStringLiteral(" AND ") + joinKeyWithoutIndex(own + QLatin1Char('.') + path.keptColumn) +
                    QStringLiteral(" IN (") + path.keptValues + QLatin1Char(')');
        }
        parts << part;
    }
    return rowIdentity(alias) + QStringLiteral(" IN (") + parts.join(QStringLiteral("\n     UNION ALL ")) +
           QLatin1Char(')');
}

QString R13QueryTuning::orderedRows(const QString &rows, const QStringList &columns, const QStringList &keys) const
{
    // The join puts the suffix between keys and the template adds the last: A, B gives "A ASC
    // NULLS LAST, B ASC NULLS LAST".
    return QStringLiteral("SELECT %1 FROM (\n%2\n) RELATORIO\nORDER BY %3 ASC NULLS LAST")
        .arg(columns.join(QStringLiteral(", ")), rows, keys.join(QStringLiteral(" ASC NULLS LAST, ")));
}
