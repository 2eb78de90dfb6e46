#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>

class DatabaseConnection;

// The library's global data module (component name Global_Library): it owns the main connection
// every query of the library runs on, runs the after-connect steps (role, language settings,
// company of "DEFAULT COMPANY"), sets the company of the session and appends to the daily log.
class TGlobal_Library : public QObject
{
    Q_OBJECT

public:
    explicit TGlobal_Library(QObject *parent = nullptr);
    ~TGlobal_Library() override;

    // The main connection (objectName "DBXConnection") and the second one, which stays closed;
    // both owned by the module.
    DatabaseConnection *DBXConnection = nullptr;
    DatabaseConnection *SQLconectionThreads = nullptr;

    // Puts the company in force for the database session of DBXConnection (opening the session
    // again first when the server lost it).
    void SetEmpresa(double codigo_empresa);

    // The start of a user's action on the main connection: a session the server lost is opened
    // again as it was (role, language settings, the company in force, also one SetEmpresa chose).
    // Throws the clear message of a server that still cannot be reached.
    void restoreLostSession();

    // Appends an entry to the daily log "LogPDV/<Nome or Notificacoes_>yymmdd.txt" beside the host's
    // executable: a message containing "INICIO" alone, one containing "FIM" followed by an empty
    // line, anything else after "dd/mm/yyyy hh:mm:ss - ". A folder that cannot be created is skipped
    // silently; any other input/output error throws R13Error.
    void SaveLog(const QString &msg, const QString &Nome);

    // The clock SaveLog reads (local date and time); the system clock by default.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // The folder that holds "LogPDV"; the host executable's folder by default.
    void setLogBaseFolder(const QString &folder) { m_logBaseFolder = folder; }
    QString logFolder() const;

    // After-connect steps of DBXConnection; throws on the first failing step.
    void DBXConnectionAfterConnect();
    // The password-protected database role the first after-connect step enables.
    static QString roleName() { return QStringLiteral("NORTA_USER"); }
    // Before SQLconectionThreads opens: it takes every parameter of DBXConnection.
    void SQLconectionThreadsBeforeConnect();

private:
    void FormCreate();

    double m_empresaEmVigor = 0; // the company in force in the session of DBXConnection
    std::function<QDateTime()> m_clock;
    QString m_logBaseFolder;
};

// The library-wide reference to the data module: set by library start, cleared by LibExit. Every
// database helper routine runs on its DBXConnection.
extern TGlobal_Library *Global_Library;

// The main connection, Global_Library's DBXConnection. Throws R13Error "O módulo de dados da
// biblioteca não foi criado." while there is no data module; a caller that names what cannot
// happen without it gets ": " and that text before the full stop.
DatabaseConnection &mainConnection(const QString &refused = QString());
