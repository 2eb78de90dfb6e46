#pragma once

// A PostgreSQL server (SERVER NAME postgresql://host[:port]/database); used by the table of backends (data/DatabaseBackend.cpp).

class DatabaseBackend;

const DatabaseBackend &postgresBackend();
