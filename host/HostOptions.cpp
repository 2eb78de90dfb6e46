/*
 * Turns the command line into a HostOptions value whose connectionText is ready to be handed to
 * DBSyncXE. QCommandLineParser only splits the arguments according to hostOptions(); the checks on
 * values and combinations follow in parseHostOptions, where the first failing one ends the parse
 * with its message. The connection text is taken whole from a file or standard input, or composed
 * from the separate server, user, password and company values. Whatever is read from outside goes
 * through readBounded, which limits its size.
 */
#include "host/HostOptions.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include <cmath>

// Ends with a line break, so callers print it without adding one.
QString hostUsage()
{
    return QStringLiteral("uso: r13host [--library CAMINHO] (--connection ARQUIVO | --server S --user U --password P "
                          "[--company N])\n"
                          "             [--set-company N] [--variant 7|6] [--modeless] [--connect-only]\n"
                          "  --connection ARQUIVO  texto de conexão (linhas CHAVE=valor); '-' lê da entrada padrão\n"
                          "  --password -          lê a senha da entrada padrão\n"
                          "  -h, --help            mostra estas opções\n");
}

namespace {

// A value that would start a new line would add keys of its own to the connection text.
bool isSingleLine(const QString &value)
{
    return !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n'));
}

// A connection text is a few lines; more than this is no connection text (/dev/zero would fill the memory).
constexpr qint64 maxConnectionBytes = 64 * 1024;

// At most maxConnectionBytes of the device; nothing when it holds more.
std::optional<QByteArray> readBounded(QIODevice &device)
{
    // The one extra byte tells a text of exactly 65536 bytes, which is accepted, from a longer
    // one, which yields 65537 and is refused.
    QByteArray bytes = device.read(maxConnectionBytes + 1);
    if (bytes.size() > maxConnectionBytes)
        return std::nullopt;
    return bytes;
}

QString tooLarge(const QString &what)
{
    return QStringLiteral("%1 tem mais de %2 KB: não é um texto de conexão.").arg(what).arg(maxConnectionBytes / 1024);
}

std::optional<QString> readStandardInput()
{
    // Input that cannot be opened gives an empty text; nullopt is kept for input over the limit,
    // so callers can answer it with the size message alone.
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return QString();
    const std::optional<QByteArray> bytes = readBounded(in);
    if (!bytes)
        return std::nullopt;
    return QString::fromLocal8Bit(*bytes);
}

// The options of the command line; hostUsage() explains them. Those with a value name take a value.
QList<QCommandLineOption> hostOptions()
{
    return {
        {QStringLiteral("library"), QString(), QStringLiteral("CAMINHO")},
        {QStringLiteral("connection"), QString(), QStringLiteral("ARQUIVO")},
        {QStringLiteral("server"), QString(), QStringLiteral("S")},
        {QStringLiteral("user"), QString(), QStringLiteral("U")},
        {QStringLiteral("password"), QString(), QStringLiteral("P")},
        {QStringLiteral("company"), QString(), QStringLiteral("N")},
        {QStringLiteral("set-company"), QString(), QStringLiteral("N")},
        {QStringLiteral("variant"), QString(), QStringLiteral("7|6")},
        {QStringLiteral("modeless"), QString()},
        {QStringLiteral("connect-only"), QString()},
        {{QStringLiteral("h"), QStringLiteral("help")}, QString()},
    };
}

// An option's name as the user typed it.
QString typed(const QString &optionName)
{
    // A name of one letter gets one dash, a longer one two: "x" becomes "-x" and "foo" becomes
    // "--foo".
    return (optionName.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + optionName;
}

} // namespace

std::optional<HostOptions> parseHostOptions(const QStringList &arguments, const QString &defaultLibrary,
                                            QString *errorMessage)
{
    // Lets each refusal be a single return statement. The pointer is written unchecked, so callers
    // must pass a valid errorMessage.
    auto fail = [errorMessage](const QString &message) {
        *errorMessage = message;
        return std::nullopt;
    };

    QCommandLineParser parser;
    parser.addOptions(hostOptions());
    // The parser skips the first element as the program name; the arguments come without it, so
    // one is put in front. Unlike process(), parse() leaves reporting and exiting to the caller.
    if (!parser.parse(QStringList{QStringLiteral("r13host")} + arguments)) {
        if (!parser.unknownOptionNames().isEmpty())
            return fail(QStringLiteral("Opção desconhecida: %1").arg(typed(parser.unknownOptionNames().constFirst())));
        // The parser's only other refusal: the last argument is an option whose value is missing.
        return fail(QStringLiteral("Falta o valor da opção %1.").arg(arguments.constLast()));
    }
    // No option-less words are accepted, so a stray one is reported like an unknown option.
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("Opção desconhecida: %1").arg(parser.positionalArguments().constFirst()));

    HostOptions options;
    // Help returns before the values are checked: "--help --variant 9" succeeds, while an unknown
    // option has already been refused above.
    if (parser.isSet(QStringLiteral("help"))) {
        options.help = true;
        return options;
    }
    options.libraryPath =
        parser.isSet(QStringLiteral("library")) ? parser.value(QStringLiteral("library")) : defaultLibrary;
    if (parser.isSet(QStringLiteral("set-company"))) {
        const QString value = parser.value(QStringLiteral("set-company"));
        bool ok = false;
        // The assignment fills the optional even when the conversion fails, so the check below
        // must follow at once. The conversion uses the C locale: "1.5" is read, "1,5" is refused.
        options.setCompany = value.toDouble(&ok);
        // "nan", "inf" and "-inf" read as numbers; no company has such a code.
        if (!ok || !std::isfinite(*options.setCompany))
            return fail(QStringLiteral("Empresa inválida: %1").arg(value));
    }
    if (parser.isSet(QStringLiteral("variant"))) {
        const QString value = parser.value(QStringLiteral("variant"));
        // Comparing the text rather than the number refuses forms such as "07" and leaves toInt
        // nothing it could fail on.
        if (value != QLatin1String("7") && value != QLatin1String("6"))
            return fail(QStringLiteral("Variante inválida: %1 (use 7 ou 6).").arg(value));
        options.variant = value.toInt();
    }
    options.modal = !parser.isSet(QStringLiteral("modeless"));
    options.connectOnly = parser.isSet(QStringLiteral("connect-only"));

    const QString connectionFile = parser.value(QStringLiteral("connection"));
    // Equal sides mean that both sources were given or neither, and both cases are refused. An
    // empty --connection value counts as not given.
    if (!connectionFile.isEmpty() == parser.isSet(QStringLiteral("server")))
        return fail(QStringLiteral("Informe --connection ou --server (um dos dois)."));

    if (!connectionFile.isEmpty()) {
        if (connectionFile == QLatin1String("-")) {
            const std::optional<QString> text = readStandardInput();
            if (!text)
                return fail(tooLarge(QStringLiteral("A entrada padrão")));
            options.connectionText = *text;
        } else {
            // A fifo without a writer would block the open for ever, a device never ends.
            const QFileInfo info(connectionFile);
            // A path that does not exist passes this test on purpose of the open below, whose
            // error text then names the reason.
            if (info.exists() && !info.isFile())
                return fail(QStringLiteral("O arquivo de conexão %1 não é um arquivo comum (é uma pasta, um "
                                           "dispositivo ou um fifo). Informe um arquivo de texto com as linhas "
                                           "CHAVE=valor.")
                                .arg(connectionFile));
            QFile file(connectionFile);
            if (!file.open(QIODevice::ReadOnly))
                return fail(QStringLiteral("Não foi possível ler o arquivo de conexão %1: %2")
                                .arg(connectionFile, file.errorString()));
            const std::optional<QByteArray> bytes = readBounded(file);
            if (!bytes)
                return fail(tooLarge(QStringLiteral("O arquivo de conexão %1").arg(connectionFile)));
            options.connectionText = QString::fromLocal8Bit(*bytes);
        }
        // In this branch the text is passed on as read, and --user, --password and --company are
        // not looked at.
        return options;
    }

    const QString server = parser.value(QStringLiteral("server"));
    const QString user = parser.value(QStringLiteral("user"));
    const QString company = parser.value(QStringLiteral("company"));
    QString password = parser.value(QStringLiteral("password"));
    if (password == QLatin1String("-")) {
        const std::optional<QString> text = readStandardInput();
        if (!text)
            return fail(tooLarge(QStringLiteral("A entrada padrão")));
        // Input piped from a command usually ends in a line break, which the check below would
        // refuse. Trimming also drops spaces at both ends; a password given on the command line
        // keeps them.
        password = text->trimmed();
    }
    // Runs after the password was read, so a line break inside one from standard input is caught
    // too.
    for (const QString &value : {server, user, password, company}) {
        if (!isSingleLine(value))
            return fail(QStringLiteral("Os valores de conexão não podem conter quebras de linha."));
    }
    // The three-argument arg() replaces all markers in one pass, so a "%1" inside a value stays as
    // typed. Server S, user U, password P and company 3 give the lines SERVER NAME=S, USER NAME=U,
    // PASSWORD=P and DEFAULT COMPANY=3.
    options.connectionText =
        QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\n").arg(server, user, password);
    // Without a company the key is left out altogether rather than sent empty.
    if (!company.isEmpty())
        options.connectionText += QStringLiteral("DEFAULT COMPANY=%1\r\n").arg(company);
    return options;
}
