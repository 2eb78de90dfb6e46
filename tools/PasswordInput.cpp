/*
 * Finds the database password outside the argument list and detects attempts to pass it there. The
 * file named by the option takes precedence over the environment variable, and with neither the
 * result is empty.
 */
#include "tools/PasswordInput.h"

#include "data/R13Error.h"
#include "tools/ToolOutput.h"

#include <QCommandLineParser>
#include <QFile>

QCommandLineOption passwordFileOption()
{
    return {QStringLiteral("password-file"),
            QStringLiteral("Arquivo cuja primeira linha é a senha (padrão: variável R13_DB_PASSWORD)."),
            QStringLiteral("ARQUIVO")};
}

std::optional<QString> readDatabasePassword(const QCommandLineParser &parser)
{
    if (parser.isSet(QStringLiteral("password-file"))) {
        QFile file(parser.value(QStringLiteral("password-file")));
        // An unreadable file throws and does not fall back to the variable.
        if (!file.open(QIODevice::ReadOnly))
            throw R13Error(QStringLiteral("Não foi possível ler o arquivo de senha \"%1\": %2")
                               .arg(file.fileName(), file.errorString()));
        const QByteArray firstLine = file.readLine();
        // The file is opened without text translation, so a line ending may be \n or \r\n; both
        // go, while spaces stay part of the password.
        return QString::fromUtf8(firstLine).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    }
    if (qEnvironmentVariableIsSet("R13_DB_PASSWORD"))
        return qEnvironmentVariable("R13_DB_PASSWORD");
    return std::nullopt;
}

bool refusesPasswordArgument(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        // The equals sign keeps `--password-file` from matching. The function only prints and
        // reports, so stopping is up to the caller.
        if (argument == QLatin1String("--password") || argument.startsWith(QLatin1String("--password="))) {
            printError(QStringLiteral("A senha não é aceita na linha de comando: use a variável de ambiente "
                                      "R13_DB_PASSWORD ou --password-file ARQUIVO."));
            return true;
        }
    }
    return false;
}
