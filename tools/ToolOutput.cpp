#include "tools/ToolOutput.h"

#include <cstdio>

namespace {

void printLine(std::FILE *stream, const QString &line)
{
    const QByteArray utf8 = line.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace

void printOut(const QString &line)
{
    printLine(stdout, line);
}

void printError(const QString &line)
{
    printLine(stderr, line);
}
