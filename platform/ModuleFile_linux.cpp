#include "platform/ModuleFile.h"

#include <dlfcn.h>

std::string moduleFilePath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&moduleFilePath), &info) == 0 || !info.dli_fname)
        return std::string();
    return info.dli_fname;
}

bool keepModuleUntilExit(const void *address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname)
        return false;
    // Marks the module loaded already as one that is never unloaded; the handle is not closed.
    return dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}
