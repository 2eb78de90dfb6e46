#include "host/HostOptions.h"

#include <QCoreApplication>
#include <QFile>

QString hostUsage()
{
    return QStringLiteral(
        "uso: r13host [--library CAMINHO] (--connection ARQUIVO | --server S --user U --password P "
        "[--company N])\n"
        "             [--set-company N] [--variant 7|6] [--modeless] [--connect-only]\n"
        "  --connection ARQUIVO  texto de conexão (linhas CHAVE=valor); '-' lê da entrada padrão\n"
        "  --password -          lê a senha da entrada padrão\n");
}

namespace {

// A value that would start a new line would add keys of its own to the connection text.
bool isSingleLine(const QString &value)
{
    return !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n'));
}

QString readStandardInput()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(in.readAll());
}

} // namespace

std::optional<HostOptions> parseHostOptions(const QStringList &arguments, const QString &defaultLibrary,
                                            QString *errorMessage)
{
    HostOptions options;
    options.libraryPath = defaultLibrary;
    QString connectionFile, server, user, password, company;
    bool haveServer = false;

    auto fail = [errorMessage](const QString &message) {
        *errorMessage = message;
        return std::nullopt;
    };

    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        const bool takesValue = arg == "--library" || arg == "--connection" || arg == "--server" ||
                                arg == "--user" || arg == "--password" || arg == "--company" ||
                                arg == "--set-company" || arg == "--variant";
        QString value;
        if (takesValue) {
            if (i + 1 >= arguments.size())
                return fail(QStringLiteral("Falta o valor da opção %1.").arg(arg));
            value = arguments.at(++i);
        }
        if (arg == "--library") {
            options.libraryPath = value;
        } else if (arg == "--connection") {
            connectionFile = value;
        } else if (arg == "--server") {
            server = value;
            haveServer = true;
        } else if (arg == "--user") {
            user = value;
        } else if (arg == "--password") {
            password = value == QLatin1String("-") ? readStandardInput().trimmed() : value;
        } else if (arg == "--company") {
            company = value;
        } else if (arg == "--set-company") {
            bool ok = false;
            const double code = value.toDouble(&ok);
            if (!ok)
                return fail(QStringLiteral("Empresa inválida: %1").arg(value));
            options.setCompany = code;
        } else if (arg == "--variant") {
            if (value != "7" && value != "6")
                return fail(QStringLiteral("Variante inválida: %1 (use 7 ou 6).").arg(value));
            options.variant = value.toInt();
        } else if (arg == "--modeless") {
            options.modal = false;
        } else if (arg == "--connect-only") {
            options.connectOnly = true;
        } else {
            return fail(QStringLiteral("Opção desconhecida: %1").arg(arg));
        }
    }

    if (!connectionFile.isEmpty() == haveServer)
        return fail(QStringLiteral("Informe --connection ou --server (um dos dois)."));

    if (!connectionFile.isEmpty()) {
        if (connectionFile == QLatin1String("-")) {
            options.connectionText = readStandardInput();
        } else {
            QFile file(connectionFile);
            if (!file.open(QIODevice::ReadOnly))
                return fail(QStringLiteral("Não foi possível ler o arquivo de conexão %1: %2")
                                .arg(connectionFile, file.errorString()));
            options.connectionText = QString::fromLocal8Bit(file.readAll());
        }
        return options;
    }

    for (const QString &value : {server, user, password, company}) {
        if (!isSingleLine(value))
            return fail(QStringLiteral("Os valores de conexão não podem conter quebras de linha."));
    }
    options.connectionText = QStringLiteral("SERVER NAME=%1\r\nUSER NAME=%2\r\nPASSWORD=%3\r\n")
                                 .arg(server, user, password);
    if (!company.isEmpty())
        options.connectionText += QStringLiteral("DEFAULT COMPANY=%1\r\n").arg(company);
    return options;
}
