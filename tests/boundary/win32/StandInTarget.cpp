// The stand-in for the library's Qt runtime in the 32-bit Windows boundary build. Each export's work
// answers with what the export handed it, as the last error, so that a caller on Windows
// (boundary_caller.c) can see every argument arrive where the host's convention puts it.

#include "library/ExportTarget.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// What the stand-in received, reported through the boundary's error channel.
class Received : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class StandInTarget final : public ExportTarget
{
public:
    void start() override {}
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
