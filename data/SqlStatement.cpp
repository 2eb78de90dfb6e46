/*
 * Runs SQL text with named parameters and puts the rows into a MemoryTable, either all at once or
 * batch by batch. setSql() scans the text and builds two lists: one entry per distinct parameter
 * name, and for each mark the index of its entry. preparedText() scans the same text again and
 * pairs marks with that second list by position, so both must use the same scanner and the same
 * lines. open() and RowFetch try the server's own client first and fall back to QSqlQuery, while
 * exec() uses QSqlQuery directly. Errors of a QSqlQuery go through fail(), which turns them into
 * exceptions.
 */
#include "data/SqlStatement.h"

#include "data/DatabaseConnection.h"
#include "data/MemoryTable.h"
#include "data/MemoryTable_p.h"
#include "data/R13Error.h"
#include "data/RowReader_p.h"
#include "data/ServerQuery_p.h"
#include "data/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// A parameter mark found in the text: where it starts, how long it is, its name.
struct Mark
{
    int position;
    int length;
    QString name;
};

// The ":name" marks outside string literals, quoted identifiers and comments.
QVector<Mark> findMarks(const QString &text)
{
    // One pass over the text, where each branch leaves i on the last character it consumed and the
    // loop's ++i steps past it. For "a = :id" the result is one mark with position 4, length 3 and
    // name "id".
    QVector<Mark> marks;
    const int size = int(text.size());
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = text.indexOf(c, i + 1); // a doubled quote ends and reopens: same effect
            // A literal that is never closed swallows the rest of the text: i becomes size and the
            // loop ends.
            i = end < 0 ? size : end;
        } else if (c == QLatin1Char('-') && i + 1 < size && text.at(i + 1) == QLatin1Char('-')) {
            const int end = text.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? size : end;
        } else if (c == QLatin1Char('/') && i + 1 < size && text.at(i + 1) == QLatin1Char('*')) {
            const int end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? size : end + 1;
        } else if (c == QLatin1Char(':') && i + 1 < size && isNameChar(text.at(i + 1)) &&
                   (i == 0 || text.at(i - 1) != QLatin1Char(':'))) {
            // A double colon, as in x::date, gives no mark: the first colon is not followed by a
            // name character and the second is preceded by a colon.
            int end = i + 1;
            while (end < size && isNameChar(text.at(end)))
                ++end;
            marks.append({i, end - i, text.mid(i + 1, end - i - 1)});
            i = end - 1;
        }
    }
    return marks;
}

} // namespace

SqlStatement::SqlStatement(DatabaseConnection &connection) : m_connection(connection)
{}

SqlStatement::~SqlStatement() = default;

void SqlStatement::setSql(const QStringList &lines)
{
    m_lines = lines;
    // The old entries are copied before the list is emptied, because values are carried over from
    // them by name.
    QVector<Param> previous = m_params;
    m_params.clear();
    m_occurrences.clear();
    const QVector<Mark> marks = findMarks(text());
    for (const Mark &mark : marks) {
        // A name seen before reuses its entry: ":a + :b + :A" gives the parameters a and b and the
        // occurrences 0, 1, 0.
        int index = indexOf(mark.name);
        if (index < 0) {
            Param param{mark.name, TaggedValue(), false};
            for (const Param &old : previous) {
                // The value and its assigned flag survive, but the spelling is taken from the new
                // text.
                if (old.name.compare(mark.name, Qt::CaseInsensitive) == 0)
                    param = Param{mark.name, old.value, old.assigned};
            }
            m_params.append(param);
            index = int(m_params.size()) - 1;
        }
        m_occurrences.append(index);
    }
}

void SqlStatement::addLine(const QString &line)
{
    // The whole text is parsed again, since a literal or block comment opened on an earlier line
    // can reach into the new one.
    setSql(m_lines + QStringList{line});
}

QString SqlStatement::text() const
{
    return m_lines.join(QLatin1Char('\n'));
}

QStringList SqlStatement::paramNames() const
{
    QStringList names;
    for (const Param &param : m_params)
        names << param.name;
    return names;
}

int SqlStatement::indexOf(const QString &name) const
{
    for (int i = 0; i < m_params.size(); ++i) {
        if (m_params.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool SqlStatement::hasParam(const QString &name) const
{
    return indexOf(name) >= 0;
}

void SqlStatement::setParam(const QString &name, const TaggedValue &value)
{
    const int index = indexOf(name);
    if (index < 0)
        throw R13Error(QStringLiteral("Parâmetro '%1' não encontrado.").arg(name));
    m_params[index].value = value;
    // The flag is separate from the value, so a parameter set to Null or Empty still counts as
    // assigned in requireValues().
    m_params[index].assigned = true;
}

TaggedValue SqlStatement::param(const QString &name) const
{
    const int index = indexOf(name);
    if (index < 0)
        throw R13Error(QStringLiteral("Parâmetro '%1' não encontrado.").arg(name));
    return m_params.at(index).value;
}

bool SqlStatement::isBound(const QString &name) const
{
    const int index = indexOf(name);
    return index >= 0 && m_params.at(index).assigned;
}

QString SqlStatement::preparedText(const std::function<QString(int index)> &placeholderOf) const
{
    const SqlDialect &dialect = m_connection.dialect();
    const QString original = text();
    QString prepared = original;
    const QVector<Mark> marks = findMarks(original);
    // Marks are replaced from last to first: a placeholder may differ in length from its mark, and
    // this way the positions still to be used stay valid.
    for (int i = int(marks.size()) - 1; i >= 0; --i) {
        const int index = m_occurrences.at(i);
        prepared.replace(marks.at(i).position, marks.at(i).length,
                         dialect.typedPlaceholder(placeholderOf(index), m_params.at(index).value));
    }
    return prepared;
}

void SqlStatement::requireValues() const
{
    for (const Param &param : m_params) {
        if (!param.assigned)
            throw R13Error(QStringLiteral("Parâmetro '%1' sem valor.").arg(param.name));
    }
}

void SqlStatement::execute(QSqlQuery &query) const
{
    const SqlDialect &dialect = m_connection.dialect();
    // Rows are read once, front to back, so the driver need not keep those already passed; this
    // has to be set before the query runs.
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!query.prepare(preparedText([&](int index) { return dialect.placeholder(m_params.at(index).name, index); })))
        fail(query.lastError());
    // Checked after prepare(), so an error reported there comes before a missing value.
    // startOnServer() makes this check before it sends anything.
    requireValues();
    // Binds once per distinct name, with the same placeholder call that produced the prepared
    // text, so the two agree.
    for (int i = 0; i < m_params.size(); ++i)
        query.bindValue(dialect.placeholder(m_params.at(i).name, i), dialect.bindValue(m_params.at(i).value));
    if (!query.exec())
        fail(query.lastError());
}

std::unique_ptr<ServerQuery> SqlStatement::startOnServer() const
{
    // An empty placeholder for index 0 means the connection has no server client of its own; this
    // is asked even when the statement has no parameters.
    if (m_connection.serverQueryPlaceholder(0).isEmpty())
        return nullptr;
    requireValues();
    // One value per distinct name, in m_params order, which is the order of the indexes given to
    // the placeholders.
    QVector<QVariant> values;
    for (const Param &param : m_params)
        values << m_connection.dialect().bindValue(param.value);
    return m_connection.startServerQuery(
        preparedText([this](int index) { return m_connection.serverQueryPlaceholder(index); }), values);
}

void SqlStatement::fail(const QSqlError &error) const
{
    // An interruption reaches this point as a query error too, so the connection is asked about it
    // before the error is read as a database failure.
    if (m_connection.takeInterruption())
        throw StatementInterrupted();
    const QString message = m_connection.dialect().errorMessage(error);
    if (message.trimmed().isEmpty()) // never an empty message box
        throw DatabaseError(QStringLiteral("O banco de dados recusou a consulta sem informar o motivo. Tente de novo; "
                                           "se o erro continuar, chame o suporte."));
    throw DatabaseError(message);
}

int SqlStatement::exec()
{
    QSqlQuery query(m_connection.sqlDatabase());
    execute(query);
    return query.isSelect() ? -1 : query.numRowsAffected();
}

void SqlStatement::open(MemoryTable &table)
{
    // Closed before the statement runs, so the table has already been closed if the run throws.
    table.close();
    if (const std::unique_ptr<ServerQuery> server = startOnServer()) {
        MemoryTableLoader loader(table, server->record(), m_connection.dialect());
        while (server->next())
            server->addRow(loader);
        loader.finish();
        return;
    }
    QSqlQuery query(m_connection.sqlDatabase());
    execute(query);
    const QSqlRecord record = query.record();
    MemoryTableLoader loader(table, record, m_connection.dialect());
    if (const std::optional<QSqlError> error = m_connection.rowReader().readRows(query, loader))
        fail(*error);
    // Reading can stop on an error as well as at the last row, so the query is checked before the
    // load is finished.
    if (query.lastError().isValid())
        fail(query.lastError());
    loader.finish();
}

RowFetch::RowFetch(SqlStatement &statement, MemoryTable &table, QVector<StatementPart> parts)
    : m_statement(statement), m_table(table), m_parts(std::move(parts))
{}

RowFetch::~RowFetch() = default;

// Without parts the statement runs once with the values it already has, and m_nextPart becomes 1,
// which fetchMore() takes as no part left. Values of a part are set on the caller's statement and
// stay there; a parameter that a part does not name keeps its previous value.
void RowFetch::startNextPart()
{
    if (m_nextPart < m_parts.size()) {
        for (const auto &value : m_parts.at(m_nextPart))
            m_statement.setParam(value.first, value.second);
    }
    ++m_nextPart;
    m_server = m_statement.startOnServer();
    if (m_server)
        return;
    m_query = std::make_unique<QSqlQuery>(m_statement.m_connection.sqlDatabase());
    m_statement.execute(*m_query);
}

void RowFetch::endPart()
{
    m_query.reset();
    m_server.reset();
}

// Needs a started part, with m_server or m_query set. QSqlQuery::next() returns false both at the
// end and on failure, so lastError() tells the two apart.
bool RowFetch::nextRow()
{
    if (m_server)
        return m_server->next();
    if (m_query->next())
        return true;
    if (m_query->lastError().isValid())
        m_statement.fail(m_query->lastError());
    return false;
}

// Parts of 2, 0 and 3 rows with fetchMore(4): the first call takes two rows, passes over the empty
// part, takes two more and returns true; the second adds the last row and returns false. A false
// result can therefore still have added rows, and a batch that ends exactly on the last row
// returns true.
bool RowFetch::fetchMore(int rows)
{
    if (m_atEnd)
        return false;
    try {
        // True only on the first call, because between calls a part stays open until the fetch
        // ends. The appender is built from the first part's columns and serves all later parts.
        if (!m_query && !m_server) {
            startNextPart();
            m_appender = std::make_unique<MemoryTableAppender>(
                m_table, m_server ? m_server->record() : m_query->record(), m_statement.m_connection.dialect());
        }
        for (int i = 0; i < rows; ++i) {
            while (!nextRow()) {
                if (m_nextPart < m_parts.size()) {
                    endPart();
                    startNextPart();
                    continue;
                }
                m_atEnd = true;
                m_complete = true;
                endPart();
                m_appender.reset();
                return false;
            }
            if (m_server)
                m_server->addRow(*m_appender);
            else
                m_appender->addRow(*m_query);
        }
    } catch (...) {
        // m_complete stays false, which is how a failed fetch differs from a finished one. Later
        // calls return false without throwing again.
        m_atEnd = true;
        endPart();
        m_appender.reset();
        throw;
    }
    return true;
}
