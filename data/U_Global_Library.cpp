/*
 * Sets up the library's two database connections and appends messages to daily log files. After
 * DBXConnection connects, its session gets the role, the NLS parameters and the company, in that
 * order. SQLconectionThreads takes its parameters from DBXConnection just before it connects.
 * m_empresaEmVigor holds the company last set successfully, written by SetEmpresa() and by the
 * connect step, so that a reopened session can return to it.
 */
#include "data/U_Global_Library.h"

#include "data/DatabaseConnection.h"
#include "data/LibraryConfig.h"
#include "data/R13Error.h"
#include "data/SqlDialect.h"
#include "data/SqlStatement.h"
#include "format/FormatSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

// The constructor does not assign this pointer; until it is set, mainConnection() throws.
TGlobal_Library *Global_Library = nullptr;

// A non-empty refused text is added to the error message, so the user sees what could not be done.
DatabaseConnection &mainConnection(const QString &refused)
{
    if (!Global_Library || !Global_Library->DBXConnection)
        throw R13Error(refused.isEmpty()
                           ? QStringLiteral("O módulo de dados da biblioteca não foi criado.")
                           : QStringLiteral("O módulo de dados da biblioteca não foi criado: %1.").arg(refused));
    return *Global_Library->DBXConnection;
}

TGlobal_Library::TGlobal_Library(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Global_Library"));
    DBXConnection = new DatabaseConnection(QStringLiteral("DBXConnection"), this);
    SQLconectionThreads = new DatabaseConnection(QStringLiteral("SQLconectionThreads"), this);
    // The hooks are installed in the constructor, before it returns an object whose connections
    // could be opened.
    DBXConnection->setAfterConnect([this] { DBXConnectionAfterConnect(); });
    SQLconectionThreads->setBeforeConnect([this] { SQLconectionThreadsBeforeConnect(); });
    FormCreate();
}

TGlobal_Library::~TGlobal_Library()
{
    SQLconectionThreads->close();
    DBXConnection->close();
}

void TGlobal_Library::FormCreate()
{
    SQLconectionThreads->close();
}

void TGlobal_Library::DBXConnectionAfterConnect()
{
    const SqlDialect &dialect = DBXConnection->dialect();
    SqlStatement query(*DBXConnection);

    // A dialect without a role statement returns no value, and the step is skipped.
    if (const std::optional<QString> setRole = dialect.setRoleStatement(roleName(), LibraryConfig::rolePassword())) {
        query.setSql(*setRole);
        try {
            query.exec();
        } catch (const DatabaseError &error) {
            // Throwing here ends the setup, so neither the NLS parameters nor the company are set
            // on this session.
            throw R13Error(QStringLiteral("O usuário %1 não pôde habilitar o papel NORTA_USER do banco de dados; "
                                          "peça ao administrador do banco que o conceda. (%2)")
                               .arg(DBXConnection->param(DatabaseConnection::User_Name), error.message()));
        }
    }

    query.setSql(dialect.setNlsParametersStatement());
    query.exec();

    // A new session starts in the company of the connection text; a lost one opened again keeps
    // the company it had.
    const double empresa =
        DBXConnection->isReopening()
            ? m_empresaEmVigor
            : FormatSettings::instance().strToFloatDef(DBXConnection->param(DatabaseConnection::DefaultCompany), 0.0);
    // If the connection text named company 1 and SetEmpresa(3) was called since, a reopened
    // session gets 3 and a new one gets 1. Text that is not a number gives 0.
    query.setSql(dialect.setEmpresaStatement());
    query.setParam(QStringLiteral("empresa"), empresa);
    query.exec();
    // Stored only after exec() has succeeded, so a failure leaves the previous company remembered.
    m_empresaEmVigor = empresa;
}

void TGlobal_Library::restoreLostSession()
{
    DBXConnection->reopenIfLost();
}

void TGlobal_Library::SQLconectionThreadsBeforeConnect()
{
    // Copied at each connect, so changes to the main connection's parameters are picked up.
    // EnableBCD is set afterwards, since the copy could otherwise replace it.
    SQLconectionThreads->copyParamsFrom(*DBXConnection);
    SQLconectionThreads->setParam(QStringLiteral("EnableBCD"), QStringLiteral("False"));
}

void TGlobal_Library::SetEmpresa(double codigo_empresa)
{
    // The session is checked before the statement is built and run on it; the new company is
    // remembered only once the database has accepted it.
    restoreLostSession();
    SqlStatement query(*DBXConnection);
    query.setSql(DBXConnection->dialect().setEmpresaStatement());
    query.setParam(QStringLiteral("empresa"), codigo_empresa);
    query.exec();
    m_empresaEmVigor = codigo_empresa;
}

QString TGlobal_Library::logFolder() const
{
    const QString base = m_logBaseFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_logBaseFolder;
    return QDir(base).filePath(QStringLiteral("LogPDV"));
}

void TGlobal_Library::SaveLog(const QString &msg, const QString &Nome)
{
    // The prefix names a file inside the log folder, never another place.
    if (Nome.contains(QLatin1Char('/')) || Nome.contains(QLatin1Char('\\')) || Nome == QLatin1String(".."))
        throw R13Error(QStringLiteral("Nome de arquivo de log inválido: %1").arg(Nome));

    // One reading of the clock serves both the file name and the line's time stamp, so they cannot
    // fall on different days around midnight. m_clock, when set, replaces the system clock.
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
    const QString folder = logFolder();
    // A folder that cannot be created drops the message silently, whereas a failed write below
    // throws.
    if (!QDir().mkpath(folder))
        return;
    const QString prefix = Nome.isEmpty() ? QStringLiteral("Notificacoes_") : Nome;
    const QString path =
        QDir(folder).filePath(prefix + now.toString(QStringLiteral("yyMMdd")) + QStringLiteral(".txt"));

    QString entry;
    // The match is case-sensitive and finds the word anywhere in the message. INICIO is tested
    // first, so a message with both words gets one line break; FIM adds a blank line to separate
    // blocks. Neither kind gets a time stamp.
    if (msg.contains(QLatin1String("INICIO")))
        entry = msg + QStringLiteral("\r\n");
    else if (msg.contains(QLatin1String("FIM")))
        entry = msg + QStringLiteral("\r\n\r\n");
    else
        entry = FormatSettings::instance().dateTimeStamp(now) + QStringLiteral(" - ") + msg + QStringLiteral("\r\n");

    QFile file(path);
    // Converted before writing, because write() counts bytes and a character may take more than
    // one in the local encoding.
    const QByteArray bytes = entry.toLocal8Bit();
    // flush() belongs to the check: the data may still be buffered after write(), and an error
    // would otherwise show only at close().
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() || !file.flush())
        throw R13Error(QStringLiteral("Erro de entrada/saída no arquivo de log %1: %2").arg(path, file.errorString()));
    file.close();
}
