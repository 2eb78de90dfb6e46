#pragma once

#include <QStringList>

#include <span>

// The plant's tables, as data: each lives once in the plant file, which the library attaches under
// every plant schema name (NORTA_FIS, NORTA_PCP, NORTA_PEC, NORTA_MAT, NORTA_VEN), and statements
// name it under the schema the plant keeps it in. The library checks that a plant file holds them
// all; the generator (plantgen/PlantSchema) gives each its columns.
namespace PlantTables {

struct Table
{
    const char *schema;
    const char *name;
};

// Every table, each after the tables it references.
std::span<const Table> all();

// Every table's schema-qualified name ("NORTA_FIS.EMPRESA"), in the same order.
QStringList qualifiedNames();

} // namespace PlantTables
