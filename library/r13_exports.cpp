// The C boundary: every export clears the last error, does its work, and keeps the message of any
// failure as the last error; no exception leaves the library.

#include "library/r13_exports.h"

#include "data/R13Error.h"
#include "library/LibraryRuntime.h"

#include <string>

namespace {

std::string lastError;

template <typename Work>
void guarded(Work &&work) noexcept
{
    lastError.clear();
    try {
        work();
    } catch (const R13Error &error) {
        lastError = error.message().toStdString(); // empty for a silent abort
    } catch (const std::exception &error) {
        lastError = std::string("Erro interno: ") + error.what();
    } catch (...) {
        lastError = "Erro interno inesperado.";
    }
}

// Library start and unload run when the host loads and unloads the shared library.
struct LibraryLifetime
{
    LibraryLifetime() { guarded([] { LibraryRuntime::instance().start(); }); }
    ~LibraryLifetime() { guarded([] { LibraryRuntime::instance().unload(); }); }
};
const LibraryLifetime lifetime;

} // namespace

extern "C" {

void R13_REGISTER DBSyncXE(void *, void *, const char *connectionText)
{
    guarded([connectionText] { LibraryRuntime::instance().DBSyncXE(connectionText); });
}

void R13_STDCALL SetEmpresa(double codigoEmpresa)
{
    guarded([codigoEmpresa] { LibraryRuntime::instance().SetEmpresa(codigoEmpresa); });
}

void R13_REGISTER Ex_F_RMapeamentoDesossaV6(void *, uint8_t modal)
{
    guarded([modal] { LibraryRuntime::instance().showReport(6, modal != 0); });
}

void R13_REGISTER Ex_F_RMapeamentoDesossaV7(void *, uint8_t modal)
{
    guarded([modal] { LibraryRuntime::instance().showReport(7, modal != 0); });
}

void LibExit(void)
{
    guarded([] { LibraryRuntime::instance().LibExit(); });
}

const char *R13LastError(void)
{
    return lastError.c_str();
}

} // extern "C"
