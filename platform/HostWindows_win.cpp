/*
 * Disables the calling thread's shown windows on construction and enables the same ones on
 * destruction, working from the list of handles that the enumeration callback fills.
 */
#include "platform/HostWindows.h"

#include <windows.h>

namespace {

// The LPARAM carries the address of the list to fill.
BOOL CALLBACK collectShownWindow(HWND window, LPARAM windows)
{
    if (IsWindowVisible(window) && IsWindowEnabled(window))
        reinterpret_cast<std::vector<void *> *>(windows)->push_back(window);
    // Returning FALSE would end the enumeration at this window.
    return TRUE;
}

} // namespace

// The active window is read before the disabling, which can change it.
HostWindowsDisabled::HostWindowsDisabled() : m_active(GetActiveWindow())
{
    EnumThreadWindows(GetCurrentThreadId(), collectShownWindow, reinterpret_cast<LPARAM>(&m_disabled));
    for (void *window : m_disabled)
        EnableWindow(static_cast<HWND>(window), FALSE);
}

HostWindowsDisabled::~HostWindowsDisabled()
{
    // A window the host destroyed meanwhile is skipped.
    for (void *window : m_disabled) {
        if (IsWindow(static_cast<HWND>(window)))
            EnableWindow(static_cast<HWND>(window), TRUE);
    }
    // This comes after the enabling, so that the window activated takes input again.
    if (m_active && IsWindow(static_cast<HWND>(m_active)))
        SetActiveWindow(static_cast<HWND>(m_active));
}
