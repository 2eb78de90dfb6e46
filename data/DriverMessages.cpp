/*
 * Filters Qt's message stream while at least one Holder lives. The first Holder installs handle,
 * which asks isDriverMessage about each message, passes other messages on untouched and sends the
 * drivers' messages on only when the channel is enabled for debug. The handler in force before is
 * kept in a variable shared with the holder count.
 */
#include "data/DriverMessages.h"

Q_LOGGING_CATEGORY(r13SqlDriver, "r13.sql.driver", QtInfoMsg)

namespace {

int holders = 0;
QtMessageHandler previous = nullptr;

void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (!DriverMessages::isDriverMessage(context, message)) {
        if (previous)
            previous(type, context, message);
        else
            qt_message_output(type, context, message); // not reached: Qt always has a handler
        return;
    }
    // The category is off for debug by default, so driver messages end here unless someone enables
    // it.
    if (!r13SqlDriver().isDebugEnabled() || !previous)
        return;
    // The context is rebuilt with the channel's name, keeping the place in the source, so the log
    // shows the message under that category.
    const QMessageLogContext kept(context.file, context.line, context.function, r13SqlDriver().categoryName());
    previous(QtDebugMsg, kept, message);
}

} // namespace

namespace DriverMessages {

Holder::Holder()
{
    if (holders++ == 0)
        previous = qInstallMessageHandler(handle);
}

Holder::~Holder()
{
    if (--holders > 0)
        return;
    // A handler installed after this one stays; it chains to this one no more than Qt lets it.
    const QtMessageHandler current = qInstallMessageHandler(previous);
    // Installing is the only way to learn the current handler. If another one was installed
    // meanwhile, it goes straight back.
    if (current != handle)
        qInstallMessageHandler(current);
    previous = nullptr;
}

bool isDriverMessage(const QMessageLogContext &context, const QString &message)
{
    // Comparing six characters also accepts subcategories that begin with qt.sql.
    if (context.category && qstrncmp(context.category, "qt.sql", 6) == 0)
        return true;
    if (context.category && qstrcmp(context.category, r13SqlDriver().categoryName()) == 0)
        return true;
    static const char *const prefixes[] = {"QSql",
                                           "QPSQL",
                                           "QOCI",
                                           "QSQLITE",
                                           "NOTICE:",
                                           "WARNING:",
                                           "Warning from PostgreSQL",
                                           "Unable to free statement",
                                           "Unable to fetch row"};
    for (const char *prefix : prefixes) {
        if (message.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

void keep(const char *message)
{
    // The text goes in as an argument, so a percent sign in it is printed and not read as a
    // format.
    qCDebug(r13SqlDriver, "%s", message);
}

} // namespace DriverMessages
