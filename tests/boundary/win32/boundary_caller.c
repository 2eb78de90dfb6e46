/* A 32-bit Windows caller of r13.dll that declares the exports itself, with the conventions the
 * plant's host uses (not from the library's header): the register convention, first three
 * arguments in EAX, EDX and ECX, is regparm(3); SetEmpresa is stdcall. It loads the DLL by name,
 * as the host does, calls each export with values of its own and compares what the boundary build's
 * stand-in echoes as the last error. Exit code 0 when every argument arrived.
 *
 * The boundary check reads this program's generated code (call_* functions) to see where each
 * argument goes; running it needs a Windows machine: boundary_caller.exe PATH\r13.dll */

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

int main(int argc, char **argv)
{
    HMODULE library = LoadLibraryA(argc > 1 ? argv[1] : "r13.dll");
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
