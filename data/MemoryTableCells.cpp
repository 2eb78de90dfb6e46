#include "data/MemoryTableCells_p.h"

#include <QtNumeric>

// Checked arithmetic is the compilers' own (GCC, Clang, MinGW): Qt 5.15 keeps its qSubOverflow private.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// The fewest bytes that hold a signed number of steps.
int widthFor(qint64 steps)
{
    if (steps >= std::numeric_limits<qint8>::min() && steps <= std::numeric_limits<qint8>::max())
        return 1;
    if (steps >= std::numeric_limits<qint16>::min() && steps <= std::numeric_limits<qint16>::max())
        return 2;
    if (steps >= -(qint64(1) << 23) && steps < (qint64(1) << 23))
        return 3;
    if (steps >= std::numeric_limits<qint32>::min() && steps <= std::numeric_limits<qint32>::max())
        return 4;
    return 8;
}

quint64 magnitude(qint64 value)
{
    return value < 0 ? 0 - quint64(value) : quint64(value);
}

} // namespace

void PackedIntegers::store(size_t row, qint64 steps)
{
    unsigned char *cell = m_bytes.data() + row * size_t(m_width);
    switch (m_width) {
    case 1:
        cell[0] = static_cast<unsigned char>(qint8(steps));
        break;
    case 2: {
        const qint16 value = qint16(steps);
        std::memcpy(cell, &value, 2);
        break;
    }
    case 3: {
        const quint32 value = quint32(qint32(steps));
        cell[0] = static_cast<unsigned char>(value);
        cell[1] = static_cast<unsigned char>(value >> 8);
        cell[2] = static_cast<unsigned char>(value >> 16);
        break;
    }
    case 4: {
        const qint32 value = qint32(steps);
        std::memcpy(cell, &value, 4);
        break;
    }
    default:
        std::memcpy(cell, &steps, 8);
        break;
    }
}

void PackedIntegers::set(size_t row, qint64 value)
{
    if (!m_hasBase) {
        m_base = value;
        m_hasBase = true;
        store(row, 0);
        return;
    }
    qint64 distance = 0;
    if (__builtin_sub_overflow(value, m_base, &distance) || distance == std::numeric_limits<qint64>::min()) {
        // Values further apart than a number holds: each cell keeps its value as it is.
        rewrite(0, 1, 8);
        distance = value;
    }
    if (distance == 0) {
        store(row, 0);
        return;
    }
    if (m_step == 0) {
        m_step = qint64(magnitude(distance)); // every cell so far is the base: none changes
    } else if (distance % m_step != 0) {
        rewrite(m_base, qint64(std::gcd(quint64(m_step), magnitude(distance))), m_width);
    }
    const qint64 steps = distance / m_step;
    const int width = widthFor(steps);
    if (width > m_width)
        rewrite(m_base, m_step, width);
    store(row, steps);
}

void PackedIntegers::resize(size_t rows)
{
    m_bytes.resize(rows * size_t(m_width)); // new bytes are 0: the base
    m_size = rows;
}

void PackedIntegers::assign(size_t rows, qint64 value)
{
    clear();
    resize(rows);
    for (size_t row = 0; row < rows; ++row)
        set(row, value);
}

void PackedIntegers::rewrite(qint64 base, qint64 step, int width, const std::vector<bool> *skipped)
{
    std::vector<qint64> steps(m_size, 0);
    for (size_t row = 0; row < m_size; ++row) {
        if (!skipped || !(*skipped)[row]) {
            steps[row] = (at(row) - base) / std::max<qint64>(step, 1);
            width = std::max(width, widthFor(steps[row]));
        }
    }
    // Room for as many rows as before, so that a column growing row by row keeps its pace.
    const size_t room = skipped ? m_size : std::max(m_size, m_bytes.capacity() / size_t(m_width));
    m_base = base;
    m_step = step;
    m_width = width;
    std::vector<unsigned char> bytes;
    bytes.reserve(room * size_t(width));
    bytes.resize(m_size * size_t(width));
    m_bytes.swap(bytes);
    for (size_t row = 0; row < m_size; ++row)
        store(row, steps[row]);
}

void PackedIntegers::compact(const std::vector<bool> &skipped)
{
    qint64 lowest = std::numeric_limits<qint64>::max();
    qint64 highest = std::numeric_limits<qint64>::min();
    for (size_t row = 0; row < m_size; ++row) {
        if (!skipped[row]) {
            lowest = std::min(lowest, at(row));
            highest = std::max(highest, at(row));
        }
    }
    qint64 spread = 0;
    if (lowest > highest) { // no value at all
        m_hasBase = false;
        rewrite(0, 0, 1, &skipped);
        return;
    }
    if (__builtin_sub_overflow(highest, lowest, &spread)) {
        rewrite(0, 1, 8, &skipped);
        return;
    }
    quint64 step = 0;
    for (size_t row = 0; row < m_size && step != 1; ++row) {
        if (!skipped[row])
            step = std::gcd(step, quint64(at(row) - lowest));
    }
    // The base in the middle of the values, so that the signed steps reach both ends.
    const qint64 middle = step == 0 ? 0 : qint64(quint64(spread) / step / 2);
    rewrite(lowest + middle * qint64(step), qint64(step), 1, &skipped);
}

namespace {

constexpr qint64 largestScale = 1000000;

// The whole number of `scale`ths that reads back exactly `value`, if there is one.
bool readsBack(double value, qint64 scale, qint64 *scaled)
{
    if (!std::isfinite(value) || (value == 0 && std::signbit(value)))
        return false;
    const double product = value * double(scale);
    if (std::fabs(product) >= 9007199254740992.0) // 2^53: past it not every whole number is a double
        return false;
    *scaled = std::llround(product);
    return double(*scaled) / double(scale) == value;
}

} // namespace

void PackedReals::set(size_t row, double value)
{
    if (m_plain) {
        m_doubles[row] = value;
        return;
    }
    qint64 scaled = 0;
    if (!readsBack(value, m_scale, &scaled)) {
        qint64 scale = m_scale * 10;
        while (scale <= largestScale && !readsBack(value, scale, &scaled))
            scale *= 10;
        if (scale > largestScale) {
            becomePlain();
            m_doubles[row] = value;
            return;
        }
        // The cells so far in the finer scale: n/s is the same number as 10n/10s, so each reads back
        // the same double, unless it grows past what a double holds exactly.
        const qint64 factor = scale / m_scale;
        PackedIntegers finer;
        finer.reserve(std::max(m_scaled.size(), m_scaled.capacityBytes() / size_t(m_scaled.width())));
        for (size_t i = 0; i < m_scaled.size(); ++i) {
            qint64 cell = 0;
            if (__builtin_mul_overflow(m_scaled.at(i), factor, &cell) || magnitude(cell) >= (quint64(1) << 53)) {
                becomePlain();
                m_doubles[row] = value;
                return;
            }
            finer.push_back(cell);
        }
        m_scaled = std::move(finer);
        m_scale = scale;
    }
    m_scaled.set(row, scaled);
}

void PackedReals::becomePlain()
{
    std::vector<double> doubles;
    doubles.reserve(std::max(m_scaled.size(), m_scaled.capacityBytes() / size_t(m_scaled.width())));
    for (size_t row = 0; row < m_scaled.size(); ++row)
        doubles.push_back(at(row));
    m_doubles.swap(doubles);
    m_scaled.clear();
    m_plain = true;
}

void PackedReals::resize(size_t rows)
{
    if (m_plain)
        m_doubles.resize(rows);
    else
        m_scaled.resize(rows);
}

void PackedReals::assign(size_t rows, double value)
{
    clear();
    resize(rows);
    for (size_t row = 0; row < rows; ++row)
        set(row, value);
}

void PackedReals::reserve(size_t rows)
{
    if (m_plain)
        m_doubles.reserve(rows);
    else
        m_scaled.reserve(rows);
}
