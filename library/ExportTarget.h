#pragma once

// What the exports ask of the library, in plain C++ with no Qt type, so that the C boundary
// (r13_exports.cpp) compiles on its own: the library implements it with its Qt runtime
// (LibraryRuntime), and the 32-bit Windows boundary check with a small stand-in.

#include <exception>

class ExportTarget
{
public:
    // Library start and unload, run when the host loads and unloads the library.
    virtual void start() = 0;
    virtual void unload() = 0;

    // The work of each export; a failure leaves as an exception.
    virtual void DBSyncXE(const char *connectionText) = 0;
    virtual void SetEmpresa(double codigoEmpresa) = 0;
    virtual void showReport(int variant, bool modal) = 0;
    virtual void LibExit() = 0;

    // Whether the failure is one of the library's own errors, whose what() is the message the user
    // reads (UTF-8; empty for a check that has already told the user).
    virtual bool isUserMessage(const std::exception &error) const = 0;

protected:
    ~ExportTarget() = default;
};

// The one target of the exports, defined beside its implementation.
ExportTarget &exportTarget();
