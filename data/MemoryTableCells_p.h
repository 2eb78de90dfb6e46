#pragma once

// The cells of the in-memory table's columns, kept in as few bytes as their values need; used by
// MemoryTable_p.h.

#include <QtGlobal>

#include <cstring>
#include <utility>
#include <vector>

// Whole numbers (integers, date-times, indexes of texts) in as few bytes as their spread needs:
// each cell keeps (value - base) / step as a signed number of 1, 2, 3, 4 or 8 bytes, the base being
// the first value stored and the step the greatest common divisor of the distances to it. A value
// that does not fit widens the cells or shortens the step, and the cells are written again; that
// happens a few times at most in a column's life (days at midnight keep a step of a day, times of
// whole seconds a step of a second, indexes of texts grow a byte at a time).
//
// It grows and reads as a std::vector<qint64> does (the loader's rows as they come); PackedCells
// adds cells that are written in place.
class PackedIntegers
{
public:
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // The bytes the cells take (their room included).
    size_t capacityBytes() const { return m_bytes.capacity(); }
    int width() const { return m_width; }

    qint64 at(size_t row) const
    {
        const unsigned char *cell = m_bytes.data() + row * size_t(m_width);
        qint64 steps = 0;
        switch (m_width) {
        case 1:
            steps = qint8(cell[0]);
            break;
        case 2: {
            qint16 value;
            std::memcpy(&value, cell, 2);
            steps = value;
            break;
        }
        case 3:
            // Little-endian, the sign in the top bit of the third byte.
            steps = qint32(quint32(cell[0]) << 8 | quint32(cell[1]) << 16 | quint32(cell[2]) << 24) >> 8;
            break;
        case 4: {
            qint32 value;
            std::memcpy(&value, cell, 4);
            steps = value;
            break;
        }
        default:
            std::memcpy(&steps, cell, 8);
            break;
        }
        return m_base + steps * m_step;
    }
    qint64 operator[](size_t row) const { return at(row); }

    void set(size_t row, qint64 value);
    void push_back(qint64 value)
    {
        resize(m_size + 1);
        set(m_size - 1, value);
    }
    // New cells read as no value in particular until they are set (the base, or 0): a cell left so
    // for a null value widens nothing.
    void resize(size_t rows);
    void assign(size_t rows, qint64 value);
    void reserve(size_t rows) { m_bytes.reserve(rows * size_t(m_width)); }
    void clear() { *this = PackedIntegers(); }
    // Writes the cells again in as few bytes as the values of the rows not skipped need: once all
    // the values are known, the base and step that fit them all best. Skipped rows read as the base.
    void compact(const std::vector<bool> &skipped);

private:
    // Writes every cell again with another base and step, in at least `width` bytes; the cells of
    // skipped rows read as the base.
    void rewrite(qint64 base, qint64 step, int width, const std::vector<bool> *skipped = nullptr);
    void store(size_t row, qint64 steps);

    std::vector<unsigned char> m_bytes;
    size_t m_size = 0;
    qint64 m_base = 0;
    qint64 m_step = 0; // 0 while every value equals the base
    bool m_hasBase = false;
    int m_width = 1;
};

// The cells of a column: PackedIntegers whose cells are also written in place, as those of a
// std::vector<qint64> are.
class PackedCells : public PackedIntegers
{
public:
    // A cell as an lvalue: reading decodes it, assigning stores the value.
    class Reference
    {
    public:
        operator qint64() const { return m_cells.at(m_row); }
        Reference &operator=(qint64 value)
        {
            m_cells.set(m_row, value);
            return *this;
        }
        Reference &operator=(const Reference &other) { return *this = qint64(other); }
        Reference(const Reference &) = default;

    private:
        friend class PackedCells;
        Reference(PackedCells &cells, size_t row) : m_cells(cells), m_row(row) {}
        PackedCells &m_cells;
        size_t m_row;
    };

    PackedCells() = default;
    PackedCells &operator=(PackedIntegers &&cells)
    {
        PackedIntegers::operator=(std::move(cells));
        return *this;
    }

    using PackedIntegers::operator[];
    Reference operator[](size_t row) { return Reference(*this, row); }
};

// Numbers with decimals (weights, kilograms) kept as whole numbers of a power of ten, when each
// value reads back the very same double from it (45.125 is 45125 thousandths): as few bytes as
// PackedIntegers gives them. A column where some value does not read back so keeps plain doubles.
// It reads and writes as a std::vector<double> does.
class PackedReals
{
public:
    class Reference
    {
    public:
        operator double() const { return m_cells.at(m_row); }
        Reference &operator=(double value)
        {
            m_cells.set(m_row, value);
            return *this;
        }
        Reference &operator=(const Reference &other) { return *this = double(other); }
        Reference(const Reference &) = default;

    private:
        friend class PackedReals;
        Reference(PackedReals &cells, size_t row) : m_cells(cells), m_row(row) {}
        PackedReals &m_cells;
        size_t m_row;
    };

    size_t size() const { return m_plain ? m_doubles.size() : m_scaled.size(); }
    bool empty() const { return size() == 0; }
    size_t capacityBytes() const { return m_scaled.capacityBytes() + m_doubles.capacity() * sizeof(double); }

    double at(size_t row) const { return m_plain ? m_doubles[row] : double(m_scaled.at(row)) / double(m_scale); }
    double operator[](size_t row) const { return at(row); }
    Reference operator[](size_t row) { return Reference(*this, row); }

    void set(size_t row, double value);
    void push_back(double value)
    {
        resize(size() + 1);
        set(size() - 1, value);
    }
    void resize(size_t rows);
    void assign(size_t rows, double value);
    void reserve(size_t rows);
    void clear() { *this = PackedReals(); }
    void compact(const std::vector<bool> &skipped) { m_scaled.compact(skipped); }

private:
    void becomePlain();

    PackedIntegers m_scaled;
    qint64 m_scale = 1; // a power of ten
    bool m_plain = false;
    std::vector<double> m_doubles; // when plain
};
