/* The plant's host as a 32-bit x86 program: plain C over dlopen and a GLib main loop, calling the
 * exports as the host does, through a probe written in assembly, not through the compiler's idea of
 * the conventions. The probe puts the arguments where the host puts them (the register convention:
 * EAX, EDX, ECX; SetEmpresa's double on the stack), fills EBX, ESI, EDI and EBP with marks, aligns
 * the stack at the call to 16 bytes or to 4 only (ESP = 4 modulo 16, as a Delphi host may leave it),
 * and afterwards reads how many bytes the export removed and whether the four registers came back.
 *
 * In the order of the host's contract: load; SetEmpresa before DBSyncXE (refused); DBSyncXE;
 * SetEmpresa(7.25), of which exactly one statement must reach the plant's database with that value;
 * variant 6 modally (flag 0x80 in DL, garbage above it) until the user closes it; variant 7 without
 * waiting (DL = 0, garbage above it), after which only the GLib loop runs until SIGTERM; LibExit;
 * every export refused afterwards.
 *
 * Usage: i386_host LIBRARY CONNECTION_FILE ALIGNMENT (16 or 4). Prints a line per step ("modal
 * fechada", "janela aberta" once the modeless window is open); exit code 0 when every step held. */

#include <dlfcn.h>
#include <glib-unix.h>
#include <glib.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if !defined(__i386__)
#error "i386_host is the 32-bit x86 host: build it for i386"
#endif

/* One call made by the probe. The offsets are the assembly's. */
struct ProbeCall
{
    void *target; /* 0 */
    uint32_t eax; /* 4 */
    uint32_t edx; /* 8 */
    uint32_t ecx; /* 12 */
    uint32_t stack[2]; /* 16: the words on the stack, first argument's lowest */
    uint32_t stackWords; /* 24: 0 to 2 */
    uint32_t espModulo16; /* 28: ESP modulo 16 at the call instruction */
    uint32_t returned; /* 32: EAX after the call */
    uint32_t removed; /* 36: bytes the callee removed from the stack */
    uint32_t after[4]; /* 40: EBX, ESI, EDI, EBP after the call */
};

static const uint32_t marks[4] = {0xB1B1B1B1u, 0x51515151u, 0xD1D1D1D1u, 0xB9B9B9B9u};
static const char *const markNames[4] = {"EBX", "ESI", "EDI", "EBP"};

void probe_call(struct ProbeCall *call);

/* Keeps its own state in memory of fixed address: every register is either an argument, a mark, or
 * clobbered by the call. The executable is built without PIE for these absolute addresses. */
__asm__(".data\n"
        "probe_current: .long 0\n"
        "probe_saved_esp: .long 0\n"
        "probe_esp_at_call: .long 0\n"
        "probe_target: .long 0\n"
        ".text\n"
        ".globl probe_call\n"
        ".type probe_call, @function\n"
        "probe_call:\n"
        "  pushl %ebp\n"
        "  pushl %ebx\n"
        "  pushl %esi\n"
        "  pushl %edi\n"
        "  movl 20(%esp), %eax\n"
        "  movl %eax, probe_current\n"
        "  movl %esp, probe_saved_esp\n"
        "  movl (%eax), %ecx\n"
        "  movl %ecx, probe_target\n"
        /* ESP to a 16-byte boundary, then down so that after the pushes it is espModulo16 mod 16. */
        "  subl $64, %esp\n"
        "  andl $-16, %esp\n"
        "  movl 24(%eax), %edx\n"
        "  movl 28(%eax), %ecx\n"
        "  leal (%ecx,%edx,4), %ecx\n"
        "  negl %ecx\n"
        "  andl $15, %ecx\n"
        "  subl %ecx, %esp\n"
        "  testl %edx, %edx\n"
        "  jz 2f\n"
        "1:\n"
        "  pushl 12(%eax,%edx,4)\n" /* stack[edx - 1]: the last word first */
        "  decl %edx\n"
        "  jnz 1b\n"
        "2:\n"
        "  movl %esp, probe_esp_at_call\n"
        "  movl $0xB1B1B1B1, %ebx\n"
        "  movl $0x51515151, %esi\n"
        "  movl $0xD1D1D1D1, %edi\n"
        "  movl $0xB9B9B9B9, %ebp\n"
        "  movl 8(%eax), %edx\n"
        "  movl 12(%eax), %ecx\n"
        "  movl 4(%eax), %eax\n"
        "  call *probe_target\n"
        /* Nothing may touch the stack or the four registers before they are read. */
        "  pushl %eax\n" /* kept below the callee's frame, read back at once */
        "  movl probe_current, %eax\n"
        "  movl %ebx, 40(%eax)\n"
        "  movl %esi, 44(%eax)\n"
        "  movl %edi, 48(%eax)\n"
        "  movl %ebp, 52(%eax)\n"
        "  popl %ecx\n"
        "  movl %ecx, 32(%eax)\n"
        "  movl %esp, %ecx\n"
        "  subl probe_esp_at_call, %ecx\n"
        "  movl %ecx, 36(%eax)\n"
        "  movl probe_saved_esp, %esp\n"
        "  popl %edi\n"
        "  popl %esi\n"
        "  popl %ebx\n"
        "  popl %ebp\n"
        "  ret\n"
        ".size probe_call, .-probe_call\n");

static uint32_t espModulo16; /* 0 or 4: the alignment of this run */
static int failures;
static void *lastErrorExport;

/* Calls an export as the host does and checks what the conventions promise around the call. */
static uint32_t call(const char *name, void *target, uint32_t eax, uint32_t edx, uint32_t ecx, const void *stack,
                     uint32_t stackWords, uint32_t removed)
{
    struct ProbeCall c = {target, eax, edx, ecx, {0, 0}, stackWords, espModulo16, 0, 0, {0, 0, 0, 0}};
    memcpy(c.stack, stack, stackWords * 4);
    probe_call(&c);
    if (c.removed != removed) {
        fprintf(stderr, "%s: retirou %u bytes da pilha, a convenção manda %u\n", name, c.removed, removed);
        ++failures;
    }
    for (int i = 0; i < 4; ++i) {
        if (c.after[i] != marks[i]) {
            fprintf(stderr, "%s: %s voltou 0x%08X, não 0x%08X\n", name, markNames[i], c.after[i], marks[i]);
            ++failures;
        }
    }
    return c.returned;
}

static const char *lastError(void)
{
    return (const char *)(uintptr_t)call("R13LastError", lastErrorExport, 0x0E0E0E0E, 0x0E0E0E0E, 0x0E0E0E0E, NULL, 0,
                                         0);
}

static void expect(const char *what, const char *wanted)
{
    const char *got = lastError();
    if (strcmp(got, wanted) == 0) {
        printf("%s: %s\n", what, wanted[0] ? wanted : "ok");
    } else {
        fprintf(stderr, "%s: esperado \"%s\", recebido \"%s\"\n", what, wanted, got);
        ++failures;
    }
    fflush(stdout);
}

/* The statements that reach the plant's database, seen in SQLite itself: every connection the
 * process opens gets a statement trace. */
static int recording;
static int statements;
static GString *companyStatements;

static int traced(unsigned type, void *context, void *statement, void *text)
{
    (void)type;
    (void)context;
    if (!recording || ((const char *)text)[0] == '-') /* "-- ..." marks a trigger's statements */
        return 0;
    ++statements;
    char *expanded = sqlite3_expanded_sql(statement);
    if (expanded && strstr(expanded, "SET EMPRESA"))
        g_string_append_printf(companyStatements, "%s\n", expanded);
    sqlite3_free(expanded);
    return 0;
}

static int traceConnection(sqlite3 *db, char **error, const void *api)
{
    (void)error;
    (void)api;
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traced, NULL);
    return SQLITE_OK;
}

static gboolean quit(gpointer loop)
{
    g_main_loop_quit(loop);
    return G_SOURCE_REMOVE;
}

static const char notConnected[] = "A conexão com o banco de dados não foi aberta: chame DBSyncXE antes desta função.";
static const char finished[] = "A biblioteca já foi finalizada (LibExit): nenhuma função pode ser chamada depois dela.";

int main(int argc, char **argv)
{
    if (argc != 4 || (strcmp(argv[3], "16") != 0 && strcmp(argv[3], "4") != 0)) {
        fprintf(stderr, "uso: %s BIBLIOTECA ARQUIVO_DE_CONEXAO 16|4\n", argv[0]);
        return 2;
    }
    espModulo16 = strcmp(argv[3], "16") == 0 ? 0 : 4;
    gchar *connectionText = NULL;
    GError *error = NULL;
    if (!g_file_get_contents(argv[2], &connectionText, NULL, &error)) {
        fprintf(stderr, "%s\n", error->message);
        return 2;
    }
    companyStatements = g_string_new(NULL);
    sqlite3_auto_extension((void (*)(void))traceConnection);

    void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    void *dbSync = dlsym(library, "DBSyncXE");
    void *setEmpresa = dlsym(library, "SetEmpresa");
    void *reportV6 = dlsym(library, "Ex_F_RMapeamentoDesossaV6");
    void *reportV7 = dlsym(library, "Ex_F_RMapeamentoDesossaV7");
    void *libExit = dlsym(library, "LibExit");
    lastErrorExport = dlsym(library, "R13LastError");
    if (!dbSync || !setEmpresa || !reportV6 || !reportV7 || !libExit || !lastErrorExport) {
        fprintf(stderr, "a biblioteca não exporta as seis funções pelos nomes\n");
        return 2;
    }
    printf("pilha alinhada a %s bytes na chamada\n", argv[3]);
    expect("carga", "");

    const double company = 7.25;
    call("SetEmpresa", setEmpresa, 0x0A0A0A0A, 0x0D0D0D0D, 0x0C0C0C0C, &company, 2, 8);
    expect("SetEmpresa antes de DBSyncXE", notConnected);

    call("DBSyncXE", dbSync, 0x0A0A0A0A, 0x0D0D0D0D, (uint32_t)(uintptr_t)connectionText, NULL, 0, 0);
    expect("DBSyncXE", "");
    g_free(connectionText);

    recording = 1;
    call("SetEmpresa", setEmpresa, 0x0A0A0A0A, 0x0D0D0D0D, 0x0C0C0C0C, &company, 2, 8);
    recording = 0;
    expect("SetEmpresa(7.25)", "");
    printf("SetEmpresa(7.25): %d comando(s) no banco; os da empresa:\n%s", statements, companyStatements->str);
    if (strcmp(companyStatements->str, "UPDATE NORTA.SESSAO SET EMPRESA = 7.25\n") != 0) {
        fprintf(stderr, "SetEmpresa(7.25) não chegou ao banco uma vez com 7.25\n");
        ++failures;
    }

    /* Only DL carries the flag: the rest of EDX is garbage the export must not read. */
    call("Ex_F_RMapeamentoDesossaV6", reportV6, 0x0A0A0A0A, 0x12345680, 0x0C0C0C0C, NULL, 0, 0);
    expect("modal fechada (Ex_F_RMapeamentoDesossaV6)", "");
    call("Ex_F_RMapeamentoDesossaV7", reportV7, 0x0A0A0A0A, 0xFFFFFF00, 0x0C0C0C0C, NULL, 0, 0);
    expect("Ex_F_RMapeamentoDesossaV7 sem espera", "");
    if (failures == 0) {
        printf("janela aberta\n");
        fflush(stdout);
        GMainLoop *loop = g_main_loop_new(NULL, FALSE);
        g_unix_signal_add(SIGTERM, quit, loop);
        g_main_loop_run(loop);
        g_main_loop_unref(loop);
    }

    call("LibExit", libExit, 0x0A0A0A0A, 0x0D0D0D0D, 0x0C0C0C0C, NULL, 0, 0);
    expect("LibExit", "");
    call("SetEmpresa", setEmpresa, 0x0A0A0A0A, 0x0D0D0D0D, 0x0C0C0C0C, &company, 2, 8);
    expect("SetEmpresa depois de LibExit", finished);
    call("Ex_F_RMapeamentoDesossaV7", reportV7, 0x0A0A0A0A, 0, 0x0C0C0C0C, NULL, 0, 0);
    expect("Ex_F_RMapeamentoDesossaV7 depois de LibExit", finished);
    dlclose(library);
    g_string_free(companyStatements, TRUE);
    if (failures == 0)
        printf("convenções do hospedeiro cumpridas\n");
    return failures == 0 ? 0 : 1;
}
