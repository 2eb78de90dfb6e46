// The packed cells of the in-memory table's columns: every value reads back as stored whatever
// order the values come in (cells widened, steps shortened, values too far apart for a distance),
// nulls widen nothing, decimals read back the very same double or the column keeps doubles, and a
// table edited past its cells' width reads every row as before.

#include "data/MemoryTableCells_p.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <random>

Q_DECLARE_METATYPE(std::vector<qint64>)
Q_DECLARE_METATYPE(std::vector<double>)

class tst_MemoryTableCells : public QObject
{
    Q_OBJECT

private slots:
    void integersReadBack_data();
    void integersReadBack();
    void integersWrittenInPlace();
    void widthFollowsTheSpread_data();
    void widthFollowsTheSpread();
    void nullCellsWidenNothing();
    void compactFitsTheValues();
    void realsReadBack_data();
    void realsReadBack();
    void realsWrittenInPlace();
};

namespace {

constexpr qint64 lowest = std::numeric_limits<qint64>::min();
constexpr qint64 highest = std::numeric_limits<qint64>::max();
constexpr qint64 day = 86400000;
constexpr qint64 someDay = 2460000 * day; // a date-time cell: milliseconds from Julian day 0

std::vector<qint64> randomIntegers(qint64 from, qint64 to, int count)
{
    std::mt19937_64 random(7);
    std::uniform_int_distribution<qint64> pick(from, to);
    std::vector<qint64> values;
    for (int i = 0; i < count; ++i)
        values.push_back(pick(random));
    return values;
}

} // namespace

void tst_MemoryTableCells::integersReadBack_data()
{
    QTest::addColumn<std::vector<qint64>>("values");
    QTest::newRow("one value") << std::vector<qint64>{42};
    QTest::newRow("equal values") << std::vector<qint64>(100, -5);
    QTest::newRow("indexes of texts") << randomIntegers(0, 70000, 5000);
    QTest::newRow("days at midnight, then a time")
        << std::vector<qint64>{someDay, someDay + 3 * day, someDay - 40 * day, someDay + 1000, someDay + 1};
    QTest::newRow("whole seconds of a quarter")
        << std::vector<qint64>{someDay, someDay + 90 * day - 1000, someDay + 1000 * 37, someDay - 1000 * 3600};
    QTest::newRow("every width in turn") << std::vector<qint64>{
        0, 100, -300, 40000, -8000000, 9000000, 3000000000LL, -(qint64(1) << 50), 7};
    QTest::newRow("the ends of the range") << std::vector<qint64>{0, highest, lowest, -1, 1, lowest + 1, highest - 1};
    QTest::newRow("far apart from the first") << std::vector<qint64>{lowest, highest, 0};
    QTest::newRow("random, all widths") << randomIntegers(-(qint64(1) << 40), qint64(1) << 40, 2000);
}

void tst_MemoryTableCells::integersReadBack()
{
    QFETCH(std::vector<qint64>, values);
    PackedIntegers cells;
    for (const qint64 value : values)
        cells.push_back(value);
    QCOMPARE(cells.size(), values.size());
    for (size_t row = 0; row < values.size(); ++row)
        QCOMPARE(cells.at(row), values[row]);
}

void tst_MemoryTableCells::integersWrittenInPlace()
{
    // As the loader and the edits write them: room made first, then cells set in any order,
    // overwritten with values that need more bytes or a shorter step.
    const std::vector<qint64> values = randomIntegers(-1000000, 1000000, 3000);
    PackedCells cells;
    cells.resize(values.size());
    for (size_t row = values.size(); row-- > 0;)
        cells[row] = values[row] * 1000;
    cells[10] = 7;
    cells[11] = highest;
    cells[12] = cells[13];
    for (size_t row = 0; row < values.size(); ++row) {
        const qint64 expected = row == 10   ? 7
                                : row == 11 ? highest
                                : row == 12 ? values[13] * 1000
                                            : values[row] * 1000;
        QCOMPARE(qint64(cells[row]), expected);
    }
    cells.assign(5, someDay);
    QCOMPARE(cells.size(), size_t(5));
    QCOMPARE(cells.at(4), someDay);
}

void tst_MemoryTableCells::widthFollowsTheSpread_data()
{
    QTest::addColumn<std::vector<qint64>>("values");
    QTest::addColumn<int>("width");
    QTest::newRow("a quarter of days at midnight") << std::vector<qint64>{someDay, someDay + 89 * day} << 1;
    QTest::newRow("a quarter in whole seconds")
        << std::vector<qint64>{someDay, someDay + 1000, someDay + 90 * day - 1000} << 3;
    QTest::newRow("a year in whole seconds")
        << std::vector<qint64>{someDay, someDay + 1000, someDay + 366 * day - 1000} << 4;
    QTest::newRow("milliseconds of a day") << std::vector<qint64>{someDay, someDay + 1, someDay + day - 1} << 4;
    QTest::newRow("300 texts") << std::vector<qint64>{0, 1, 299} << 2;
    QTest::newRow("ids far from 0") << std::vector<qint64>{5000000000LL, 5000000100LL} << 1;
}

void tst_MemoryTableCells::widthFollowsTheSpread()
{
    QFETCH(std::vector<qint64>, values);
    QFETCH(int, width);
    PackedIntegers cells;
    for (const qint64 value : values)
        cells.push_back(value);
    QCOMPARE(cells.width(), width);
}

void tst_MemoryTableCells::nullCellsWidenNothing()
{
    PackedCells cells;
    cells.resize(1); // a null
    cells.push_back(someDay);
    cells.resize(3); // a null
    cells.push_back(someDay + 2 * day);
    QCOMPARE(cells.width(), 1);
    QCOMPARE(cells.at(1), someDay);
    QCOMPARE(cells.at(3), someDay + 2 * day);
}

void tst_MemoryTableCells::compactFitsTheValues()
{
    // Nulls written as 0 (as the loader writes them) spread the cells of dates to 8 bytes; once
    // the nulls are known the cells take what the dates need.
    PackedCells cells;
    std::vector<bool> nulls;
    for (int i = 0; i < 500; ++i) {
        const bool null = i % 7 == 0;
        cells.push_back(null ? 0 : someDay + (i % 90) * day + i * 1000);
        nulls.push_back(null);
    }
    QCOMPARE(cells.width(), 8);
    cells.compact(nulls);
    QCOMPARE(cells.width(), 3);
    for (int i = 0; i < 500; ++i) {
        if (!nulls[size_t(i)])
            QCOMPARE(cells.at(size_t(i)), someDay + (i % 90) * day + i * 1000);
    }
    cells.compact(std::vector<bool>(500, true)); // nothing but nulls
    QCOMPARE(cells.width(), 1);
}

void tst_MemoryTableCells::realsReadBack_data()
{
    QTest::addColumn<std::vector<double>>("values");
    QTest::addColumn<bool>("packed"); // narrower than doubles
    QTest::newRow("weights in grams") << std::vector<double>{45.125, 130.004, 0.001, 99.999, 61.5} << true;
    QTest::newRow("whole kilograms") << std::vector<double>{3, 1200, -7, 0} << true;
    QTest::newRow("finer scale later") << std::vector<double>{1.5, 2.25, 3.125, 0.0625, 1e-6} << true;
    QTest::newRow("a third") << std::vector<double>{45.125, 1.0 / 3, 2.5} << false;
    QTest::newRow("minus zero") << std::vector<double>{1.5, -0.0, 2} << false;
    QTest::newRow("not a number") << std::vector<double>{1, std::nan(""), 2} << false;
    QTest::newRow("infinity") << std::vector<double>{std::numeric_limits<double>::infinity(), 2} << false;
    QTest::newRow("too large for a scale") << std::vector<double>{0.5, 1e300} << false;
    QTest::newRow("large, then a fraction") << std::vector<double>{1e13, 0.001} << false;
}

void tst_MemoryTableCells::realsReadBack()
{
    QFETCH(std::vector<double>, values);
    QFETCH(bool, packed);
    PackedReals cells;
    for (const double value : values)
        cells.push_back(value);
    QCOMPARE(cells.size(), values.size());
    for (size_t row = 0; row < values.size(); ++row) {
        const double read = cells.at(row);
        // The very same double: its bits, so that -0.0 and NaN count.
        QCOMPARE(std::memcmp(&read, &values[row], sizeof read), 0);
    }
    QCOMPARE(cells.capacityBytes() < values.size() * sizeof(double), packed);
}

void tst_MemoryTableCells::realsWrittenInPlace()
{
    PackedReals cells;
    cells.resize(1000);
    for (size_t row = 0; row < 1000; ++row)
        cells[row] = double(row) / 8;
    cells[3] = 0.1;
    cells[4] = cells[5];
    QCOMPARE(double(cells[3]), 0.1);
    QCOMPARE(double(cells[4]), 5.0 / 8);
    QCOMPARE(double(cells[999]), 999.0 / 8);
    cells[6] = 1.0 / 3; // doubles from now on
    QCOMPARE(double(cells[6]), 1.0 / 3);
    QCOMPARE(double(cells[999]), 999.0 / 8);
    QCOMPARE(cells.capacityBytes(), 1000 * sizeof(double));
}

QTEST_APPLESS_MAIN(tst_MemoryTableCells)
#include "tst_memorytablecells.moc"
