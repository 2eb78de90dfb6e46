#include "platform/ModuleFile.h"

#include <windows.h>

#include <vector>

std::string moduleFilePath()
{
    // The module that holds this function, without taking a reference on it.
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&moduleFilePath), &module))
        return std::string();

    // GetModuleFileNameW cuts a name that does not fit and says so only by filling the buffer.
    std::vector<wchar_t> name(MAX_PATH);
    DWORD length = 0;
    for (;;) {
        length = GetModuleFileNameW(module, name.data(), DWORD(name.size()));
        if (length == 0)
            return std::string();
        if (length < name.size())
            break;
        name.resize(name.size() * 2);
    }

    const int bytes = WideCharToMultiByte(CP_UTF8, 0, name.data(), int(length), nullptr, 0, nullptr, nullptr);
    std::string utf8(size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, name.data(), int(length), utf8.data(), bytes, nullptr, nullptr);
    return utf8;
}

bool keepModuleUntilExit(const void *address)
{
    HMODULE module = nullptr;
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                              static_cast<LPCWSTR>(address), &module) != 0;
}
