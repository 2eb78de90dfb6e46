#pragma once

#include "data/R13Error.h"

#include <QtGlobal>

class SqlStatement;

// How many rows of the list a run of report R13 may hold, and the refusal of a period that holds more.
//
// The host is a 32-bit program: it, Qt, the fonts, the viewer and this module share 2 GB of address
// space, of which a heap that has run for hours keeps much less in blocks of any size. The list
// costs about 100 bytes a row once fetched and 170 bytes a row at the fetch's peak (its buffers and
// the database's sort included); 2,000,000 rows (about eight months of one line of 7,750 head a day)
// reach about 340 MB at that peak, with the pages (a bounded cache) and the PDF writer on top: a
// quarter of the address space, which leaves the host its own. Past that, a run fails cleanly
// instead of running out of memory, which would take the host down with it.
namespace R13RowBudget {

// The budget: report/maxRows of the library's configuration file when set to a positive number,
// else 2,000,000.
int rows();

// The refusal of the list `list` (whose fetch has just passed `budget` rows): its rows counted by a
// COUNT over the same statement and filter, and the message that asks for a shorter period.
R13Error refusal(const SqlStatement &list, int budget);
// The same when the rows cannot be counted (a list read in parts as the pages need them): the
// message tells the budget that was passed.
R13Error refusalPast(int budget);

// The texts of the two refusals.
QString message(qint64 rows, int budget);
QString messagePast(int budget);

} // namespace R13RowBudget
