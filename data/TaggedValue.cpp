/*
 * Stores a value as a QVariant together with the kind it was given as. Integers are widened to
 * qlonglong or qulonglong and floating values to double, so the kind alone remembers the original
 * width. The conversions consult the kind where the stored type is not enough to choose the
 * result, and equality compares kind and value together.
 */
#include "data/TaggedValue.h"

#include "format/FormatSettings.h"

#include <cmath>

TaggedValue::TaggedValue(qint8 value) : TaggedValue(Kind::Int8, qlonglong(value))
{}
TaggedValue::TaggedValue(qint16 value) : TaggedValue(Kind::Int16, qlonglong(value))
{}
TaggedValue::TaggedValue(qint32 value) : TaggedValue(Kind::Int32, qlonglong(value))
{}
TaggedValue::TaggedValue(qint64 value) : TaggedValue(Kind::Int64, qlonglong(value))
{}
TaggedValue::TaggedValue(quint8 value) : TaggedValue(Kind::UInt8, qulonglong(value))
{}
TaggedValue::TaggedValue(quint16 value) : TaggedValue(Kind::UInt16, qulonglong(value))
{}
TaggedValue::TaggedValue(quint32 value) : TaggedValue(Kind::UInt32, qulonglong(value))
{}
TaggedValue::TaggedValue(quint64 value) : TaggedValue(Kind::UInt64, qulonglong(value))
{}
// Widening keeps the float's own rounding: 0.1f is held as about 0.1000000015, not as the double
// 0.1.
TaggedValue::TaggedValue(float value) : TaggedValue(Kind::Float32, double(value))
{}
TaggedValue::TaggedValue(double value) : TaggedValue(Kind::Float64, value)
{}
TaggedValue::TaggedValue(const QDateTime &value) : TaggedValue(Kind::Date, value)
{}
TaggedValue::TaggedValue(const QString &value) : TaggedValue(Kind::UnicodeText, value)
{}

TaggedValue TaggedValue::null()
{
    return TaggedValue(Kind::Null, QVariant());
}
TaggedValue TaggedValue::boolean(bool value)
{
    return TaggedValue(Kind::Boolean, value);
}
TaggedValue TaggedValue::currency(double value)
{
    // Scales, rounds and scales back: 1.23456 becomes 12345.6, then 12346, and is stored as
    // 1.2346.
    return TaggedValue(Kind::Currency, std::round(value * 10000.0) / 10000.0);
}
TaggedValue TaggedValue::ansiText(const QByteArray &value)
{
    // Decoded once, here; the original bytes are not kept.
    return TaggedValue(Kind::AnsiText, QString::fromLocal8Bit(value));
}
TaggedValue TaggedValue::oleText(const QString &value)
{
    return TaggedValue(Kind::OleText, value);
}
TaggedValue TaggedValue::array(const QVariantList &values)
{
    return TaggedValue(Kind::Array, values);
}
TaggedValue TaggedValue::reference(const QVariant &target)
{
    return TaggedValue(Kind::Reference, target);
}

bool TaggedValue::isInteger() const
{
    switch (m_kind) {
    case Kind::Int8:
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int64:
    case Kind::UInt8:
    case Kind::UInt16:
    case Kind::UInt32:
    case Kind::UInt64:
        return true;
    default:
        return false;
    }
}

// Currency is included because it is stored as a double, and toLongLong() relies on that to round
// it.
bool TaggedValue::isFloating() const
{
    return m_kind == Kind::Float32 || m_kind == Kind::Float64 || m_kind == Kind::Currency;
}

bool TaggedValue::isText() const
{
    return m_kind == Kind::AnsiText || m_kind == Kind::UnicodeText || m_kind == Kind::OleText;
}

QVariant TaggedValue::toVariant() const
{
    return m_value;
}

qint64 TaggedValue::toLongLong() const
{
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (isFloating())
        return qint64(std::llround(m_value.toDouble()));
    return m_value.toLongLong();
}

double TaggedValue::toDouble() const
{
    // What QVariant cannot convert gives 0, including Empty and Null, so a caller that must tell
    // them from a real zero has to check the kind.
    return m_value.toDouble();
}

QDateTime TaggedValue::toDateTime() const
{
    // Text that looks like a date is not parsed: every kind but Date gives an invalid QDateTime.
    return m_kind == Kind::Date ? m_value.toDateTime() : QDateTime();
}

QString TaggedValue::toString() const
{
    const FormatSettings &formats = FormatSettings::instance();
    switch (m_kind) {
    case Kind::Empty:
    case Kind::Null:
    case Kind::Array:
    case Kind::Reference:
        // Arrays and references have no text form and look the same as Empty and Null here.
        return QString();
    case Kind::Boolean:
        return m_value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Float32:
    case Kind::Float64:
    case Kind::Currency:
        return formats.floatToStr(m_value.toDouble());
    case Kind::Date:
        return formats.dateTimeToStr(m_value.toDateTime());
    // Integers and the text kinds, whose QVariant text needs no format settings.
    default:
        return m_value.toString();
    }
}

QString TaggedValue::kindName(Kind kind)
{
    // Indexed by the numeric value of Kind, so the order must match the enum exactly; a kind added
    // there needs its name at the same place here.
    static const char *const names[] = {"Empty",    "Null",        "Boolean", "Int8",     "Int16",
                                        "Int32",    "Int64",       "UInt8",   "UInt16",   "UInt32",
                                        "UInt64",   "Float32",     "Float64", "Currency", "Date",
                                        "AnsiText", "UnicodeText", "OleText", "Array",    "Reference"};
    return QString::fromLatin1(names[int(kind)]);
}

// An Int32 of 5 and an Int64 of 5 are unequal, although both are stored as the same qlonglong.
bool TaggedValue::operator==(const TaggedValue &other) const
{
    return m_kind == other.m_kind && m_value == other.m_value;
}
