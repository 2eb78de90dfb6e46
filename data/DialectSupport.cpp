/*
 * Turns a TaggedValue into the QVariant that a statement binds. textDateBindValue handles dates
 * and booleans itself and passes the remaining kinds to commonBindValue, so a change there reaches
 * both bindings.
 */
#include "data/DialectSupport_p.h"

#include "data/R13Error.h"
#include "data/SqlDialect.h"
#include "data/TaggedValue.h"

#include <QSqlError>

#include <limits>

QVariant commonBindValue(const TaggedValue &value)
{
    switch (value.kind()) {
    case TaggedValue::Kind::Array:
    case TaggedValue::Kind::Reference:
        throw R13Error(QStringLiteral("Tipo de parâmetro não suportado: %1.").arg(TaggedValue::kindName(value.kind())));
    case TaggedValue::Kind::Empty:
    case TaggedValue::Kind::Null:
        return QVariant();
    // Up to 9223372036854775807 the value fits a signed 64-bit integer and is bound as one. Above
    // that the cast would turn it negative, so it stays unsigned.
    case TaggedValue::Kind::UInt64:
        if (value.toVariant().toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return value.toVariant();
        return qlonglong(value.toVariant().toULongLong());
    default:
        if (value.isInteger())
            return qlonglong(value.toLongLong());
        return value.toVariant();
    }
}

QString SqlDialect::errorMessage(const QSqlError &error) const
{
    return error.text();
}

QVariant textDateBindValue(const TaggedValue &value)
{
    switch (value.kind()) {
    case TaggedValue::Kind::Date: {
        const QDateTime date = value.toDateTime();
        // An invalid date binds as null, since toString would give an empty text instead.
        return date.isValid() ? QVariant(date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant();
    }
    case TaggedValue::Kind::Boolean:
        return qlonglong(value.toVariant().toBool() ? 1 : 0);
    default:
        return commonBindValue(value);
    }
}
