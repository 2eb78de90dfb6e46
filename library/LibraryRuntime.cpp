#include "library/LibraryRuntime.h"

#include "data/ConnectionText.h"
#include "data/DatabaseConnection.h"
#include "compat/QtCompat.h"
#include "data/R13Error.h"
#include "data/U_Global_Library.h"
#include "format/FormatSettings.h"
#include "library/ShowReportForm.h"
#include "lookup/SharedLookups.h"
#include "plantdb/EmbeddedPlant.h"
#include "reports/U_RMapeamentoDesossaV6.h"
#include "reports/U_RMapeamentoDesossaV7.h"
#include "traceability/UMapeamentoDadosParaJSON.h"

#include "platform/ModuleFile.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <QWidget>

#include <cmath>

namespace {

// The host may be a program without Qt; our own application object then needs arguments that
// live as long as it does.
int applicationArgc = 1;
char applicationName[] = "r13";
char *applicationArgv[] = {applicationName, nullptr};

// Qt's own texts (file and print dialogs, their questions, the standard buttons) in the process's
// language, from the translations of the Qt installation; installed at the library's start.
QPointer<QTranslator> qtTranslator;

// A host that translated Qt's texts itself keeps its translation.
bool qtTextsTranslated()
{
    return QCoreApplication::translate("QFileDialog", "Look in:") != QLatin1String("Look in:");
}

void installQtTranslation()
{
    if (qtTranslator || qtTextsTranslated())
        return;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"), QtCompat::translationsPath()) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return;
    }
    qtTranslator = translator;
}

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// Widgets can only be destroyed while a graphical application object exists; at process exit the
// host's may already be gone, and the windows go with the process.
bool canDestroyWidgets()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

// Qt's SQL library registers a clean-up of its driver list with the application the first time the
// list is read (QSqlDatabase::drivers(), addDatabase), to run when the application is destroyed.
// The host's application outlives this module: were Qt's SQL library unloaded with the module, the
// host would call into unmapped code at its exit. So it stays loaded until the process ends.
void keepQtSqlUntilExit()
{
    QStringList (*const drivers)() = &QSqlDatabase::drivers;
    keepModuleUntilExit(reinterpret_cast<const void *>(drivers));
}

} // namespace

LibraryRuntime &LibraryRuntime::instance()
{
    static LibraryRuntime runtime;
    return runtime;
}

ExportTarget &exportTarget()
{
    return LibraryRuntime::instance();
}

bool LibraryRuntime::isUserMessage(const std::exception &error) const
{
    return dynamic_cast<const R13Error *>(&error) != nullptr;
}

void LibraryRuntime::start()
{
    CriarMapeamentosDadosParaJSON();
    EmbeddedPlant::registerObjects();

    if (!QCoreApplication::instance()) {
        // Without a display Qt's default platform cannot start; a host without Qt and without a
        // display still gets a working library.
        if (!hasDisplay())
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_ownApplication = std::make_unique<QApplication>(applicationArgc, applicationArgv);
    } else if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        m_startError = QStringLiteral("A aplicação hospedeira não é uma aplicação gráfica Qt "
                                      "(QApplication): as janelas da biblioteca não podem ser abertas.");
    }

    if (!m_ownApplication)
        keepQtSqlUntilExit();
    installQtTranslation();
    m_dataModule = new TGlobal_Library(QCoreApplication::instance());
    Global_Library = m_dataModule;

    // The shared lookup windows run their queries on the data module's connection; they are windows,
    // so only a graphical application gets them (without one no report window opens either).
    if (m_startError.isEmpty())
        createSharedLookups();

    FormatSettings::instance().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    m_state = State::Loaded;
}

void LibraryRuntime::destroySharedObjects()
{
    if (canDestroyWidgets())
        destroySharedLookups();
    Global_Library = nullptr;
    delete m_dataModule.data(); // closes the main connection
}

void LibraryRuntime::unload()
{
    // The modeless report windows go first: their statements name the data module's connection.
    if (canDestroyWidgets()) {
        for (const QPointer<QWidget> &window : std::as_const(m_windows))
            delete window.data();
    }
    m_windows.clear();
    destroySharedObjects();
    delete qtTranslator.data(); // removes itself from the application
    m_ownApplication.reset();
    LiberarMapeamentosDadosParaJSON();
}

void LibraryRuntime::requireNotFinished() const
{
    DatabaseConnection::requireNoStatementPaused();
    if (m_state == State::Finished)
        throw R13Error(QStringLiteral("A biblioteca já foi finalizada (LibExit): nenhuma função pode ser "
                                      "chamada depois dela."));
}

void LibraryRuntime::requireConnected() const
{
    requireNotFinished();
    if (m_state != State::Connected)
        throw R13Error(QStringLiteral("A conexão com o banco de dados não foi aberta: chame DBSyncXE antes "
                                      "desta função."));
}

void LibraryRuntime::DBSyncXE(const char *connectionText)
{
    requireNotFinished();
    if (!connectionText)
        throw R13Error(QStringLiteral("Texto de conexão não informado."));
    if (!m_dataModule)
        throw R13Error(QStringLiteral("O módulo de dados da biblioteca não foi criado."));

    const ConnectionText text(QString::fromLocal8Bit(connectionText));
    DatabaseConnection &connection = *m_dataModule->DBXConnection;
    m_state = State::Loaded; // the first parameter change closes an open connection
    connection.setParam(DatabaseConnection::Database, text.serverName());
    connection.setParam(DatabaseConnection::User_Name, text.userName());
    connection.setParam(DatabaseConnection::Password, text.password());
    const QString company = text.defaultCompany();
    if (company.isEmpty())
        connection.removeParam(DatabaseConnection::DefaultCompany);
    else
        connection.setParam(DatabaseConnection::DefaultCompany, company);
    try {
        connection.open();
    } catch (...) {
        connection.removeParam(DatabaseConnection::Password);
        throw;
    }
    m_state = State::Connected;
}

void LibraryRuntime::SetEmpresa(double codigoEmpresa)
{
    requireConnected();
    if (!std::isfinite(codigoEmpresa))
        throw R13Error(QStringLiteral("Código de empresa inválido: %1. Informe o código da empresa, um número.")
                           .arg(codigoEmpresa));
    m_dataModule->SetEmpresa(codigoEmpresa);
}

void LibraryRuntime::showReport(int variant, bool modal)
{
    requireConnected();
    if (!m_startError.isEmpty())
        throw R13Error(m_startError);
    m_dataModule->restoreLostSession(); // the window's start reads the session's company
    // The library owns every report window until unload; a modal showing destroys its window when
    // it ends (also when the server-clock check refused it), a modeless one stays until unload.
    R13FilterForm *window =
        variant == 6 ? static_cast<R13FilterForm *>(new TF_RMapeamentoDesossaV6) : new TF_RMapeamentoDesossaV7;
    adoptWindow(window);
    ShowReportForm(window, modal);
}

void LibraryRuntime::LibExit()
{
    requireNotFinished();
    destroySharedObjects();
    m_state = State::Finished;
}

void LibraryRuntime::adoptWindow(QWidget *window)
{
    // Windows of modal showings are gone by now; their emptied guards are dropped so that a day of
    // runs does not grow the list.
    m_windows.removeAll(QPointer<QWidget>());
    m_windows.append(window);
}
