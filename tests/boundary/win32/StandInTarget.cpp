// The stand-in for the library's Qt runtime in the 32-bit Windows boundary build. Each export's work
// answers with what the export handed it, as the last error, so that a caller on Windows
// (boundary_caller.c) can see every argument arrive where the host's convention puts it; the start
// answers with the folder the library's own module file is in. A modal report shows a real window
// of its own while the host's windows are disabled, as the library's modal showing does: variant 7
// closes it after a moment, variant 6 ends with an error while it is open (modal_host.c).

#include "library/ExportTarget.h"
#include "platform/HostWindows.h"
#include "platform/ModuleFile.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <string>

namespace {

// What the stand-in received, reported through the boundary's error channel.
class Received : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

const wchar_t ReportWindowClass[] = L"R13StandInReport";
const UINT_PTR ReportTimer = 1;
const UINT ReportMilliseconds = 300;
bool reportFailed = false;

LRESULT CALLBACK reportWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == ReportTimer) {
        KillTimer(window, ReportTimer);
        if (GetWindowLongPtrW(window, GWLP_USERDATA) == 6)
            reportFailed = true; // the report's work fails while its window is open
        else
            DestroyWindow(window);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

struct WindowDestroyer
{
    void operator()(HWND window) const
    {
        if (IsWindow(window))
            DestroyWindow(window);
    }
};

// A modal report: the window is shown and the thread's messages run until it is gone.
void showModally(int variant)
{
    const HostWindowsDisabled hostWindows;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = reportWindowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = ReportWindowClass;
    RegisterClassW(&windowClass); // fails harmlessly when already registered
    std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer> window(
        CreateWindowExW(0, ReportWindowClass, L"R13 - Mapeamento de Quartos Desossados", WS_OVERLAPPEDWINDOW,
                        CW_USEDEFAULT, CW_USEDEFAULT, 400, 300, nullptr, nullptr, windowClass.hInstance, nullptr));
    if (!window)
        throw Received("Relatorio " + std::to_string(variant) + ": a janela não foi criada");
    SetWindowLongPtrW(window.get(), GWLP_USERDATA, variant);
    ShowWindow(window.get(), SW_SHOW);
    SetTimer(window.get(), ReportTimer, ReportMilliseconds, nullptr);
    reportFailed = false;
    MSG message;
    while (IsWindow(window.get()) && GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
        if (reportFailed)
            throw Received("Relatorio " + std::to_string(variant) + " modal: erro com a janela aberta");
    }
}

std::string folderOf(const std::string &file)
{
    const size_t separator = file.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : file.substr(0, separator);
}

class StandInTarget final : public ExportTarget
{
public:
    void start() override { throw Received("Carregada de " + folderOf(moduleFilePath())); }
    void unload() override {}

    void DBSyncXE(const char *connectionText) override
    {
        throw Received(std::string("DBSyncXE ") + (connectionText ? connectionText : "(nulo)"));
    }

    void SetEmpresa(double codigoEmpresa) override
    {
        char text[64];
        std::snprintf(text, sizeof text, "SetEmpresa %g", codigoEmpresa);
        throw Received(text);
    }

    void showReport(int variant, bool modal) override
    {
        if (modal)
            showModally(variant);
        throw Received("Relatorio " + std::to_string(variant) + (modal ? " modal" : " sem espera"));
    }

    void LibExit() override { throw Received("LibExit"); }

    bool isUserMessage(const std::exception &error) const override
    {
        return dynamic_cast<const Received *>(&error) != nullptr;
    }
};

} // namespace

ExportTarget &exportTarget()
{
    static StandInTarget target;
    return target;
}
