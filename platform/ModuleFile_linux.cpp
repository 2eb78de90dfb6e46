#include "platform/ModuleFile.h"

#include <dlfcn.h>

std::string moduleFilePath()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&moduleFilePath), &info) == 0 || !info.dli_fname)
        return std::string();
    return info.dli_fname;
}
