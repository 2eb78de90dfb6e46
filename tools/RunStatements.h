#pragma once

#include "reports/R13Filter.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class SqlDialect;

// One statement a run of report R13 executes: what it is for, its text as the program hands it to
// the connection (lines; parameters as ":name" marks) and the value each parameter takes, written
// for a reader.
struct RunStatement
{
    QString purpose;
    QStringList notes; // what the reader must know beyond the values
    QStringList sql;
    QVector<QPair<QString, QString>> params; // name as written, value
};

// What the statements depend on beyond the filter.
struct RunContext
{
    std::optional<qint64> company; // --company; else the connection text's, 0 when it has none
    bool lineGiven = false; // the filter's line was chosen; else the run takes the list's first
};

// Every statement a run of the filter executes on a connection of the dialect, in the order the run
// executes them: the session's opening and after-connect steps (the role's password as the mark
// :SENHA_PAPEL, never its value), the filter window's start, the checks of the codes given, the
// run (key list, quarter type, the whole list, the emission-date switch), the list read in the
// preview's parts, the logo and the legend while the report is produced, and the three lookups
// with the wrapping of their dialogs. The texts come from the functions that build them for a run;
// nothing connects to a database. Throws R13Error where the run would stop before its statements
// (an order that is not a whole number, a deboning range that ends before it starts).
QVector<RunStatement> runStatements(const SqlDialect &dialect, const R13Filter &filter, const RunContext &context);
