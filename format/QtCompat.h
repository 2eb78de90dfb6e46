#pragma once

// The Qt compatibility header lives in compat/; this name remains for the preview window's sources.
#include "compat/QtCompat.h"
