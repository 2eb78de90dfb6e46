/*
 * Holds a query's result in memory, column by column, with a current row that can be moved and
 * edited. Values enter through normaliseFieldValue, which converts or refuses them, and
 * storeFieldValue, which writes them to the column's arrays; MemoryTable::value reads them back.
 * An edit collects values in a buffer that post writes and cancel drops, and moving the row posts
 * it. Dates are kept as 64-bit milliseconds, and texts as indexes into a pool in each column. The
 * end of the code estimates the memory a column takes.
 */
#include "data/MemoryTable.h"

#include "data/MemoryTable_p.h"
#include "data/R13Error.h"
#include "data/SqlDialect.h"
#include "data/SqlStatement.h"
#include "format/FormatSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 msecsPerDay = 86400000;

R13Error invalidValue(const QString &fieldName, const QVariant &value)
{
    return R13Error(QStringLiteral("Valor inválido para o campo %1: %2").arg(fieldName, value.toString()));
}

bool isWhole(double value)
{
    // The limit lies just under 2^63, about 9.22e18, so a value that passes can be cast to
    // qlonglong.
    return std::isfinite(value) && std::floor(value) == value && std::fabs(value) < 9.2e18;
}

} // namespace

// Returns the value in the form storeFieldValue expects for the type, or throws and names the
// field. Null stays null for each type. An Integer field takes 12.0 and " 12 " but refuses 12.5,
// an empty text and dates.
QVariant normaliseFieldValue(FieldType type, const QVariant &value, const QString &fieldName)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    const FormatSettings &formats = FormatSettings::instance();
    const int typeId = value.userType();
    const bool isText = typeId == QMetaType::QString;
    switch (type) {
    case FieldType::Integer: {
        bool ok = false;
        qlonglong result = 0;
        if (isText) {
            result = value.toString().trimmed().toLongLong(&ok);
        } else if (typeId == QMetaType::Double || typeId == QMetaType::Float) {
            const double real = value.toDouble();
            ok = isWhole(real);
            result = ok ? qlonglong(real) : 0;
        } else if (typeId == QMetaType::Bool) {
            ok = true;
            result = value.toBool() ? 1 : 0;
        } else if (typeId != QMetaType::QDateTime && typeId != QMetaType::QDate) {
            // Dates are kept out of this branch and leave ok false, so they end in the error
            // below.
            result = value.toLongLong(&ok);
        }
        if (!ok)
            throw invalidValue(fieldName, value);
        return result;
    }
    case FieldType::Float: {
        double result = 0;
        bool ok = false;
        if (isText)
            ok = formats.strToFloat(value.toString(), &result);
        else if (typeId != QMetaType::QDateTime && typeId != QMetaType::QDate)
            result = value.toDouble(&ok);
        if (!ok)
            throw invalidValue(fieldName, value);
        return result;
    }
    case FieldType::DateTime: {
        if (typeId == QMetaType::QDateTime)
            return value;
        if (typeId == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        qint64 encoded = 0;
        // Text must have the exact form parseDateTimeText reads; the locale's date format is not
        // tried.
        if (isText && parseDateTimeText(value.toString(), &encoded))
            return decodeDateTime(encoded);
        throw invalidValue(fieldName, value);
    }
    case FieldType::Text:
        // Numbers become text with the library's decimal separator, while dates take a fixed form
        // that parseDateTimeText can read back.
        if (typeId == QMetaType::Double || typeId == QMetaType::Float)
            return formats.floatToStr(value.toDouble());
        if (typeId == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return value.toString();
    case FieldType::Blob:
        return typeId == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
    }
    return QVariant();
}

// Expects a value already normalised for this type and a row that exists in the column's arrays;
// it checks neither.
void storeFieldValue(ColumnData &column, FieldType type, size_t row, const QVariant &value)
{
    const bool null = value.isNull();
    column.nulls[row] = null;
    if (null) { // the cell keeps what it holds, read by no one
        // A Blob is emptied because it may hold much memory.
        if (type == FieldType::Blob)
            column.blobs[row] = QByteArray();
        return;
    }
    switch (type) {
    case FieldType::Integer:
        column.cells[row] = value.toLongLong();
        break;
    case FieldType::DateTime:
        column.cells[row] = encodeDateTime(value.toDateTime());
        break;
    case FieldType::Text:
        // The new text is appended and the cell gets its index. The old pool entry stays, as other
        // cells may point to it.
        column.cells[row] = column.addText(value.toString());
        break;
    case FieldType::Float:
        column.reals[row] = value.toDouble();
        break;
    case FieldType::Blob:
        column.blobs[row] = value.toByteArray();
        break;
    }
}

// The forced types are keyed by upper-case name, so the column's name is translated by the dialect
// and put in upper case before the lookup.
bool MemoryTableLoader::typeSetToDateTime(int column) const
{
    const QString name = m_dialect.fieldName(m_record.fieldName(column)).toUpper();
    const auto type = m_table.m_forcedTypes.constFind(name);
    return type != m_table.m_forcedTypes.constEnd() && type.value() == FieldType::DateTime;
}

namespace {

bool locateMatches(const MemoryTable &table, int row, int column, FieldType type, const QVariant &wanted,
                   MemoryTable::LocateOptions options)
{
    // Null is found only by searching for null; it never equals zero or an empty text.
    if (wanted.isNull())
        return table.isNull(row, column);
    if (table.isNull(row, column))
        return false;
    const QVariant value = table.value(row, column);
    switch (type) {
    case FieldType::Integer:
    case FieldType::Float: {
        double number = 0;
        bool ok = false;
        // A text sought in a numeric column is read in the library's number format, and one that
        // is no number matches nothing.
        if (wanted.userType() == QMetaType::QString)
            ok = FormatSettings::instance().strToFloat(wanted.toString(), &number);
        else
            number = wanted.toDouble(&ok);
        return ok && value.toDouble() == number;
    }
    case FieldType::DateTime:
        return value.toDateTime() == wanted.toDateTime();
    case FieldType::Blob:
        return value.toByteArray() == wanted.toByteArray();
    case FieldType::Text: {
        const Qt::CaseSensitivity cs =
            options.testFlag(MemoryTable::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        const QString text = value.toString();
        // The two options affect text columns alone; the other types compare for equality.
        return options.testFlag(MemoryTable::PartialKey) ? text.startsWith(wanted.toString(), cs)
                                                         : text.compare(wanted.toString(), cs) == 0;
    }
    }
    return false;
}

} // namespace

// Counts milliseconds from Julian day 0, so later dates give larger numbers: midnight of
// 1970-01-01, day 2440588, is 210866803200000. Only the date and time as shown are kept, not the
// time zone, and decodeDateTime gives them back as local time.
qint64 encodeDateTime(const QDateTime &value)
{
    return value.date().toJulianDay() * msecsPerDay + value.time().msecsSinceStartOfDay();
}

QDateTime decodeDateTime(qint64 value)
{
    return QDateTime(QDate::fromJulianDay(value / msecsPerDay),
                     QTime::fromMSecsSinceStartOfDay(int(value % msecsPerDay)));
}

// Keeps the last decoded value, so repeated reads of equal dates build no new QDateTime. The const
// method writes this cache, so a column must not be read from two threads at once.
QDateTime ColumnData::dateTime(size_t row) const
{
    const qint64 encoded = cells[row];
    // The validity test covers the first call, when the remembered number belongs to no decoded
    // date yet.
    if (encoded != m_lastEncoded || !m_lastDateTime.isValid()) {
        m_lastDateTime = decodeDateTime(encoded);
        m_lastEncoded = encoded;
    }
    return m_lastDateTime;
}

namespace {

// 'YYYY-MM-DD HH:MM:SS' or 'YYYY-MM-DD' in UTF-16 or Latin-1 characters.
template<typename Char> bool parseDateTime(const Char *text, qsizetype size, qint64 *encoded)
{
    // The length is checked first because the code below reads fixed positions. It also refuses
    // fractions of a second and trailing spaces.
    if (size != 10 && size != 19)
        return false;
    auto digits = [text](int from, int count, int *out) {
        int value = 0;
        for (int i = from; i < from + count; ++i) {
            const auto c = text[i];
            if (c < Char('0') || c > Char('9'))
                return false;
            value = value * 10 + int(c - Char('0'));
        }
        *out = value;
        return true;
    };
    int year, month, day, hour = 0, minute = 0, second = 0;
    if (!digits(0, 4, &year) || text[4] != Char('-') || !digits(5, 2, &month) || text[7] != Char('-') ||
        !digits(8, 2, &day))
        return false;
    if (size == 19 && (text[10] != Char(' ') || !digits(11, 2, &hour) || text[13] != Char(':') ||
                       !digits(14, 2, &minute) || text[16] != Char(':') || !digits(17, 2, &second)))
        return false;
    // QDate refuses days that don't exist, such as 2023-02-30. For 10:20:30 the time part is 37230
    // seconds, or 37230000 milliseconds, added to the day's start.
    const QDate date(year, month, day);
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return false;
    *encoded = date.toJulianDay() * msecsPerDay + ((hour * 60 + minute) * 60 + second) * qint64(1000);
    return true;
}

} // namespace

bool parseDateTimeText(const QString &text, qint64 *encoded)
{
    return parseDateTime(text.utf16(), text.size(), encoded);
}

bool parseDateTimeText(const char *text, int size, qint64 *encoded)
{
    return parseDateTime(text, size, encoded);
}

// Returns the index to store in the cell. It doesn't look for an equal text, so each call adds an
// entry.
quint32 ColumnData::addText(const QString &text)
{
    texts.push_back(text);
    return quint32(texts.size() - 1);
}

RowBudgetExceeded::RowBudgetExceeded(int budget)
    : R13Error(QStringLiteral("A consulta tem mais de %1 linhas, o limite da tabela em memória.").arg(budget)),
      m_budget(budget)
{}

// --- MemoryField ---

MemoryField::MemoryField(MemoryTable &table, int index, const QString &name, FieldType type)
    : m_table(table), m_index(index), m_name(name), m_type(type), m_data(std::make_unique<ColumnData>())
{}

MemoryField::~MemoryField() = default;

bool MemoryField::isNull() const
{
    return value().isNull();
}

// During an edit, a field already set reads from the buffer and the others from the stored row.
// The touched flag is needed because a null in the buffer may be a value that was set.
QVariant MemoryField::value() const
{
    m_table.checkCurrentRow();
    if (m_table.m_state == MemoryTable::State::Edit && m_table.m_editTouched[size_t(m_index)])
        return m_table.m_editBuffer[size_t(m_index)];
    return m_table.value(m_table.m_row, m_index);
}

// The plain text of the value; the display format is used only by displayText.
QString MemoryField::asString() const
{
    const QVariant current = value();
    if (current.isNull())
        return QString();
    const FormatSettings &formats = FormatSettings::instance();
    switch (m_type) {
    case FieldType::Float:
        return formats.floatToStr(current.toDouble());
    case FieldType::DateTime:
        return formats.dateTimeToStr(current.toDateTime());
    default:
        return current.toString();
    }
}

qint64 MemoryField::asInteger() const
{
    const QVariant current = value();
    if (current.isNull())
        return 0;
    // A Float is rounded first, half away from zero, since the conversion refuses fractions: 2.5
    // gives 3. A text field holding "2,5" still throws.
    return normaliseFieldValue(FieldType::Integer,
                               m_type == FieldType::Float ? QVariant(std::round(current.toDouble())) : current, m_name)
        .toLongLong();
}

double MemoryField::asFloat() const
{
    const QVariant current = value();
    return current.isNull() ? 0.0 : normaliseFieldValue(FieldType::Float, current, m_name).toDouble();
}

QDateTime MemoryField::asDateTime() const
{
    const QVariant current = value();
    return current.isNull() ? QDateTime() : normaliseFieldValue(FieldType::DateTime, current, m_name).toDateTime();
}

QByteArray MemoryField::asBytes() const
{
    const QVariant current = value();
    return current.isNull() ? QByteArray() : normaliseFieldValue(FieldType::Blob, current, m_name).toByteArray();
}

TaggedValue MemoryField::asTaggedValue() const
{
    const QVariant current = value();
    if (current.isNull())
        return TaggedValue::null();
    switch (m_type) {
    case FieldType::Integer: {
        const qint64 number = current.toLongLong();
        // Numbers within 32 bits get the narrower kind, so the kind depends on the value:
        // 2147483647 is 32-bit and 2147483648 is 64-bit.
        if (number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max())
            return TaggedValue(qint32(number));
        return TaggedValue(number);
    }
    case FieldType::Float:
        return TaggedValue(current.toDouble());
    case FieldType::DateTime:
        return TaggedValue(current.toDateTime());
    case FieldType::Text:
        return TaggedValue(current.toString());
    case FieldType::Blob:
        return TaggedValue::ansiText(current.toByteArray());
    }
    return TaggedValue::null();
}

QString MemoryField::displayText() const
{
    // The display format applies to numbers that aren't null; otherwise the result is the plain
    // text.
    if (m_displayFormat.isEmpty() || (m_type != FieldType::Float && m_type != FieldType::Integer) || isNull())
        return asString();
    return FormatSettings::instance().formatFloat(m_displayFormat, value().toDouble());
}

void MemoryField::setValue(const QVariant &value)
{
    if (m_table.m_state != MemoryTable::State::Edit)
        throw R13Error(QStringLiteral("A tabela não está em modo de edição."));
    // The conversion comes before the flag, so a refused value throws and leaves the field's
    // pending state as it was.
    m_table.m_editBuffer[size_t(m_index)] = normaliseFieldValue(m_type, value, m_name);
    m_table.m_editTouched[size_t(m_index)] = true;
}

// --- MemoryTable ---

MemoryTable::MemoryTable(QObject *parent) : QObject(parent)
{}

MemoryTable::~MemoryTable() = default;

void MemoryTable::open()
{
    if (!m_provider)
        throw R13Error(QStringLiteral("A tabela não tem comando associado."));
    m_provider->open(*this);
}

// Drops the rows, the fields and any unposted edit, so references to fields obtained earlier are
// no longer valid. The forced types stay for the next opening.
void MemoryTable::close()
{
    if (!isActive() && m_fields.empty())
        return;
    // Sent while the fields and rows still exist; reset follows once they are gone.
    emit aboutToReset();
    m_fields.clear();
    m_rowCount = 0;
    m_row = 0;
    m_eof = m_bof = true;
    m_state = State::Inactive;
    m_editBuffer.clear();
    m_editTouched.clear();
    emit reset();
}

// Only records the type under the upper-case name; fields that already exist are not converted.
void MemoryTable::setFieldType(const QString &fieldName, FieldType type)
{
    m_forcedTypes.insert(fieldName.toUpper(), type);
}

MemoryField &MemoryTable::field(int index) const
{
    if (index < 0 || index >= fieldCount())
        throw R13Error(QStringLiteral("Índice de campo fora dos limites: %1").arg(index));
    return *m_fields[size_t(index)];
}

// Compares without regard to case, and the first of several fields with the same name wins.
MemoryField *MemoryTable::findField(const QString &name) const
{
    for (const auto &field : m_fields) {
        if (field->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    }
    return nullptr;
}

MemoryField &MemoryTable::fieldByName(const QString &name) const
{
    MemoryField *found = findField(name);
    if (!found)
        throw R13Error(QStringLiteral("Campo '%1' não encontrado.").arg(name));
    return *found;
}

QStringList MemoryTable::fieldNames() const
{
    QStringList names;
    for (const auto &field : m_fields)
        names << field->fieldName();
    return names;
}

void MemoryTable::checkActive() const
{
    if (!isActive())
        throw R13Error(QStringLiteral("A tabela está fechada."));
}

void MemoryTable::checkCurrentRow() const
{
    checkActive();
    if (m_rowCount == 0)
        throw R13Error(QStringLiteral("A tabela não tem registro corrente."));
}

// Settles a pending edit by posting it, so moving to another row saves the changes; call cancel
// first to drop them.
void MemoryTable::checkBrowse()
{
    checkActive();
    if (m_state == State::Edit)
        post();
}

// Doesn't check the row, which the callers keep in range. The edit must be posted before m_row
// changes, because post writes to the row m_row names.
void MemoryTable::moveTo(int row)
{
    checkBrowse();
    const bool moved = row != m_row;
    m_row = row;
    if (moved)
        emit currentRowChanged(m_row);
}

void MemoryTable::setRecNo(int recNo)
{
    checkActive();
    if (m_rowCount == 0)
        return;
    // Record numbers start at 1 and are clamped: in a table of 10 rows, 0 goes to the first and 99
    // to the last.
    moveTo(qBound(1, recNo, m_rowCount) - 1);
    m_bof = m_eof = false;
}

void MemoryTable::first()
{
    moveTo(0);
    m_bof = true;
    // An empty table is at its beginning and its end at once, so a loop that runs until the end
    // never starts.
    m_eof = m_rowCount == 0;
}

void MemoryTable::last()
{
    moveTo(qMax(0, m_rowCount - 1));
    m_eof = true;
    m_bof = m_rowCount == 0;
}

void MemoryTable::next()
{
    // Needed although moveTo does the same, because on the last row moveTo isn't called and the
    // edit must still be posted.
    checkBrowse();
    if (m_row + 1 < m_rowCount) {
        moveTo(m_row + 1);
        m_bof = m_eof = false;
    } else {
        // The end is reported only by a call made on the last row, which stays current. A loop
        // from first() until the end therefore visits the last row too.
        m_eof = true;
        m_bof = m_rowCount == 0;
    }
}

void MemoryTable::prior()
{
    checkBrowse();
    if (m_row > 0) {
        moveTo(m_row - 1);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
        m_eof = m_rowCount == 0;
    }
}

// Scans from the first row, whatever the current one, and stops at the first match. Without a
// match the position and its flags stay, but a pending edit has already been posted.
bool MemoryTable::locate(const QString &fieldName, const QVariant &value, LocateOptions options)
{
    checkBrowse();
    const MemoryField &wanted = fieldByName(fieldName);
    for (int row = 0; row < m_rowCount; ++row) {
        if (locateMatches(*this, row, wanted.index(), wanted.dataType(), value, options)) {
            moveTo(row);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

void MemoryTable::edit()
{
    checkCurrentRow();
    if (m_state == State::Edit)
        return;
    // Nothing is copied from the row: fields not yet set are read from the table and skipped by
    // post.
    m_editBuffer.assign(m_fields.size(), QVariant());
    m_editTouched.assign(m_fields.size(), false);
    m_state = State::Edit;
}

void MemoryTable::post()
{
    if (m_state != State::Edit)
        return;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_editTouched[i])
            storeFieldValue(*m_fields[i]->m_data, m_fields[i]->m_type, size_t(m_row), m_editBuffer[i]);
    }
    // The state changes before the signal, so a slot reads the stored values and may start an edit
    // of its own.
    m_state = State::Browse;
    m_editBuffer.clear();
    m_editTouched.clear();
    emit rowChanged(m_row);
}

void MemoryTable::cancel()
{
    if (m_state != State::Edit)
        return;
    // No signal is needed, as the stored cells were never changed.
    m_state = State::Browse;
    m_editBuffer.clear();
    m_editTouched.clear();
}

bool MemoryTable::isNull(int row, int column) const
{
    return field(column).m_data->nulls.at(size_t(row));
}

// Reads the stored cell, not a pending edit, which only MemoryField::value sees.
QVariant MemoryTable::value(int row, int column) const
{
    const MemoryField &cellField = field(column);
    const ColumnData &data = *cellField.m_data;
    const size_t index = size_t(row);
    // The null flag must be tested first, because a null cell can still hold the old number or
    // text index.
    if (data.nulls.at(index))
        return QVariant();
    switch (cellField.m_type) {
    case FieldType::Integer:
        return qlonglong(data.cells[index]);
    case FieldType::Float:
        return data.reals[index];
    case FieldType::DateTime:
        return data.dateTime(index);
    case FieldType::Text:
        return data.texts[size_t(data.cells[index])];
    case FieldType::Blob:
        return data.blobs[index];
    }
    return QVariant();
}

QString MemoryTable::displayText(int row, int column) const
{
    const MemoryField &cellField = field(column);
    if (isNull(row, column))
        return QString();
    const QVariant cell = value(row, column);
    const FormatSettings &formats = FormatSettings::instance();
    switch (cellField.m_type) {
    case FieldType::Integer:
    case FieldType::Float:
        if (!cellField.displayFormat().isEmpty())
            return formats.formatFloat(cellField.displayFormat(), cell.toDouble());
        return cellField.m_type == FieldType::Float ? formats.floatToStr(cell.toDouble()) : cell.toString();
    case FieldType::DateTime:
        return formats.dateTimeToStr(cell.toDateTime());
    default:
        return cell.toString();
    }
}

void MemoryTable::setValue(int row, int column, const QVariant &value)
{
    checkActive();
    if (row < 0 || row >= m_rowCount)
        throw R13Error(QStringLiteral("Registro fora dos limites: %1").arg(row + 1));
    const MemoryField &cellField = field(column);
    // Posting first keeps the order of the writes; otherwise a later post could put an older
    // buffered value over this one.
    if (m_state == State::Edit)
        post();
    // The conversion runs before the store, so a refused value leaves the cell unchanged.
    storeFieldValue(*cellField.m_data, cellField.m_type, size_t(row),
                    normaliseFieldValue(cellField.m_type, value, cellField.m_name));
    emit rowChanged(row);
}

// --- MemoryTableFootprint ---

namespace {

// A heap block of `bytes` as glibc's allocator hands it out: an 8-byte header, 16-byte steps.
size_t heapBlock(size_t bytes)
{
    // Adding 8 + 15 and cutting to a multiple of 16 rounds up with the header included: 100 bytes
    // take 112, and 25 take 48. No block is smaller than 32, and no bytes means no block.
    return bytes == 0 ? 0 : std::max<size_t>(32, (bytes + 8 + 15) / 16 * 16);
}

size_t textBytes(const QString &text)
{
    // The shared header and the characters with their terminating zero; an empty text shares one.
    return text.isEmpty() ? 0 : heapBlock(sizeof(QArrayData) + sizeof(QChar) * size_t(text.capacity() + 1));
}

} // namespace

// Adds up capacities rather than sizes, since reserved space takes memory too. Null flags count as
// one bit per row, and a text counts once per pool entry, however many cells point to it.
size_t MemoryTableFootprint::columnBytes(const MemoryTable &table, int column)
{
    const ColumnData &data = *table.field(column).m_data;
    size_t bytes = heapBlock(data.cells.capacityBytes()) + heapBlock(data.reals.capacityBytes()) +
                   heapBlock(data.blobs.capacity() * sizeof(QByteArray)) + heapBlock(data.nulls.capacity() / 8) +
                   heapBlock(data.texts.capacity() * sizeof(QString));
    for (const QString &text : data.texts)
        bytes += textBytes(text);
    for (const QByteArray &blob : data.blobs)
        bytes += blob.isEmpty() ? 0 : heapBlock(sizeof(QArrayData) + size_t(blob.capacity() + 1));
    return bytes;
}

size_t MemoryTableFootprint::distinctTexts(const MemoryTable &table, int column)
{
    // This is the size of the pool, including entries that edits have replaced.
    return table.field(column).m_data->texts.size();
}
