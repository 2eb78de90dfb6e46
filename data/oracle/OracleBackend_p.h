#pragma once

// The plant's Oracle server (any other SERVER NAME: a connect identifier); used by the table of backends (data/DatabaseBackend.cpp).

class DatabaseBackend;

const DatabaseBackend &oracleBackend();
