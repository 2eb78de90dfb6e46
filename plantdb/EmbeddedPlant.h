#pragma once

// What the library needs of the embedded plant at run time: its database-side objects made known
// to the SQLite dialect.
namespace EmbeddedPlant {

// Registers the plant-side database objects with the SQLite dialect; call once at start.
void registerObjects();

} // namespace EmbeddedPlant
