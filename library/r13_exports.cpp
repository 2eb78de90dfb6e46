// The C boundary: every export clears the last error, does its work, and keeps the message of any
// failure as the last error; no exception leaves the library.

#include "library/r13_exports.h"

#include "library/ExportTarget.h"

#include <string>

namespace {

std::string lastError;

template<typename Work> void guarded(Work &&work) noexcept
{
    lastError.clear();
    try {
        work();
    } catch (const std::exception &error) {
        if (exportTarget().isUserMessage(error))
            lastError = error.what(); // empty for a silent abort
        else
            lastError = std::string("Erro interno: ") + error.what();
    } catch (...) {
        lastError = "Erro interno inesperado.";
    }
}

// Library start and unload run when the host loads and unloads the shared library.
struct LibraryLifetime
{
    LibraryLifetime()
    {
        guarded([] { exportTarget().start(); });
    }
    ~LibraryLifetime()
    {
        guarded([] { exportTarget().unload(); });
    }
};
const LibraryLifetime lifetime;

} // namespace

extern "C" {

void R13_REGISTER DBSyncXE(void *, void *, const char *connectionText)
{
    guarded([connectionText] { exportTarget().DBSyncXE(connectionText); });
}

void R13_STDCALL SetEmpresa(double codigoEmpresa)
{
    guarded([codigoEmpresa] { exportTarget().SetEmpresa(codigoEmpresa); });
}

void R13_REGISTER Ex_F_RMapeamentoDesossaV6(void *, uint8_t modal)
{
    guarded([modal] { exportTarget().showReport(6, modal != 0); });
}

void R13_REGISTER Ex_F_RMapeamentoDesossaV7(void *, uint8_t modal)
{
    guarded([modal] { exportTarget().showReport(7, modal != 0); });
}

void R13_ENTRY LibExit(void)
{
    guarded([] { exportTarget().LibExit(); });
}

const char *R13_ENTRY R13LastError(void)
{
    return lastError.c_str();
}

} // extern "C"
