#pragma once

#include "data/SqlStatement.h"
#include "reports/R13Filter.h"

#include <QDate>

// The parts a preview reads the list in (R13Sql::relatorioEmPartes): spans of the production
// orders' dates, the list's first sort key, so that the rows of the parts one after the other are
// the list's rows in its order, and the database sorts one part at a time. The first part is one
// day, and each next part twice as long as the one before, so that the first page waits for a
// day's rows and a long period still takes few statements.
namespace R13ListParts {

// The parts for a run of the filter on a line whose production orders are dated from `firstOrder`
// to `lastOrder` (invalid dates: the line has no orders). The parts cover every date, and the
// orders without date: the first takes every date before its end, the last every date from its
// start. The dates that count are those where the filter's date ranges and the line's orders meet;
// one part when they span at most a day.
QVector<StatementPart> plan(const R13Filter &filter, const QDate &firstOrder, const QDate &lastOrder);

} // namespace R13ListParts
