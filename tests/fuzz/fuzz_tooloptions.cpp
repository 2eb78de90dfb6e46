// The tool's options: any arguments are read or refused with a usage message, never a crash.
// The arguments name a plant file that does not exist and an output in a folder of the harness's
// own (options that name files are dropped), so only the reading of options runs, and nothing but
// help can succeed.
#include "tests/fuzz/FuzzSupport.h"

#include "tools/PlantDbCommand.h"
#include "tools/RenderCommand.h"

#include <QCoreApplication>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "r13";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    (void)app;
    static QTemporaryDir dir;
    if (size < 1)
        return 0;
    // Options that name files or servers are the harness's own.
    static const QStringList own{QStringLiteral("--pdf"),        QStringLiteral("--csv"),
                                 QStringLiteral("--legend-csv"), QStringLiteral("--db"),
                                 QStringLiteral("--server"),     QStringLiteral("--password-file")};
    QStringList arguments;
    for (const QString &argument : FuzzSupport::text(data + 1, size - 1).split(u'\n')) {
        if (!own.contains(argument.section(u'=', 0, 0)))
            arguments.append(argument);
    }
    // Help, in any of the forms the options reader takes ("-h", "--h", "-?", "--help-all", ...).
    bool help = false;
    for (const QString &argument : std::as_const(arguments))
        help = help || (argument.startsWith(u'-') && (argument.contains(u'h') || argument.contains(u'?')));
    int code;
    if (data[0] & 1) {
        code = runRenderCommand(QStringList{QStringLiteral("--db"), dir.filePath(QStringLiteral("none.db")),
                                            QStringLiteral("--pdf"), dir.filePath(QStringLiteral("r13.pdf"))} +
                                arguments);
    } else {
        code = runPlantDbCommand(QStringList{QStringLiteral("check"), dir.filePath(QStringLiteral("none.db"))} +
                                 arguments);
    }
    FUZZ_CHECK(code != 0 || help, arguments.join(QStringLiteral(" | ")));
    return 0;
}
