/*
 * Writes text for the user as UTF-8 lines and rewords the command line parser's errors in
 * Portuguese. printOut and printError differ only in the stream they give printLine.
 */
#include "tools/ToolOutput.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <cstdio>

namespace {

void printLine(std::FILE *stream, const QString &line)
{
    const QByteArray utf8 = line.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stream);
    std::fputc('\n', stream);
    // Flushing each line keeps results and errors in order when both streams go to the same place.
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

// Meant for a parser whose parse has just failed. Unknown options come first and are all named;
// otherwise Qt's text is matched, so "Missing value after '--dialect'." gives "Falta o valor da
// opção --dialect.". Text that fits neither pattern is passed on unchanged.
QString commandLineError(const QCommandLineParser &parser)
{
    const QString help = QStringLiteral(" Veja as opções com --help.");
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
        return QStringLiteral("Opção desconhecida: %1.").arg(unknown.join(QStringLiteral(", "))) + help;
    // The parser names the option only in its English text.
    static const QRegularExpression missing(QStringLiteral("^Missing value after '(.*)'\\.$"));
    static const QRegularExpression unexpected(QStringLiteral("^Unexpected value after '(.*)'\\.$"));
    const QString text = parser.errorText();
    if (const QRegularExpressionMatch match = missing.match(text); match.hasMatch())
        return QStringLiteral("Falta o valor da opção %1.").arg(match.captured(1)) + help;
    if (const QRegularExpressionMatch match = unexpected.match(text); match.hasMatch())
        return QStringLiteral("A opção %1 não recebe valor.").arg(match.captured(1)) + help;
    return QStringLiteral("Linha de comando inválida: %1").arg(text) + help;
}
