#pragma once

// The embedded plant database (SERVER NAME sqlite:PATH); used by the table of backends (data/DatabaseBackend.cpp).

class DatabaseBackend;

const DatabaseBackend &sqliteBackend();
