#pragma once

#include <QStringList>

class QSqlDatabase;

// Making the plant file's tables (plantdb/PlantTables lists them) with their columns, keys and
// indexes. Dates are TEXT 'YYYY-MM-DD HH:MM:SS'.
namespace PlantSchema {

// Version of the schema and of the demo data, kept in PRAGMA user_version. 2: each day's demo rows
// from the day's own generator. 3: the weighings' indexes by date, slaughter record and entry lot
// also hold the production order, so that a preview's part keeps its orders' weighings from the
// index alone.
constexpr int version = 3;

// Creates every table on an empty database.
void createTables(QSqlDatabase &db);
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
