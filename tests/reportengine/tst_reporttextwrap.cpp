#include "reportengine/ReportTextElements.h"
#include "reportengine/ReportTextMetrics_p.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

using namespace ReportEngine;

// Wrapping a text as the engine defines it: paragraphs at line breaks, lines filled word by word,
// and a word wider than the width broken into the longest prefixes that fit. The definition is
// written here the plain way, each candidate measured whole, and the engine must give the same
// lines for every text and width.
class tst_ReportTextWrap : public QObject
{
    Q_OBJECT

private slots:
    void wrapIsTheLongestPrefixThatFits_data();
    void wrapIsTheLongestPrefixThatFits();
    void longWordsBreakIntoFullLines();
};

namespace {

// The engine measures at 100 pixels per point.
constexpr double MmPerPixel = 25.4 / 72.0 / 100;

double measured(const QRawFont &raw, const QString &text)
{
    double total = 0;
    for (const QPointF &a : raw.advancesForGlyphIndexes(raw.glyphIndexesForString(text), QRawFont::UseDesignMetrics))
        total += a.x();
    return total;
}

QStringList wrapByDefinition(const QFont &font, const QString &text, double widthMm, bool keepEmptyLines)
{
    const QRawFont raw = ReportTextMetrics::measuringFont(font);
    const double limit = widthMm / MmPerPixel;
    QStringList lines;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString &paragraph : normalized.split(u'\n')) {
        if (paragraph.trimmed().isEmpty()) {
            if (keepEmptyLines)
                lines.append(QString());
            continue;
        }
        QString line;
        for (const QString &word : paragraph.split(u' ')) {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            if (measured(raw, candidate) <= limit) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                lines.append(line);
            line = word;
            // The longest prefix (of at least one character) that fits, tried from the longest down.
            while (line.size() > 1 && measured(raw, line) > limit) {
                qsizetype fit = line.size() - 1;
                while (fit > 1 && measured(raw, line.left(fit)) > limit)
                    --fit;
                lines.append(line.left(fit));
                line = line.mid(fit);
            }
        }
        lines.append(line);
    }
    return lines;
}

QString repeated(const QString &piece, int times)
{
    QString s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

} // namespace

void tst_ReportTextWrap::wrapIsTheLongestPrefixThatFits_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<bool>("keepEmptyLines");

    const QFont sans(QStringLiteral("Liberation Sans"), 7);
    const QFont dejaVu(QStringLiteral("DejaVu Sans"), 9);
    const QFont bold = [] {
        QFont f(QStringLiteral("Liberation Sans"), 8);
        f.setBold(true);
        return f;
    }();
    const QString word = QStringLiteral("DESOSSADOSTRASEIROSDIANTEIROSPONTASDEAGULHA");
    const QString astral = repeated(QStringLiteral("a\U0001D400b\U0001F600"), 6); // surrogate pairs
    const QString lone = QStringLiteral("abc") + QChar(0xD83D) + QStringLiteral("def") + QChar(0xDE00) +
                         QStringLiteral("ghi") + QChar(0xD83D); // halves without their pair
    const QString accents = QStringLiteral("Ac\u0327ougue C\u00C2MARA Fri\u0301gori\u0301fica ");
    const QString scripts = QStringLiteral("\u0C0A\u0C0A\u1780\u1780\u4E2D\u6587\u0627\u0644\u0639\u0631\u0628\u064A");

    struct Case
    {
        const char *name;
        QFont font;
        QString text;
        QList<double> widths;
        bool keepEmptyLines;
    };
    const QList<double> widths{0, 0.5, 1.2, 3, 7.5, 20, 48.95, 150};
    const QList<Case> cases{
        {"empty", sans, QString(), {10}, true},
        {"short words", sans, QStringLiteral("Quartos desossados por ordem de produção e destino"), widths, false},
        {"one long word", sans, word, widths, false},
        {"long word after a short one", sans, QStringLiteral("OP ") + word + QStringLiteral(" fim"), widths, false},
        {"long words in a row", bold, word + u' ' + word + u' ' + word, widths, false},
        {"runs of spaces", sans, QStringLiteral("  a   b    ") + word + QStringLiteral("     c  "), widths, false},
        {"line breaks and empty lines kept", sans, QStringLiteral("linha um\r\n\r\nlinha\rtrês\n\n   \n") + word,
         widths, true},
        {"line breaks and empty lines dropped", sans, QStringLiteral("linha um\r\n\r\nlinha\rtrês\n\n   \n") + word,
         widths, false},
        {"surrogate pairs", dejaVu, astral + u' ' + astral, widths, false},
        {"lone surrogates", dejaVu, lone + u' ' + lone + lone, widths, false},
        {"combining accents", dejaVu, repeated(accents, 4), widths, false},
        {"other scripts", dejaVu, repeated(scripts, 5), widths, false},
        {"tabs and controls", sans, QStringLiteral("a\tb\u0001c\u00A0d ") + word, widths, false},
        {"negative width", sans, QStringLiteral("ab cd"), {-1}, false},
    };
    for (const Case &c : cases) {
        for (const double w : c.widths)
            QTest::addRow("%s, %g mm", c.name, w) << c.font << c.text << w << c.keepEmptyLines;
    }

    // Widths exactly those of a first line: the line fits.
    const auto exactWidth = [](const QFont &font, const QString &line) {
        const double advance = measured(ReportTextMetrics::measuringFont(font), line);
        double widthMm = advance * MmPerPixel;
        while (widthMm / MmPerPixel < advance)
            widthMm = std::nextafter(widthMm, 1e9);
        while (widthMm / MmPerPixel > advance)
            widthMm = std::nextafter(widthMm, -1e9);
        return widthMm;
    };
    const QString words = QStringLiteral("Quartos desossados por ordem");
    QTest::newRow("exactly two words wide")
        << sans << words << exactWidth(sans, QStringLiteral("Quartos desossados")) << false;
    QTest::newRow("exactly ten letters of a long word wide")
        << bold << word << exactWidth(bold, word.left(10)) << false;

    // Texts drawn at random from a small alphabet that mixes narrow and wide characters, spaces,
    // line breaks and both halves of surrogate pairs, at random widths around a few characters.
    const QString alphabet = QStringLiteral("iIlmMW.0 \n\u00C7\u0301\u4E2D") + QChar(0xD83D) + QChar(0xDE00);
    QRandomGenerator random(27);
    for (int n = 0; n < 300; ++n) {
        QString text;
        const int length = random.bounded(1, 60);
        for (int i = 0; i < length; ++i) {
            if (random.bounded(4) == 0) {
                text += QStringLiteral("\U0001F600");
                continue;
            }
            text += alphabet.at(random.bounded(int(alphabet.size())));
        }
        const double w = random.bounded(200) / 10.0;
        QTest::addRow("random %d, %g mm", n, w) << (n % 2 ? dejaVu : sans) << text << w << bool(n % 3 == 0);
    }
}

void tst_ReportTextWrap::wrapIsTheLongestPrefixThatFits()
{
    QFETCH(QFont, font);
    QFETCH(QString, text);
    QFETCH(double, widthMm);
    QFETCH(bool, keepEmptyLines);
    ReportTextMetrics metrics;
    const QStringList expected = wrapByDefinition(font, text, widthMm, keepEmptyLines);
    QCOMPARE(metrics.wrap(font, text, widthMm, keepEmptyLines), expected);
    QCOMPARE(metrics.wrap(font, text, widthMm, keepEmptyLines), expected); // from the cache
    QCOMPARE(wrapText(font, text, widthMm, keepEmptyLines), expected);
    // A text's width is the same sum, taken character by character.
    QCOMPARE(metrics.width(font, text), measured(ReportTextMetrics::measuringFont(font), text) * MmPerPixel);
}

void tst_ReportTextWrap::longWordsBreakIntoFullLines()
{
    // A word of 120,000 characters: every line but the last is as wide as fits, and no character is
    // lost or repeated. Checked against the widths, as the plain definition would take too long.
    const QFont font(QStringLiteral("Liberation Sans"), 7);
    QString word;
    for (int i = 0; i < 120000; ++i)
        word += QChar(u'A' + i % 26);
    const double widthMm = 40;
    ReportTextMetrics metrics;
    const QStringList lines = metrics.wrap(font, word, widthMm, false);
    QVERIFY(lines.size() > 1000);
    QCOMPARE(lines.join(QString()), word);
    const QRawFont raw = ReportTextMetrics::measuringFont(font);
    const double limit = widthMm / MmPerPixel;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString &line = lines.at(i);
        QVERIFY2(measured(raw, line) <= limit, qPrintable(line));
        QVERIFY2(measured(raw, line + lines.at(i + 1).left(1)) > limit, qPrintable(line));
    }
    QVERIFY(measured(raw, lines.last()) <= limit);
}

QTEST_MAIN(tst_ReportTextWrap)
#include "tst_reporttextwrap.moc"
