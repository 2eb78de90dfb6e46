#pragma once

// The SQL script of the plant's objects on a PostgreSQL server (schemas norta, norta_pec and
// norta_oracle must exist, with the plant's tables and the role norta_user).
extern const char *const serverPlantObjectsSql;
