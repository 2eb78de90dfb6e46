#pragma once

// Shared by the dialects; not part of the data layer's interface.

#include <QVariant>

class TaggedValue;

// The binding every dialect shares: integers as 64-bit (signed or unsigned), floating kinds as
// double, texts as QString, booleans as bool, Empty and Null as a null value, dates as QDateTime.
// Throws R13Error for arrays and references.
QVariant commonBindValue(const TaggedValue &value);

// The binding of databases that keep dates as text: dates as "yyyy-MM-dd HH:mm:ss" (no time zone
// enters between the program and the database), booleans as 0/1, the rest as commonBindValue.
QVariant textDateBindValue(const TaggedValue &value);
