#include "tools/PlantDbCommand.h"
#include "tools/ToolOutput.h"

#include <QCoreApplication>

#include <exception>

// r13 SUBCOMMAND ...: the plant database and, later, headless rendering.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const QString command = arguments.value(0);
    try {
        if (command == QLatin1String("plantdb"))
            return runPlantDbCommand(arguments.mid(1));
    } catch (const std::exception &error) {
        printError(QString::fromUtf8(error.what()));
        return 1;
    }
    printError(QStringLiteral("Uso: r13 plantdb create ARQUIVO [opções]"));
    return 2;
}
