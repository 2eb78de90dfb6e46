#pragma once

// What every harness shares: the input as texts, and a check that ends the run as a finding.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace FuzzSupport {

// The input as a text: UTF-16 units as they come when the first byte is odd (lone surrogates, NULs
// and any unit reach the parser), else UTF-8 (invalid sequences become replacement characters).
inline QString text(const uint8_t *data, size_t size)
{
    if (size == 0)
        return QString();
    if (data[0] & 1) {
        QString units(qsizetype((size - 1) / 2), Qt::Uninitialized);
        std::memcpy(units.data(), data + 1, size_t(units.size()) * 2); // the bytes may not be aligned
        return units;
    }
    return QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
}

// An invariant that does not hold: printed with the input's text, and the run ends as a crash does.
[[noreturn]] inline void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "invariant broken: %s\n  %s\n", what, qPrintable(detail));
    std::abort();
}

} // namespace FuzzSupport

#define FUZZ_CHECK(condition, detail)                                                                                  \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            FuzzSupport::fail(#condition, (detail));                                                                   \
    } while (false)
