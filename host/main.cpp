// Reference host: loads the R13 library by path and calls its exports in the documented order,
// as the plant's enterprise application does.

#include "host/HostOptions.h"
#include "library/r13_exports.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QMessageBox>

#include <cstdio>

namespace {

// A platform chosen through QT_QPA_PLATFORM counts as a display, so main does not overwrite it.
bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// Asks for the platform Qt really started with, so it is meaningful only once the QApplication
// exists.
bool isBatch()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

void say(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    // Piped output is buffered; flushing shows the line before the next call, which may last as
    // long as a report window is open.
    std::fflush(stdout);
}

void showError(const QString &text)
{
    std::fprintf(stderr, "r13host: %s\n", text.toLocal8Bit().constData());
    // Without a screen nobody could close the box, and the host would hang.
    if (!isBatch())
        QMessageBox::critical(nullptr, QStringLiteral("R13"), text);
}

// The function pointers may be called only between a successful load() and unload().
class Library
{
public:
    explicit Library(const QString &path) : m_library(path) {}

    bool load(QString *error)
    {
        if (!m_library.load()) {
            *error = QStringLiteral("Não foi possível carregar a biblioteca: %1").arg(m_library.errorString());
            return false;
        }
        dbSync = reinterpret_cast<R13_DBSyncXE>(m_library.resolve("DBSyncXE"));
        setEmpresa = reinterpret_cast<R13_SetEmpresa>(m_library.resolve("SetEmpresa"));
        reportV6 = reinterpret_cast<R13_ExReport>(m_library.resolve("Ex_F_RMapeamentoDesossaV6"));
        reportV7 = reinterpret_cast<R13_ExReport>(m_library.resolve("Ex_F_RMapeamentoDesossaV7"));
        libExit = reinterpret_cast<R13_LibExit>(m_library.resolve("LibExit"));
        lastError = reinterpret_cast<R13_LastError>(m_library.resolve("R13LastError"));
        // One missing export refuses the library as a whole, so runHost can call each pointer
        // without testing it.
        if (!dbSync || !setEmpresa || !reportV6 || !reportV7 || !libExit || !lastError) {
            *error = QStringLiteral("A biblioteca %1 não exporta as funções esperadas.").arg(m_library.fileName());
            return false;
        }
        return true;
    }

    // The message of the export just called, or an empty text when it succeeded.
    QString failure() const { return QString::fromUtf8(lastError()); }

    void unload() { m_library.unload(); }

    R13_DBSyncXE dbSync = nullptr;
    R13_SetEmpresa setEmpresa = nullptr;
    R13_ExReport reportV6 = nullptr;
    R13_ExReport reportV7 = nullptr;
    R13_LibExit libExit = nullptr;
    R13_LastError lastError = nullptr;

private:
    QLibrary m_library;
};

// Runs the calls in order; returns the process exit code.
int runHost(Library &library, const HostOptions &options)
{
    QString error;
    if (!library.load(&error)) {
        showError(error);
        // Exit code 2 means that no export was called, as with main's own refusals; a failed
        // export gives 1.
        return 2;
    }

    // Must be asked straight after the call it names, since the library reports only on the latest
    // export.
    auto failed = [&library](const char *call) {
        const QString message = library.failure();
        if (message.isEmpty())
            return false;
        showError(QStringLiteral("%1: %2").arg(QLatin1String(call), message));
        return true;
    };

    int exitCode = 0;
    // Kept in a variable so that the bytes outlive the call. The library decodes them with the
    // matching fromLocal8Bit.
    const QByteArray connectionText = options.connectionText.toLocal8Bit();
    library.dbSync(nullptr, nullptr, connectionText.constData());
    if (failed("DBSyncXE")) {
        exitCode = 1;
    } else {
        say(QStringLiteral("Conectado."));
        // The company is set between connecting and reporting: the library refuses it without a
        // connection, and the report window reads the session's company when it starts.
        if (options.setCompany) {
            library.setEmpresa(*options.setCompany);
            if (failed("SetEmpresa"))
                exitCode = 1;
            else
                say(QStringLiteral("Empresa %1 em vigor.").arg(*options.setCompany));
        }
        if (exitCode == 0 && !options.connectOnly) {
            R13_ExReport report = options.variant == 6 ? library.reportV6 : library.reportV7;
            // With 1 the call returns after the window has closed; with 0 it returns while the
            // window is open, which is why the event loop is run below.
            report(nullptr, options.modal ? 1 : 0);
            if (failed(options.variant == 6 ? "Ex_F_RMapeamentoDesossaV6" : "Ex_F_RMapeamentoDesossaV7"))
                exitCode = 1;
            else if (!options.modal)
                QApplication::exec(); // the report window lives until the user closes it
        }
    }

    // Called after a failed connection or report too. failed() stands first in the condition below
    // so that its message is shown even when the exit code is already 1.
    library.libExit();
    if (failed("LibExit") && exitCode == 0)
        exitCode = 1;
    // Done while main's QApplication still exists, because the library can destroy its remaining
    // windows only then.
    library.unload();
    if (exitCode == 0)
        say(QStringLiteral("Encerrado sem erros."));
    return exitCode;
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to precede the QApplication, whose constructor picks the platform.
    if (!hasDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created before the library is loaded, so the library finds an application and does not make
    // its own.
    QApplication app(argc, argv);

    // Relative to the executable, not the working directory: a host in /x/bin looks for
    // /x/bin/../lib/libr13.so.
    const QString defaultLibrary =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../lib/libr13.so"));
    QString error;
    const std::optional<HostOptions> options = parseHostOptions(app.arguments().mid(1), defaultLibrary, &error);
    if (!options) {
        std::fprintf(stderr, "r13host: %s\n%s", error.toLocal8Bit().constData(), hostUsage().toLocal8Bit().constData());
        return 2;
    }
    if (options->help) {
        std::fputs(hostUsage().toLocal8Bit().constData(), stdout);
        return 0;
    }
    // Off screen nobody could see the report window nor close it, and the host would wait for ever.
    if (isBatch() && !options->connectOnly) {
        showError(QStringLiteral("Sem tela disponível: a janela do relatório não pode ser aberta. Use "
                                 "--connect-only para só testar a conexão, ou gere o relatório em PDF com "
                                 "\"r13 render\"."));
        return 2;
    }

    Library library(options->libraryPath);
    return runHost(library, *options);
}
