// Server addresses: any text is parsed or refused with the module's error, never a crash; what is
// accepted is a server URL with a port in range and a database, and naming no user unless allowed.
#include "tests/fuzz/FuzzSupport.h"

#include "data/R13Error.h"
#include "data/postgres/ServerAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = FuzzSupport::text(data, size);
    for (const QString &url : {input, QStringLiteral("postgresql://") + input}) {
        for (const bool allowUser : {false, true}) {
            try {
                const ServerAddress address = ServerAddress::parse(url, allowUser);
                FUZZ_CHECK(ServerAddress::isServerUrl(url), url);
                FUZZ_CHECK(address.port > 0 && address.port <= 65535, url);
                FUZZ_CHECK(!address.host.isEmpty() && !address.database.isEmpty(), url);
                FUZZ_CHECK(allowUser || address.user.isEmpty(), url);
                address.displayName();
            } catch (const R13Error &error) {
                FUZZ_CHECK(!error.message().isEmpty(), url);
            }
        }
    }
    return 0;
}
