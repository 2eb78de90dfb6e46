#include "data/DatabaseHelpers.h"

#include "data/DatabaseConnection.h"
#include "data/MemoryTable.h"
#include "data/R13Error.h"
#include "data/SqlDialect.h"
#include "data/SqlStatement.h"
#include "data/U_Global_Library.h"

QImage GetLogotipo()
{
    try {
        DatabaseConnection &connection = mainConnection();
        SqlStatement query(connection);
        query.setSql({QStringLiteral("SELECT LOGOTIPO FROM NORTA_FIS.EMPRESA"),
                      QStringLiteral(" WHERE CODIGO_EMPRESA = ") + connection.dialect().getEmpresa()});
        MemoryTable table;
        table.setFieldType(QStringLiteral("LOGOTIPO"), FieldType::Blob);
        query.open(table);
        if (table.isEmpty())
            return QImage();
        const MemoryField &logo = table.fieldByName(QStringLiteral("LOGOTIPO"));
        QImage image;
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
    query.setSql(QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ") + tabela + QStringLiteral(" WHERE ") +
                 campoChave + QStringLiteral(" = :1"));
    if (!condicaoExtra.isEmpty())
        query.addLine(QStringLiteral("AND (") + condicaoExtra + QLatin1Char(')'));
    query.setParam(QStringLiteral("1"), valorChave);
    MemoryTable table;
    query.open(table);
    if (table.isEmpty())
        return TaggedValue::null();
    return TaggedValue(table.field(0).asString());
}

QDateTime GetDataServidor()
{
    DatabaseConnection &connection = mainConnection();
    const SqlDialect &dialect = connection.dialect();
    SqlStatement query(connection);
    query.setSql(QStringLiteral("SELECT ") + dialect.sysdate() + QStringLiteral(" \"Data\" FROM ") + dialect.dual());
    MemoryTable table;
    table.setFieldType(QStringLiteral("Data"), FieldType::DateTime);
    query.open(table);
    return table.fieldByName(QStringLiteral("Data")).asDateTime();
}

void DeleteClausulaIn(qint32 chave)
{
    DatabaseConnection &connection = mainConnection();
    SqlStatement query(connection);
    query.setSql(QStringLiteral("DELETE FROM ") + connection.dialect().keyListTable() +
                 QStringLiteral(" WHERE CHAVE = :Chave"));
    query.setParam(QStringLiteral("Chave"), chave);
    query.exec();
}

void InsertClausulaIn(qint32 chave, const TaggedValue &valor)
{
    QString column;
    switch (valor.kind()) {
    case TaggedValue::Kind::Int16:
    case TaggedValue::Kind::Int32:
    case TaggedValue::Kind::Float32:
    case TaggedValue::Kind::Float64:
    case TaggedValue::Kind::Currency:
    case TaggedValue::Kind::UInt8:
        column = QStringLiteral("NUMERO ) ");
        break;
    case TaggedValue::Kind::Date:
        column = QStringLiteral("DATA )");
        break;
    case TaggedValue::Kind::AnsiText:
    case TaggedValue::Kind::UnicodeText:
        column = QStringLiteral("CARACTER ) ");
        break;
    default:
        throw R13Error(QStringLiteral("Tipo de dado inválido!"));
    }
    DatabaseConnection &connection = mainConnection();
    SqlStatement query(connection);
    query.setSql({QStringLiteral("INSERT INTO ") + connection.dialect().keyListTable() + QStringLiteral(" ( CHAVE , "),
                  column, QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    query.setParam(QStringLiteral("CHAVE"), chave);
    query.setParam(QStringLiteral("DADOS"), valor);
    query.exec();
}
