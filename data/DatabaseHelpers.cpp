/*
 * Small queries on the main connection: the company's logo, a single field looked up by key, the
 * server's date, and the rows of the key list. Each function builds its text in
 * DatabaseHelpersSql, with the dialect supplying the parts that differ between databases, then
 * binds the values and runs it through SqlStatement. Results are read from a MemoryTable that
 * lives only for the call. Errors reach the caller, except in GetLogotipo, which answers them with
 * a null image.
 */
#include "data/DatabaseHelpers.h"

#include "data/DatabaseConnection.h"
#include "data/MemoryTable.h"
#include "data/R13Error.h"
#include "data/SqlDialect.h"
#include "data/SqlStatement.h"
#include "data/U_Global_Library.h"

namespace {

// The second line of the key list's insert: the column the value's kind lands in.
QString keyListColumn(const TaggedValue &valor)
{
    // The fragment also closes the column list that insertClausulaIn() leaves open, so the two
    // must change together.
    switch (valor.kind()) {
    case TaggedValue::Kind::Int16:
    case TaggedValue::Kind::Int32:
    case TaggedValue::Kind::Float32:
    case TaggedValue::Kind::Float64:
    case TaggedValue::Kind::Currency:
    case TaggedValue::Kind::UInt8:
        return QStringLiteral("NUMERO ) ");
    case TaggedValue::Kind::Date:
        return QStringLiteral("DATA )");
    case TaggedValue::Kind::AnsiText:
    case TaggedValue::Kind::UnicodeText:
        return QStringLiteral("CARACTER ) ");
    default:
        throw R13Error(QStringLiteral("Tipo de dado inválido!"));
    }
}

} // namespace

QImage GetLogotipo()
{
    try {
        DatabaseConnection &connection = mainConnection();
        SqlStatement query(connection);
        query.setSql(DatabaseHelpersSql::getLogotipo(connection.dialect()));
        MemoryTable table;
        table.setFieldType(QStringLiteral("LOGOTIPO"), FieldType::Blob);
        query.open(table);
        if (table.isEmpty())
            return QImage();
        const MemoryField &logo = table.fieldByName(QStringLiteral("LOGOTIPO"));
        QImage image;
        // The bytes are decoded as BMP and nothing else; a NULL column or an image in another
        // format gives a null image, as a missing row does.
        if (logo.isNull() || !image.loadFromData(logo.asBytes(), "BMP"))
            return QImage();
        return image;
    } catch (...) {
        return QImage(); // the report prints without a logo
    }
}

TaggedValue GetValorCampo(const QString &tabela, const QString &campo, const QString &campoChave,
                          const QString &condicaoExtra, const TaggedValue &valorChave)
{
    SqlStatement query(mainConnection());
    query.setSql(DatabaseHelpersSql::getValorCampo(tabela, campo, campoChave, condicaoExtra));
    query.setParam(QStringLiteral("1"), valorChave);
    MemoryTable table;
    query.open(table);
    // No row gives a null value. Otherwise only the first row counts, and its field comes back as
    // text whatever the column's type.
    if (table.isEmpty())
        return TaggedValue::null();
    return TaggedValue(table.field(0).asString());
}

QDateTime GetDataServidor()
{
    DatabaseConnection &connection = mainConnection();
    SqlStatement query(connection);
    query.setSql(DatabaseHelpersSql::getDataServidor(connection.dialect()));
    MemoryTable table;
    table.setFieldType(QStringLiteral("Data"), FieldType::DateTime);
    query.open(table);
    return table.fieldByName(QStringLiteral("Data")).asDateTime();
}

void DeleteClausulaIn(qint32 chave)
{
    DatabaseConnection &connection = mainConnection();
    SqlStatement query(connection);
    query.setSql(DatabaseHelpersSql::deleteClausulaIn(connection.dialect()));
    query.setParam(QStringLiteral("Chave"), chave);
    query.exec();
}

// Adds one row for each call: a list of three values takes three calls with the same chave, and
// DeleteClausulaIn() removes them all at once.
void InsertClausulaIn(qint32 chave, const TaggedValue &valor)
{
    keyListColumn(valor); // an unsupported kind fails before anything else
    DatabaseConnection &connection = mainConnection();
    SqlStatement query(connection);
    query.setSql(DatabaseHelpersSql::insertClausulaIn(connection.dialect(), valor));
    query.setParam(QStringLiteral("CHAVE"), chave);
    query.setParam(QStringLiteral("DADOS"), valor);
    query.exec();
}

namespace DatabaseHelpersSql {

QStringList getLogotipo(const SqlDialect &dialect)
{
    return {QStringLiteral("SELECT LOGOTIPO FROM NORTA_FIS.EMPRESA"),
            QStringLiteral(" WHERE CODIGO_EMPRESA = ") + dialect.getEmpresa()};
}

QStringList getValorCampo(const QString &tabela, const QString &campo, const QString &campoChave,
                          const QString &condicaoExtra)
{
    // Names and the extra condition enter the text as written; only the key value is bound. For
    // table T, field NOME, key ID and condition "A = 1 OR B = 2" the lines are "SELECT NOME FROM T
    // WHERE ID = :1" and "AND (A = 1 OR B = 2)". Without the parentheses the OR would let in rows
    // with another key.
    QStringList lines{QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ") + tabela +
                      QStringLiteral(" WHERE ") + campoChave + QStringLiteral(" = :1")};
    if (!condicaoExtra.isEmpty())
        lines << QStringLiteral("AND (") + condicaoExtra + QLatin1Char(')');
    return lines;
}

QStringList getDataServidor(const SqlDialect &dialect)
{
    // The quotes keep the alias in mixed case, matching the name GetDataServidor() uses to declare
    // and read the field.
    return {QStringLiteral("SELECT ") + dialect.sysdate() + QStringLiteral(" \"Data\" FROM ") + dialect.dual()};
}

QStringList deleteClausulaIn(const SqlDialect &dialect)
{
    return {QStringLiteral("DELETE FROM ") + dialect.keyListTable() + QStringLiteral(" WHERE CHAVE = :Chave")};
}

QStringList insertClausulaIn(const SqlDialect &dialect, const TaggedValue &valor)
{
    // An Int32 value gives the column list "( CHAVE , NUMERO )" and a text "( CHAVE , CARACTER )";
    // the parameters are the same for both.
    return {QStringLiteral("INSERT INTO ") + dialect.keyListTable() + QStringLiteral(" ( CHAVE , "),
            keyListColumn(valor), QStringLiteral("VALUES ( :CHAVE , :DADOS )")};
}

} // namespace DatabaseHelpersSql
