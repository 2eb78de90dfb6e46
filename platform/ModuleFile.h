#pragma once

#include <string>

// The file of the module this code is part of: the shared library the host loaded (r13.dll,
// libr13.so), or the program it is linked into. UTF-8 (on Linux the file name's bytes as the system
// keeps them, UTF-8 under the plant's locale); empty when the system cannot say.
std::string moduleFilePath();

// Keeps the loaded module that holds `address` in the process until it ends, whoever unloads it.
// Returns false when the system cannot say which module that is.
bool keepModuleUntilExit(const void *address);
