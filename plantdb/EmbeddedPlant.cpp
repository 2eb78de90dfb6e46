// Kept apart from PlantDb.cpp so that a program which only creates plant files does not link the
// SQL dialects.
#include "plantgen/PlantDb.h"

#include "data/sqlite/SqliteDialect.h"
#include "plantdb/SqlitePlantObjects.h"

void PlantDb::registerEmbeddedObjects()
{
    SqliteDialect::setPlantObjects(&SqlitePlantObjects::instance());
}
