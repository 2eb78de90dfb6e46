// Breaking long words: a memo's text of one unbroken word wrapped to a 40 mm column, against a text of
// the same length in words of eight letters (the common case) as the baseline, median of `runs` (5).
//
//   bench_wordbreak [runs]
#include "reportengine/ReportTextElements.h"

#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString oneWord(int length)
{
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i)
        text += QChar(u'A' + i % 26);
    return text;
}

QString words(int length)
{
    QString text = oneWord(length);
    for (int i = 8; i < length; i += 9)
        text[i] = u' ';
    return text;
}

// Median wall-clock milliseconds of wrapping `text`, and its line count.
double medianMs(const QFont &font, const QString &text, int runs, qsizetype &lines)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        lines = ReportEngine::wrapText(font, text, 40, false).size();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    const QFont font(QStringLiteral("Liberation Sans"), 7);
    std::printf("wrapping to 40 mm, median of %d runs (target: 120,000 characters of one word < 1000 ms)\n", runs);
    for (const int length : {3000, 8000, 120000, 480000}) {
        qsizetype wordLines = 0, baseLines = 0;
        const double word = medianMs(font, oneWord(length), runs, wordLines);
        const double base = medianMs(font, words(length), runs, baseLines);
        std::printf("  %7d characters: one word %8.1f ms (%6lld lines), words of 8 %8.1f ms (%6lld lines)\n", length,
                    word, qlonglong(wordLines), base, qlonglong(baseLines));
        std::fflush(stdout);
    }
    return 0;
}
