#include "platform/HostWindows.h"

// The host's windows are its toolkit's: nothing to disable (see the header).
HostWindowsDisabled::HostWindowsDisabled() = default;

HostWindowsDisabled::~HostWindowsDisabled() = default;
