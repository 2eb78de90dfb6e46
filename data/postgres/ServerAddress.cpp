/*
 * Recognises and takes apart the URL that names a PostgreSQL server. isServerUrl() looks at the
 * prefix alone; parse() begins with it, then throws at the first check that fails. A ServerAddress
 * is filled only after the last check, so a caller gets a complete address or an exception.
 */
#include "data/postgres/ServerAddress.h"

#include "data/R13Error.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

const QString schemes[] = {QStringLiteral("postgresql://"), QStringLiteral("postgres://")};

// Callers pass fixed reasons, without the text that was typed, so a password in a refused URL does
// not appear in the message.
[[noreturn]] void refuse(const QString &why)
{
    throw R13Error(
        QStringLiteral("Endereço do servidor inválido: %1 Use postgresql://servidor[:porta]/banco.").arg(why));
}

} // namespace

bool ServerAddress::isServerUrl(const QString &text)
{
    for (const QString &scheme : schemes) {
        if (text.startsWith(scheme, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

ServerAddress ServerAddress::parse(const QString &text, bool allowUser)
{
    if (!isServerUrl(text))
        refuse(QStringLiteral("o endereço deve começar com postgresql://."));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        refuse(QStringLiteral("o endereço não pôde ser lido."));
    if (!url.password().isEmpty())
        refuse(QStringLiteral("a senha não pode fazer parte do endereço (informe-a em PASSWORD, num arquivo ou "
                              "no ambiente)."));
    // A NUL ends the name for the server: "ad%00min" would log in as "ad".
    if (url.userName().contains(QChar(0)) || url.host().contains(QChar(0)))
        refuse(QStringLiteral("o usuário ou o servidor contém um caractere nulo (%00)."));
    if (!url.userName().isEmpty() && !allowUser)
        refuse(QStringLiteral("o usuário não faz parte do endereço (informe-o em USER NAME)."));
    if (url.host().isEmpty())
        refuse(QStringLiteral("falta o nome do servidor."));
    if (url.hasQuery() || url.hasFragment())
        refuse(QStringLiteral("o endereço não aceita opções."));
    // One letter or underscore and up to 62 more characters make 63, PostgreSQL's usual limit for
    // a name. The path /planta gives planta; / and /a/b are refused.
    static const QRegularExpression databaseName(QStringLiteral("^/([A-Za-z_][A-Za-z0-9_]{0,62})$"));
    const QRegularExpressionMatch database = databaseName.match(url.path());
    if (!database.hasMatch())
        refuse(QStringLiteral("falta o nome do banco, ou ele não é um nome simples (letras, dígitos e \"_\")."));
    // A URL without a port gives 5432; an explicit port 0 reaches the range check and is refused.
    const int port = url.port(defaultPort);
    if (port < 1 || port > 65535)
        refuse(QStringLiteral("porta fora do intervalo de 1 a 65535."));

    ServerAddress address;
    address.host = url.host();
    address.port = port;
    address.database = database.captured(1);
    address.user = url.userName();
    return address;
}

QString ServerAddress::displayName() const
{
    return QStringLiteral("%1:%2/%3").arg(host).arg(port).arg(database);
}
