/* A host that is not a Qt program: plain C, GLib and dlopen, as a GTK application would be. It loads
 * the library by path, connects, opens report R13 variant 7 without waiting and then runs nothing
 * but its own GLib main loop, in which the library's windows must answer the user. SIGTERM ends
 * the loop; the host then calls LibExit and unloads the library.
 *
 * Usage: glib_host LIBRARY CONNECTION_FILE. Prints "janela aberta" once the window is open;
 * exit code 0 when every export succeeded. */

#include "library/r13_exports.h"

#include <dlfcn.h>
#include <glib-unix.h>
#include <glib.h>
#include <signal.h>
#include <stdio.h>

static int failed(const char *what, R13_LastError lastError)
{
    const char *message = lastError();
    if (message[0] == '\0')
        return 0;
    fprintf(stderr, "%s: %s\n", what, message);
    return 1;
}

static gboolean quit(gpointer loop)
{
    g_main_loop_quit(loop);
    return G_SOURCE_REMOVE;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "uso: %s BIBLIOTECA ARQUIVO_DE_CONEXAO\n", argv[0]);
        return 2;
    }
    gchar *connectionText = NULL;
    GError *error = NULL;
    if (!g_file_get_contents(argv[2], &connectionText, NULL, &error)) {
        fprintf(stderr, "%s\n", error->message);
        return 2;
    }
    void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    R13_DBSyncXE dbSync = (R13_DBSyncXE)dlsym(library, "DBSyncXE");
    R13_ExReport reportV7 = (R13_ExReport)dlsym(library, "Ex_F_RMapeamentoDesossaV7");
    R13_LibExit libExit = (R13_LibExit)dlsym(library, "LibExit");
    R13_LastError lastError = (R13_LastError)dlsym(library, "R13LastError");
    if (!dbSync || !reportV7 || !libExit || !lastError) {
        fprintf(stderr, "a biblioteca não exporta as funções esperadas\n");
        return 2;
    }

    int failures = failed("início", lastError);
    dbSync(NULL, NULL, connectionText);
    g_free(connectionText);
    failures += failed("DBSyncXE", lastError);
    reportV7(NULL, 0);
    failures += failed("Ex_F_RMapeamentoDesossaV7", lastError);
    if (failures == 0) {
        printf("janela aberta\n");
        fflush(stdout);
        GMainLoop *loop = g_main_loop_new(NULL, FALSE);
        g_unix_signal_add(SIGTERM, quit, loop);
        g_main_loop_run(loop);
        g_main_loop_unref(loop);
    }
    libExit();
    failures += failed("LibExit", lastError);
    dlclose(library);
    return failures == 0 ? 0 : 1;
}
