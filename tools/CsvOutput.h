#pragma once

#include <QString>

class MemoryTable;

// Writes a whole in-memory table as CSV (RFC 4180, UTF-8): the field names first, then one line per
// row; numbers with a decimal point, dates as "yyyy-MM-dd HH:mm:ss", empty values empty. Throws
// R13Error when the file cannot be written.
void writeCsv(const MemoryTable &table, const QString &fileName);
