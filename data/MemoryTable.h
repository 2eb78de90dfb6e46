#pragma once

#include "data/R13Error.h"
#include "data/TaggedValue.h"

#include <QByteArray>
#include <QDateTime>
#include <QFlags>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class MemoryTable;
class SqlStatement;
struct ColumnData;

// Column types of an in-memory table. Integer covers the 8-, 16- and 32-bit (and larger) whole
// numbers, Float the decimals with scale, DateTime the dates (always with the time).
enum class FieldType { Integer, Float, DateTime, Text, Blob };

// One column of an in-memory table; its value accessors read and write the table's current row.
class MemoryField
{
public:
    // Provider flags of the original data layer: which fields an update would write, use to find
    // the row, and treat as the key. Local edits are never written back; the flags are kept for
    // the forms that set them.
    enum ProviderFlag { pfInUpdate = 0x1, pfInWhere = 0x2, pfInKey = 0x4, pfHidden = 0x8 };
    Q_DECLARE_FLAGS(ProviderFlags, ProviderFlag)

    ~MemoryField();
    MemoryField(const MemoryField &) = delete;
    MemoryField &operator=(const MemoryField &) = delete;

    QString fieldName() const { return m_name; }
    int index() const { return m_index; }
    FieldType dataType() const { return m_type; }
    MemoryTable &table() const { return m_table; }

    ProviderFlags providerFlags() const { return m_flags; }
    void setProviderFlags(ProviderFlags flags) { m_flags = flags; }
    bool required() const { return m_required; }
    void setRequired(bool required) { m_required = required; }
    // Display format in the host platform's notation ("#,0.000;-#,0.000"), for Float and Integer.
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }

    // The current row's value. Throws R13Error when the table has no current row.
    bool isNull() const;
    QVariant value() const; // qlonglong, double, QDateTime, QString, QByteArray or null
    QString asString() const; // numbers and dates in the library-wide formats; empty for null
    qint64 asInteger() const;
    double asFloat() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;
    TaggedValue asTaggedValue() const; // Int32 (Int64 beyond), Float64, Date, UnicodeText or Null
    QString displayText() const; // asString(), or the display format applied to a number

    // Local edit of the current row; the table must be in edit state (MemoryTable::edit()).
    // A null QVariant clears the value. Throws R13Error when the value does not fit the type.
    void setValue(const QVariant &value);
    void clear() { setValue(QVariant()); }

private:
    friend class MemoryTable;
    friend struct MemoryTableLoader;
    friend struct MemoryTableAppender;
    friend struct MemoryTableFootprint;
    MemoryField(MemoryTable &table, int index, const QString &name, FieldType type);

    MemoryTable &m_table;
    int m_index;
    QString m_name;
    FieldType m_type;
    ProviderFlags m_flags = ProviderFlags(pfInUpdate | pfInWhere);
    bool m_required = false;
    QString m_displayFormat;
    std::unique_ptr<ColumnData> m_data;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(MemoryField::ProviderFlags)

// A fetch stopped because the table would hold more rows than its budget (MemoryTable::setRowBudget).
class RowBudgetExceeded : public R13Error
{
public:
    explicit RowBudgetExceeded(int budget);
    int budget() const { return m_budget; }

private:
    int m_budget;
};

// An in-memory table holding a whole query result (the client dataset of the original data layer):
// typed columns stored column by column (repeated texts kept once), a cursor, field access by name
// (without regard to case) or position, and local edits that are never written back.
//
// The table is filled by SqlStatement::open(), or by open() through its provider statement.
// Column types follow the mapping rules of the connection's dialect; setFieldType() forces one.
class MemoryTable : public QObject
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit };
    enum LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    explicit MemoryTable(QObject *parent = nullptr);
    ~MemoryTable() override;

    // The statement that open() runs (not owned).
    void setProvider(SqlStatement *statement) { m_provider = statement; }
    SqlStatement *provider() const { return m_provider; }
    // Runs the provider statement and holds its whole result; throws when there is no provider.
    void open();
    // Drops the rows and the fields.
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // Forces the type of a column (by name, without regard to case) for every later opening.
    void setFieldType(const QString &fieldName, FieldType type);
    // The most rows a fetch may bring (0: no bound): one more stops it with RowBudgetExceeded and
    // leaves the table closed (or, read in batches, holding the rows read so far).
    void setRowBudget(int rows) { m_rowBudget = rows; }
    int rowBudget() const { return m_rowBudget; }

    int fieldCount() const { return int(m_fields.size()); }
    MemoryField &field(int index) const;
    // Throws R13Error "Campo 'X' não encontrado." for an unknown name.
    MemoryField &fieldByName(const QString &name) const;
    MemoryField *findField(const QString &name) const;
    QStringList fieldNames() const;

    // Cursor, 1-based record numbers as in the original data layer; 0 on an empty table.
    int recordCount() const { return m_rowCount; }
    bool isEmpty() const { return m_rowCount == 0; }
    int recNo() const { return m_rowCount == 0 ? 0 : m_row + 1; }
    void setRecNo(int recNo);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void first();
    void last();
    void next();
    void prior();
    // Moves to the first row whose field equals the value; stays put and answers false when none.
    bool locate(const QString &fieldName, const QVariant &value, LocateOptions options = {});

    // Local edits of the current row. Moving the cursor posts a pending edit.
    void edit();
    void post();
    void cancel();

    // Row-addressed access for grids (row from 0), independent of the cursor.
    bool isNull(int row, int column) const;
    QVariant value(int row, int column) const;
    QString displayText(int row, int column) const;
    // A local edit of one cell: edit, set and post on that row.
    void setValue(int row, int column, const QVariant &value);

signals:
    // Before and after open() or close(): the fields and rows change as a whole.
    void aboutToReset();
    void reset();
    // After a posted edit of a row (from 0).
    void rowChanged(int row);
    // After the cursor moved to another row.
    void currentRowChanged(int row);

private:
    friend class MemoryField;
    friend struct MemoryTableLoader;
    friend struct MemoryTableAppender;
    friend struct MemoryTableFootprint;
    void checkActive() const;
    void checkCurrentRow() const;
    void moveTo(int row);
    void checkBrowse();

    SqlStatement *m_provider = nullptr;
    std::vector<std::unique_ptr<MemoryField>> m_fields;
    QHash<QString, FieldType> m_forcedTypes; // upper-cased name -> type
    int m_rowBudget = 0;
    int m_rowCount = 0;
    int m_row = 0;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Inactive;
    std::vector<QVariant> m_editBuffer; // the row being edited, one entry per field
    std::vector<bool> m_editTouched;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(MemoryTable::LocateOptions)
