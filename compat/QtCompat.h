#pragma once

// The few places where Qt 5.15 and Qt 6 differ in what this tree uses. The tree builds with either
// (R13_QT_MAJOR at configure time): Qt 6 on the development machines, Qt 5.15 for the plant's 32-bit
// Windows host, which Qt 6 does not target. Everything else is written in the part the two share:
// QVector (QList is an array of pointers in Qt 5), QVariant::userType() for a value's type id.

#include <QtGlobal>
#include <QByteArray>
#include <QHashFunctions>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <QVariant>

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QByteArrayView>
#endif

namespace QtCompat {

// The type id of a database field (a QSqlField), as QMetaType::Type.
template<typename Field> int fieldTypeId(const Field &field)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return field.metaType().id();
#else
    return int(field.type());
#endif
}

// A null value of type T (a NULL column of that type).
template<typename T> QVariant nullOf()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QVariant(QMetaType::fromType<T>());
#else
    return QVariant(QVariant::Type(qMetaTypeId<T>()));
#endif
}

// The key and modifiers of a key event (a QKeyEvent), as QKeySequence takes them.
template<typename KeyEvent> auto keyCombination(const KeyEvent &event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return event.keyCombination();
#else
    return event.key() | int(event.modifiers());
#endif
}

// A match that must start where the search starts.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
constexpr auto AnchorAtOffset = QRegularExpression::AnchorAtOffsetMatchOption;
#else
constexpr auto AnchorAtOffset = QRegularExpression::AnchoredMatchOption;
#endif

inline void setUtf8(QTextStream &stream)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    stream.setEncoding(QStringConverter::Utf8);
#else
    stream.setCodec("UTF-8");
#endif
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
using ByteView = QByteArrayView;
#else
// The part of Qt 6's QByteArrayView that the PDF writer uses: bytes that someone else owns.
class ByteView
{
public:
    ByteView(const char *text) : m_data(text), m_size(qsizetype(qstrlen(text))) {}
    ByteView(const QByteArray &bytes) : m_data(bytes.constData()), m_size(bytes.size()) {}
    ByteView(const char *data, qsizetype size) : m_data(data), m_size(size) {}
    const char *data() const { return m_data; }
    qsizetype size() const { return m_size; }
    ByteView sliced(qsizetype from) const { return ByteView(m_data + from, m_size - from); }

private:
    const char *m_data;
    qsizetype m_size;
};
#endif

// The folder of Qt's own translations (qtbase_pt_BR.qm and the others).
inline QString translationsPath()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}

} // namespace QtCompat

#if QT_VERSION < QT_VERSION_CHECK(6, 3, 0)
// QtTest's check that an expression throws, named and ordered as from Qt 6.3 on.
#define QVERIFY_THROWS_EXCEPTION(exceptionType, ...) QVERIFY_EXCEPTION_THROWN((__VA_ARGS__), exceptionType)
#endif

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
// Qt 6's qHashMulti: the hashes of several values folded into one.
template<typename... Values> size_t qHashMulti(size_t seed, const Values &...values)
{
    ((seed ^= size_t(qHash(values)) + 0x9e3779b9u + (seed << 6) + (seed >> 2)), ...);
    return seed;
}
#endif
