// Kept apart from PlantDb.cpp so that a program which only creates plant files does not link the
// SQL dialects.
#include "plantdb/PlantDb.h"

#include "data/SqliteDialect.h"
#include "plantdb/SqlitePlantObjects.h"

void PlantDb::registerEmbeddedObjects()
{
    SqliteDialect::setPlantObjects(&SqlitePlantObjects::instance());
}
