/* A 32-bit Windows host with real windows of its own, which a modal report of r13.dll must disable
 * while it is shown and enable again afterwards, however the report ends. The host's main window
 * runs a timer: each tick that arrives while an export is running (the report's own message loop
 * dispatches it) records whether the window was enabled then. A second window that the host has
 * disabled itself must stay disabled. Variant 7 ends normally, variant 6 with an error while its
 * window is open (the boundary build's stand-in, StandInTarget.cpp).
 *
 * Usage: modal_host.exe PATH\r13.dll. Prints what it saw; exit code 0 when every check held. */

#include <stdio.h>
#include <string.h>
#include <windows.h>

typedef void(__attribute__((regparm(3))) * ReportExport)(void *, unsigned char);
typedef const char *(*LastErrorExport)(void);

static int inExport;
static int ticksEnabled, ticksDisabled, enableMessages, disableMessages;
static HWND mainWindow;

static LRESULT CALLBACK hostWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window == mainWindow && message == WM_TIMER && inExport) {
        if (IsWindowEnabled(window))
            ++ticksEnabled;
        else
            ++ticksDisabled;
        return 0;
    }
    if (window == mainWindow && message == WM_ENABLE)
        ++*(wParam ? &enableMessages : &disableMessages);
    return DefWindowProcW(window, message, wParam, lParam);
}

static HWND hostWindow(const wchar_t *title)
{
    HWND window = CreateWindowExW(0, L"R13Hospedeiro", title, WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, NULL, NULL,
                                  GetModuleHandleW(NULL), NULL);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    return window;
}

static int failures;

static void check(int condition, const char *what)
{
    printf("  %s: %s\n", condition ? "ok" : "FALHOU", what);
    if (!condition)
        ++failures;
}

static void report(const char *name, ReportExport export, LastErrorExport lastError, const char *wanted,
                   HWND disabledByHost)
{
    ticksEnabled = ticksDisabled = enableMessages = disableMessages = 0;
    inExport = 1;
    export((void *)0x0A0A0A0A, 1);
    inExport = 0;
    printf("%s modal: \"%s\"; durante a chamada, %d tique(s) com a janela do hospedeiro desabilitada, %d "
           "habilitada\n",
           name, lastError(), ticksDisabled, ticksEnabled);
    check(strcmp(lastError(), wanted) == 0, wanted);
    check(ticksDisabled > 0 && ticksEnabled == 0,
          "a janela do hospedeiro ficou desabilitada enquanto o relatório rodava");
    check(disableMessages == 1 && enableMessages == 1, "desabilitada uma vez e habilitada uma vez (WM_ENABLE)");
    check(IsWindowEnabled(mainWindow), "a janela do hospedeiro está habilitada depois");
    check(!IsWindowEnabled(disabledByHost), "a janela que o hospedeiro desabilitou continua desabilitada");
}

int wmain(int argc, wchar_t **argv)
{
    WNDCLASSW windowClass = {0};
    windowClass.lpfnWndProc = hostWindowProcedure;
    windowClass.hInstance = GetModuleHandleW(NULL);
    windowClass.lpszClassName = L"R13Hospedeiro";
    RegisterClassW(&windowClass);
    mainWindow = hostWindow(L"Hospedeiro");
    HWND disabledByHost = hostWindow(L"Hospedeiro (desabilitada)");
    EnableWindow(disabledByHost, FALSE);
    SetTimer(mainWindow, 1, 20, NULL);

    HMODULE library = LoadLibraryW(argc > 1 ? argv[1] : L"r13.dll");
    if (!library) {
        fprintf(stderr, "r13.dll não carregou (erro %lu)\n", GetLastError());
        return 2;
    }
    ReportExport reportV6 = (ReportExport)(void *)GetProcAddress(library, "Ex_F_RMapeamentoDesossaV6");
    ReportExport reportV7 = (ReportExport)(void *)GetProcAddress(library, "Ex_F_RMapeamentoDesossaV7");
    LastErrorExport lastError = (LastErrorExport)(void *)GetProcAddress(library, "R13LastError");
    if (!reportV6 || !reportV7 || !lastError) {
        fprintf(stderr, "r13.dll não exporta as funções de relatório\n");
        return 2;
    }
    check(IsWindowEnabled(mainWindow), "a janela do hospedeiro está habilitada antes");
    report("Ex_F_RMapeamentoDesossaV7", reportV7, lastError, "Relatorio 7 modal", disabledByHost);
    report("Ex_F_RMapeamentoDesossaV6", reportV6, lastError, "Relatorio 6 modal: erro com a janela aberta",
           disabledByHost);
    FreeLibrary(library);
    DestroyWindow(disabledByHost);
    DestroyWindow(mainWindow);
    if (failures == 0)
        printf("r13.dll: as janelas do hospedeiro ficaram desabilitadas durante o relatório modal e voltaram\n");
    return failures == 0 ? 0 : 1;
}
