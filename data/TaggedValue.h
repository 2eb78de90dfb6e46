#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

// A value that carries its own kind, as the host platform's variants do. The kind decides where a
// value lands in the key-list table and how it is bound to a statement parameter; it is kept as
// given (a 16-bit integer stays a 16-bit integer).
class TaggedValue
{
public:
    enum class Kind {
        Empty,
        Null,
        Boolean,
        Int8,
        Int16,
        Int32,
        Int64,
        UInt8,
        UInt16,
        UInt32,
        UInt64,
        Float32,
        Float64,
        Currency,
        Date,
        AnsiText,
        UnicodeText,
        OleText,
        Array,
        Reference,
    };

    TaggedValue() = default; // Empty
    TaggedValue(qint8 value);
    TaggedValue(qint16 value);
    TaggedValue(qint32 value);
    TaggedValue(qint64 value);
    TaggedValue(quint8 value);
    TaggedValue(quint16 value);
    TaggedValue(quint32 value);
    TaggedValue(quint64 value);
    TaggedValue(float value);
    TaggedValue(double value);
    TaggedValue(const QDateTime &value);
    TaggedValue(const QString &value); // UnicodeText

    static TaggedValue null();
    static TaggedValue boolean(bool value);
    static TaggedValue currency(double value); // kept to four decimal places, as currency is
    static TaggedValue ansiText(const QByteArray &value);
    static TaggedValue oleText(const QString &value);
    static TaggedValue array(const QVariantList &values);
    static TaggedValue reference(const QVariant &target);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isEmpty() const { return m_kind == Kind::Empty; }
    bool isInteger() const; // any of the integer kinds
    bool isFloating() const; // Float32, Float64, Currency
    bool isText() const; // AnsiText, UnicodeText, OleText

    // The value in its natural Qt type: qlonglong / qulonglong for integers, double for the floating
    // kinds, QDateTime, QString (8-bit text decoded from the local code page), bool, QVariantList;
    // a null QVariant for Empty and Null.
    QVariant toVariant() const;
    qint64 toLongLong() const;
    double toDouble() const;
    QDateTime toDateTime() const;
    // Text form: numbers in the library-wide number format (FormatSettings), dates as dd/mm/yyyy
    // (with the time when it is not midnight), empty for Empty and Null.
    QString toString() const;

    static QString kindName(Kind kind);

    bool operator==(const TaggedValue &other) const;

private:
    TaggedValue(Kind kind, QVariant value) : m_kind(kind), m_value(std::move(value)) {}

    Kind m_kind = Kind::Empty;
    QVariant m_value;
};
