#pragma once

// The library-wide formats live in their own target below data/ and the report engine.
#include "format/FormatSettings.h"
