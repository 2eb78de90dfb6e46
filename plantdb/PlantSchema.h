#pragma once

class QSqlDatabase;

// The plant file's tables. Each table lives once in the file; the library attaches the file under
// each plant schema name (NORTA_FIS, NORTA_PCP, NORTA_PEC, NORTA_MAT, NORTA_VEN), so the comment
// on each table names the schema its statements use. Dates are TEXT 'YYYY-MM-DD HH:MM:SS'.
namespace PlantSchema {

// Schema version kept in PRAGMA user_version.
constexpr int version = 1;

// Creates every table on an empty database.
void createTables(QSqlDatabase &db);
// Creates the indexes of the report queries and lookups; run after a bulk load, it is faster.
void createIndexes(QSqlDatabase &db);

} // namespace PlantSchema
