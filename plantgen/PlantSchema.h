#pragma once

#include <QStringList>

class QSqlDatabase;

// The plant file's tables. Each table lives once in the file; the library attaches the file under
// each plant schema name (NORTA_FIS, NORTA_PCP, NORTA_PEC, NORTA_MAT, NORTA_VEN), and statements
// name each table under the schema the plant keeps it in. Dates are TEXT 'YYYY-MM-DD HH:MM:SS'.
namespace PlantSchema {

// Version of the schema and of the demo data, kept in PRAGMA user_version. 2: each day's demo rows
// from the day's own generator. 3: the weighings' indexes by date, slaughter record and entry lot
// also hold the production order, so that a preview's part keeps its orders' weighings from the
// index alone.
constexpr int version = 3;

// Creates every table on an empty database.
void createTables(QSqlDatabase &db);
// Every table under the schema its statements use, e.g. "NORTA_PEC.PESAGEM_DESOSSA".
QStringList qualifiedTableNames();
// Creates the indexes of the report queries and lookups; run after a bulk load, it is faster.
void createIndexes(QSqlDatabase &db);

// The definitions the two statements above run, for making the same tables on a server: each
// table's plant schema, name and column list (SQLite types, references by bare table name), in an
// order where a referenced table comes first; and the index statements (bare table names).
struct TableDefinition
{
    QString schema;
    QString name;
    QString columns;
};
QVector<TableDefinition> tableDefinitions();
QStringList indexStatements();

} // namespace PlantSchema
