#include "reportengine/ReportTextSearch.h"

#include "reportengine/ReportError.h"
#include "reportengine/ReportTextMetrics_p.h"

#include <array>

namespace ReportEngine {

namespace {

// What one UTF-16 unit becomes in a folded text: its base letter in lower case, or nothing for a
// combining mark. Surrogates stay as they are.
char16_t foldedUnit(char16_t unit)
{
    const QChar c(unit);
    if (c.isSurrogate())
        return unit;
    if (c.isMark())
        return 0;
    const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
    return decomposed.at(0).toCaseFolded().unicode();
}

// The same, looked up once for the first 256 units, which nearly all report texts are made of.
char16_t fold(char16_t unit)
{
    static const std::array<char16_t, 256> latin1 = [] {
        std::array<char16_t, 256> table{};
        for (char16_t u = 0; u < 256; ++u)
            table[u] = foldedUnit(u);
        return table;
    }();
    return unit < 256 ? latin1[unit] : foldedUnit(unit);
}

// A folded text with, for each of its units, the position of the unit of the original it came from.
struct FoldedText
{
    QString text;
    QVector<qsizetype> origin;
};

void foldInto(const QString &text, FoldedText &folded)
{
    folded.text.resize(0);
    folded.origin.resize(0);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = fold(text.at(i).unicode());
        if (unit == 0)
            continue;
        folded.text.append(QChar(unit));
        folded.origin.append(i);
    }
}

} // namespace

ReportTextSearch::ReportTextSearch(const QString &text)
    : m_text(text), m_folded(folded(text)), m_metrics(std::make_unique<ReportTextMetrics>())
{}

ReportTextSearch::~ReportTextSearch() = default;
ReportTextSearch::ReportTextSearch(ReportTextSearch &&) noexcept = default;
ReportTextSearch &ReportTextSearch::operator=(ReportTextSearch &&) noexcept = default;

QString ReportTextSearch::folded(const QString &text)
{
    FoldedText f;
    foldInto(text, f);
    return f.text;
}

bool ReportTextSearch::update(const ReportDocument *document)
{
    // Another document, or the same one produced again.
    if (document != m_document || (document && document->pageCount() < m_pagesSearched)) {
        m_document = document;
        m_pagesSearched = 0;
        m_hits.clear();
    }
    if (!document || isEmpty())
        return false;
    const qsizetype before = m_hits.size();
    try {
        for (; m_pagesSearched < document->pageCount(); ++m_pagesSearched)
            searchPage(*document, m_pagesSearched);
    } catch (const ReportError &) {
        // A page that cannot be read back from the pages' file: the search stops before it, and the
        // viewer tells the failure when it draws the page.
    }
    return m_hits.size() > before;
}

void ReportTextSearch::searchPage(const ReportDocument &document, int pageIndex)
{
    QByteArray stored; // the texts of m_primitives lie in it
    document.readPage(pageIndex, m_primitives, stored);
    FoldedText folded;
    for (const PagePrimitive &p : std::as_const(m_primitives)) {
        if (p.kind != PagePrimitive::Kind::Text)
            continue;
        foldInto(p.text, folded);
        for (qsizetype at = folded.text.indexOf(m_folded); at >= 0;
             at = folded.text.indexOf(m_folded, at + m_folded.size())) {
            const qsizetype from = folded.origin.at(at);
            qsizetype to = folded.origin.at(at + m_folded.size() - 1) + 1;
            while (to < p.text.size() && p.text.at(to).isMark()) // the accents of the last letter
                ++to;
            m_hits.append(ReportTextHit{pageIndex, hitBox(document, p, from, to)});
        }
    }
}

// The characters [from, to) of the text of `p`, where the devices draw them: the text takes its
// measured width in the box, placed by its alignment (as ReportTextShaper places it).
QRectF ReportTextSearch::hitBox(const ReportDocument &document, const PagePrimitive &p, qsizetype from, qsizetype to)
{
    const QFont &font = document.style(p.style).font;
    double left = p.x;
    if (p.alignment & (Qt::AlignRight | Qt::AlignHCenter)) {
        const double room = p.w - m_metrics->width(font, p.text);
        left += p.alignment & Qt::AlignRight ? room : room / 2;
    }
    left += m_metrics->width(font, p.text.left(from));
    return QRectF(left, p.y, m_metrics->width(font, p.text.mid(from, to - from)), m_metrics->lineHeight(font));
}

} // namespace ReportEngine
