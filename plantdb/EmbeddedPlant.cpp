/*
 * Hands the SQLite dialect the address of one static object.
 */
#include "plantdb/EmbeddedPlant.h"

#include "data/sqlite/SqliteDialect.h"
#include "plantdb/SqlitePlantObjects.h"

void EmbeddedPlant::registerObjects()
{
    SqliteDialect::setPlantObjects(&SqlitePlantObjects::instance());
}
