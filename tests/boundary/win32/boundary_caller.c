/* A 32-bit Windows caller of r13.dll that declares the exports itself, with the conventions the
 * plant's host uses (not from the library's header): the register convention, first three
 * arguments in EAX, EDX and ECX, is regparm(3); SetEmpresa is stdcall. It loads the DLL by name,
 * as the host does, calls each export with values of its own and compares what the boundary build's
 * stand-in echoes as the last error: first the folder the DLL says it was loaded from, which must be
 * the folder of the path given (spaces and accents kept). Exit code 0 when every argument arrived.
 *
 * The boundary check reads this program's generated code (call_* functions) to see where each
 * argument goes; the Wine check runs it under 32-bit Wine, as Windows does:
 * boundary_caller.exe PATH\r13.dll */

#include <stdio.h>
#include <string.h>
#include <windows.h>

typedef void(__attribute__((regparm(3))) * ConnectExport)(void *, void *, const char *);
typedef void(__attribute__((stdcall)) * CompanyExport)(double);
typedef void(__attribute__((regparm(3))) * ReportExport)(void *, unsigned char);
typedef void (*ExitExport)(void);
typedef const char *(*LastErrorExport)(void);

ConnectExport connectExport;
CompanyExport companyExport;
ReportExport reportV6Export;
ReportExport reportV7Export;
ExitExport exitExport;
LastErrorExport lastErrorExport;

const char connectionText[] = "SERVER NAME=PLANTA\r\nUSER NAME=supervisor\r\n";

/* One call per function, with values that are easy to find in the generated code: the ignored
 * pointers 0x0A0A0A0A and 0x0D0D0D0D, the company 7.25, the modal flag 0x80 (any non-zero byte). */
void call_DBSyncXE(void)
{
    connectExport((void *)0x0A0A0A0A, (void *)0x0D0D0D0D, connectionText);
}

void call_SetEmpresa(void)
{
    companyExport(7.25);
}

void call_Ex_F_RMapeamentoDesossaV7(void)
{
    reportV7Export((void *)0x0A0A0A0A, 0x80);
}

void call_Ex_F_RMapeamentoDesossaV6(void)
{
    reportV6Export((void *)0x0A0A0A0A, 0);
}

void call_LibExit(void)
{
    exitExport();
}

static int expect(const char *what, const char *wanted)
{
    const char *got = lastErrorExport();
    if (strcmp(got, wanted) == 0)
        return 0;
    fprintf(stderr, "%s: esperado \"%s\", recebido \"%s\"\n", what, wanted, got);
    return 1;
}

/* "Carregada de " and the folder of the DLL's full path, in UTF-8. */
static void loadedFrom(const wchar_t *path, char *text, int size)
{
    wchar_t full[MAX_PATH * 4];
    DWORD length = GetFullPathNameW(path, MAX_PATH * 4, full, NULL);
    if (length == 0 || length >= MAX_PATH * 4)
        length = 0;
    while (length > 0 && full[length - 1] != L'\\')
        --length;
    if (length > 0)
        --length; /* the separator */
    const int prefix = snprintf(text, size, "Carregada de ");
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, full, (int)length, text + prefix, size - prefix - 1, NULL, NULL);
    text[prefix + bytes] = '\0';
}

int wmain(int argc, wchar_t **argv)
{
    const wchar_t *path = argc > 1 ? argv[1] : L"r13.dll";
    HMODULE library = LoadLibraryW(path);
    if (!library) {
        fprintf(stderr, "r13.dll não carregou (erro %lu)\n", GetLastError());
        return 2;
    }
    connectExport = (ConnectExport)(void *)GetProcAddress(library, "DBSyncXE");
    companyExport = (CompanyExport)(void *)GetProcAddress(library, "SetEmpresa");
    reportV6Export = (ReportExport)(void *)GetProcAddress(library, "Ex_F_RMapeamentoDesossaV6");
    reportV7Export = (ReportExport)(void *)GetProcAddress(library, "Ex_F_RMapeamentoDesossaV7");
    exitExport = (ExitExport)(void *)GetProcAddress(library, "LibExit");
    lastErrorExport = (LastErrorExport)(void *)GetProcAddress(library, "R13LastError");
    if (!connectExport || !companyExport || !reportV6Export || !reportV7Export || !exitExport || !lastErrorExport) {
        fprintf(stderr, "r13.dll não exporta as seis funções pelos nomes\n");
        return 2;
    }

    int failures = 0;
    char folder[MAX_PATH * 16];
    loadedFrom(path, folder, sizeof folder);
    failures += expect("carga", folder);
    call_DBSyncXE();
    failures += expect("DBSyncXE", "DBSyncXE SERVER NAME=PLANTA\r\nUSER NAME=supervisor\r\n");
    call_SetEmpresa();
    failures += expect("SetEmpresa", "SetEmpresa 7.25");
    call_Ex_F_RMapeamentoDesossaV7();
    failures += expect("Ex_F_RMapeamentoDesossaV7", "Relatorio 7 modal");
    call_Ex_F_RMapeamentoDesossaV6();
    failures += expect("Ex_F_RMapeamentoDesossaV6", "Relatorio 6 sem espera");
    call_LibExit();
    failures += expect("LibExit", "LibExit");
    FreeLibrary(library);
    if (failures == 0)
        printf("r13.dll: as cinco funções receberam os argumentos nas convenções do hospedeiro\n");
    return failures == 0 ? 0 : 1;
}
