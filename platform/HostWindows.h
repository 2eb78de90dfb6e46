#pragma once

#include <vector>

// While a modal report window is shown, the host's own windows must take no input, as its modal
// windows of its own would have it. Qt's modality blocks only Qt's windows; on Windows the host's
// top-level windows of the calling thread are disabled here and enabled again when this object goes,
// however the showing ends (an error included). Only windows that are visible and enabled are
// touched: the library's hidden windows stay usable, and a window the host disabled itself stays
// disabled. The window that was active gets the focus back.
//
// On Linux the host's windows belong to its own toolkit (a GTK host's, for instance), and X11 has no
// disabled state to give them: there nothing is done.
class HostWindowsDisabled
{
public:
    HostWindowsDisabled();
    ~HostWindowsDisabled();
    HostWindowsDisabled(const HostWindowsDisabled &) = delete;
    HostWindowsDisabled &operator=(const HostWindowsDisabled &) = delete;

private:
    std::vector<void *> m_disabled; // window handles
    void *m_active = nullptr;
};
