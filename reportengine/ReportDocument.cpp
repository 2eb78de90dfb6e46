#include "reportengine/ReportDocument.h"

#include "reportengine/ReportPageStore_p.h"

#include <cstring>

namespace ReportEngine {

namespace {

// Encoded primitive: a 20-byte head (kind, alignment, style, x, y, w, h as floats) followed, for
// texts, by the length and the UTF-16 characters padded to 4 bytes, or, for images, the image number.
struct Head
{
    quint8 kind;
    quint8 alignment;
    quint16 style;
    float x, y, w, h;
};
static_assert(sizeof(Head) == 20);

quint8 encodeAlignment(Qt::Alignment a)
{
    return a & Qt::AlignRight ? 1 : a & Qt::AlignHCenter ? 2 : 0;
}

Qt::Alignment decodeAlignment(quint8 a)
{
    return a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

bool hasText(PagePrimitive::Kind kind)
{
    return kind == PagePrimitive::Kind::Text || kind == PagePrimitive::Kind::PageNumber;
}

} // namespace

ReportDocument::ReportDocument(const QSizeF &pageSizeMm)
    : m_pageSize(pageSizeMm), m_pages(std::make_unique<ReportPageStore>())
{}

ReportDocument::~ReportDocument() = default;

int ReportDocument::pageCount() const
{
    return m_pages->count();
}

int ReportDocument::addStyle(const PageStyle &style)
{
    const auto it = m_styleIndex.constFind(style);
    if (it != m_styleIndex.constEnd())
        return it.value();
    m_styles.append(style);
    const int index = int(m_styles.size() - 1);
    m_styleIndex.insert(style, index);
    return index;
}

int ReportDocument::addImage(const QImage &image)
{
    for (qsizetype i = 0; i < m_images.size(); ++i) {
        if (m_images.at(i).cacheKey() == image.cacheKey())
            return int(i);
    }
    m_images.append(image);
    return int(m_images.size() - 1);
}

void ReportDocument::encode(QByteArray &page, const PagePrimitive &p, double dx, double dy)
{
    const Head head{
        quint8(p.kind), encodeAlignment(p.alignment), quint16(p.style), float(p.x + dx), float(p.y + dy), float(p.w),
        float(p.h)};
    // One resize and plain copies: the page grows by a few bytes per primitive, many times a page.
    const quint32 length = hasText(p.kind) ? quint32(p.text.size()) : 0;
    const qsizetype textBytes = hasText(p.kind) ? 4 + qsizetype(length) * 2 + (length % 2 ? 2 : 0) : 0;
    const qsizetype imageBytes = p.kind == PagePrimitive::Kind::Image ? 4 : 0;
    const qsizetype at = page.size();
    page.resize(at + qsizetype(sizeof head) + textBytes + imageBytes);
    char *out = page.data() + at;
    std::memcpy(out, &head, sizeof head);
    // Taken from the array again, not advanced: GCC 12 for i386 otherwise takes out for a pointer into
    // Qt 5's shared empty array and stops the build (-Werror=stringop-overflow).
    out = page.data() + at + sizeof head;
    if (hasText(p.kind)) {
        std::memcpy(out, &length, 4);
        std::memcpy(out + 4, p.text.constData(), size_t(length) * 2);
        if (length % 2)
            std::memset(out + 4 + size_t(length) * 2, 0, 2); // keeps the next primitive 4-byte aligned
    } else if (imageBytes) {
        const qint32 image = p.image;
        std::memcpy(out, &image, 4);
    }
}

void ReportDocument::appendPage(const QByteArray &encoded)
{
    // A copy of exactly the page's size: the producer's buffer keeps its room for the next page.
    m_pages->append(QByteArray(encoded.constData(), encoded.size()));
}

void ReportDocument::forgetPagesBefore(int index)
{
    m_pages->forgetBefore(index);
}

QByteArray ReportDocument::storedPage(int index) const
{
    return m_pages->page(index);
}

qint64 ReportDocument::encodedSize() const
{
    return m_pages->totalBytes();
}

qint64 ReportDocument::pageBytesInMemory() const
{
    return m_pages->memoryBytes();
}

QVector<PagePrimitive> ReportDocument::page(int index) const
{
    QVector<PagePrimitive> primitives;
    QByteArray stored;
    readPage(index, primitives, stored);
    for (PagePrimitive &p : primitives)
        p.text = QString(p.text.constData(), p.text.size()); // a copy of its own, as the page may go
    return primitives;
}

void ReportDocument::readPage(int index, QVector<PagePrimitive> &primitives, QByteArray &stored) const
{
    stored = storedPage(index);
    decodePage(stored, primitives);
}

void ReportDocument::decodePage(const QByteArray &bytes, QVector<PagePrimitive> &primitives)
{
    primitives.resize(0);
    const char *in = bytes.constData();
    const char *end = in + bytes.size();
    while (in < end) {
        Head head;
        std::memcpy(&head, in, sizeof head);
        in += sizeof head;
        PagePrimitive p;
        p.kind = PagePrimitive::Kind(head.kind);
        p.alignment = decodeAlignment(head.alignment);
        p.style = head.style;
        p.x = head.x;
        p.y = head.y;
        p.w = head.w;
        p.h = head.h;
        if (hasText(p.kind)) {
            quint32 length;
            std::memcpy(&length, in, 4);
            // The characters stay in the stored page (4-byte aligned); no copy is made.
            p.text = QString::fromRawData(reinterpret_cast<const QChar *>(in + 4), length);
            in += 4 + ((qsizetype(length) * 2 + 3) & ~qsizetype(3));
        } else if (p.kind == PagePrimitive::Kind::Image) {
            qint32 image;
            std::memcpy(&image, in, 4);
            p.image = image;
            in += 4;
        }
        primitives.append(p);
    }
}

QString ReportDocument::printedText(const PagePrimitive &primitive, int pageIndex) const
{
    return printedText(primitive, pageIndex, m_complete ? pageCount() : -1);
}

QString ReportDocument::printedText(const PagePrimitive &primitive, int pageIndex, int pageCount)
{
    if (primitive.kind != PagePrimitive::Kind::PageNumber)
        return primitive.text;
    const QString count = pageCount >= 0 ? QString::number(pageCount) : QStringLiteral("?");
    return QString(primitive.text)
        .replace(QStringLiteral("%1"), QString::number(pageIndex + 1))
        .replace(QStringLiteral("%2"), count);
}

QStringList ReportDocument::pageTexts(int index) const
{
    QStringList texts;
    for (const PagePrimitive &p : page(index)) {
        if (hasText(p.kind))
            texts.append(printedText(p, index));
    }
    return texts;
}

qsizetype ReportDocument::drawnAlikeUntil(const QVector<PagePrimitive> &primitives, qsizetype from)
{
    const PagePrimitive &first = primitives.at(from);
    const bool text = hasText(first.kind);
    qsizetype end = from + 1;
    while (end < primitives.size() && primitives.at(end).style == first.style &&
           (text ? hasText(primitives.at(end).kind) : primitives.at(end).kind == first.kind))
        ++end;
    return end;
}

} // namespace ReportEngine
