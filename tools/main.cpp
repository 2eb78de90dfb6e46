#include "tools/PlantDbCommand.h"
#include "tools/RenderCommand.h"
#include "tools/SqlCommand.h"
#include "tools/ToolOutput.h"

#include <QGuiApplication>

#include <exception>
#include <memory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// A month's report allocates and frees page-sized buffers by the thousand. Left to its defaults,
// glibc hands the larger ones back to the system (mmap, heap trimming) and takes them again for the
// next page; keeping them in the heap saves that work. Process-wide, so set here and never in the
// library, whose host owns its allocator settings.
void keepFreedMemoryForReuse()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}

} // namespace

// r13 SUBCOMMAND ...: the plant database, headless rendering and the statements of a run.
int main(int argc, char *argv[])
{
    keepFreedMemoryForReuse();
    // Rendering lays text out with real fonts, so it needs a GUI application; it never shows a window.
    const bool render = argc > 1 && qstrcmp(argv[1], "render") == 0;
    if (render && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app =
        render ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    const QStringList arguments = app->arguments().mid(1);
    const QString command = arguments.value(0);
    try {
        if (command == QLatin1String("plantdb"))
            return runPlantDbCommand(arguments.mid(1));
        if (render)
            return runRenderCommand(arguments.mid(1));
        if (command == QLatin1String("sql"))
            return runSqlCommand(arguments.mid(1));
    } catch (const std::exception &error) {
        printError(QString::fromUtf8(error.what()));
        return 1;
    }
    printError(QStringLiteral("Uso: r13 plantdb create ARQUIVO [opções] | r13 render --db ARQUIVO [opções] | "
                              "r13 sql [--dialect oracle|postgresql|sqlite] [opções]"));
    return 2;
}
