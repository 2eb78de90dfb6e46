/*
 * Takes the tables of one font face and builds from them what a PDF needs to embed it: a reduced
 * TrueType program, the glyph widths, a map back to characters, a tagged name and the descriptor's
 * metrics. The constructor checks the table sizes that the later reads at fixed offsets rely on.
 * Glyphs are gathered by use() in m_used, and the const methods turn that map into output, so they
 * belong after the last glyph was recorded.
 */
#include "reportengine/ReportPdfFont_p.h"

#include <QVector>
#include <QSet>

#include <algorithm>

namespace ReportEngine {

namespace {

// Big-endian, as the font's tables are: bytes 01 F4 give 500. The casts keep a byte of 0x80 or
// more from being sign-extended. The caller sees to it that both bytes are inside the data.
quint16 read16(const QByteArray &data, qsizetype at)
{
    return quint16((quint8(data.at(at)) << 8) | quint8(data.at(at + 1)));
}

qint16 readSigned16(const QByteArray &data, qsizetype at)
{
    return qint16(read16(data, at));
}

quint32 read32(const QByteArray &data, qsizetype at)
{
    return (quint32(read16(data, at)) << 16) | read16(data, at + 2);
}

void put16(QByteArray &data, quint16 value)
{
    data.append(char(value >> 8)).append(char(value & 0xff));
}

void put32(QByteArray &data, quint32 value)
{
    put16(data, quint16(value >> 16));
    put16(data, quint16(value & 0xffff));
}

// Overwrites four bytes that must be there already. data() detaches a shared array, so a copy of a
// table can be patched without changing the table it came from.
void set32(QByteArray &data, qsizetype at, quint32 value)
{
    char *bytes = data.data() + at;
    bytes[0] = char(value >> 24);
    bytes[1] = char((value >> 16) & 0xff);
    bytes[2] = char((value >> 8) & 0xff);
    bytes[3] = char(value & 0xff);
}

void padTo4(QByteArray &data)
{
    while (data.size() % 4)
        data.append('\0');
}

// Takes the data by value so that the padding touches only this copy. The sum is meant to wrap at
// 32 bits.
quint32 checksum(QByteArray data)
{
    padTo4(data);
    quint32 sum = 0;
    for (qsizetype at = 0; at < data.size(); at += 4)
        sum += read32(data, at);
    return sum;
}

// An sfnt file of the given tables (tag, data), in tag order as the format asks.
QByteArray sfnt(QVector<std::pair<QByteArray, QByteArray>> tables)
{
    std::sort(tables.begin(), tables.end());
    const quint16 count = quint16(tables.size());
    // The directory's search fields rest on the largest power of two not above the count: 9 tables
    // give a power of 8 and a log of 3, written as 128, 3 and 16.
    quint16 power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray file;
    put32(file, 0x00010000);
    put16(file, count);
    put16(file, quint16(power * 16));
    put16(file, log2);
    put16(file, quint16(count * 16 - power * 16));
    // The tables start after the 12-byte header and 16 bytes for each directory entry: with 9
    // tables, at byte 156.
    quint32 offset = 12 + 16 * quint32(count);
    for (const auto &[tag, data] : tables) {
        file.append(tag);
        put32(file, checksum(data));
        put32(file, offset);
        put32(file, quint32(data.size()));
        // Rounded up as padTo4() pads below, so that the offsets match the bytes written: a table
        // of 54 bytes takes 56, while its entry keeps the length 54.
        offset += quint32((data.size() + 3) / 4 * 4);
    }
    qsizetype headAt = -1;
    for (const auto &[tag, data] : tables) {
        if (tag == "head")
            headAt = file.size();
        file.append(data);
        padTo4(file);
    }
    if (headAt >= 0) // the whole file sums to the font format's magic number
        set32(file, headAt + 8, 0xB1B0AFBA - checksum(file));
    return file;
}

// The glyphs a composite glyph is made of.
QList<quint32> componentsOf(const QByteArray &glyph)
{
    QList<quint32> components;
    // A glyph header is 10 bytes, and a negative contour count in it marks a composite; simple and
    // empty glyphs have no components.
    if (glyph.size() < 10 || readSigned16(glyph, 0) >= 0)
        return components;
    constexpr quint16 ArgsAreWords = 0x0001, HasScale = 0x0008, MoreComponents = 0x0020, HasXYScale = 0x0040,
                      HasTwoByTwo = 0x0080;
    qsizetype at = 10;
    // Set beforehand so that the first component is read; after that each record says whether
    // another follows.
    quint16 flags = MoreComponents;
    while ((flags & MoreComponents) && at + 4 <= glyph.size()) {
        flags = read16(glyph, at);
        components.append(read16(glyph, at + 2));
        // A record is flags and glyph number (4 bytes), two arguments as words or bytes, then an
        // optional scale: word arguments with a single scale make 4 + 4 + 2 = 10 bytes.
        at += 4 + ((flags & ArgsAreWords) ? 4 : 2);
        if (flags & HasScale)
            at += 2;
        else if (flags & HasXYScale)
            at += 4;
        else if (flags & HasTwoByTwo)
            at += 8;
    }
    return components;
}

QByteArray hex16(quint32 value)
{
    return QByteArray::number(value, 16).rightJustified(4, '0').toUpper();
}

} // namespace

ReportPdfFont::ReportPdfFont(const QRawFont &raw) : m_raw(raw)
{
    m_head = raw.fontTable("head");
    m_hhea = raw.fontTable("hhea");
    m_maxp = raw.fontTable("maxp");
    m_hmtx = raw.fontTable("hmtx");
    m_loca = raw.fontTable("loca");
    m_glyf = raw.fontTable("glyf");
    // The sizes cover the fixed offsets read here and in the other methods, such as the metric
    // count at byte 34 of hhea. A face without a glyf table stops here and is not embeddable.
    m_embeddable = m_head.size() >= 54 && m_hhea.size() >= 36 && m_maxp.size() >= 6 && !m_loca.isEmpty() &&
                   !m_glyf.isEmpty() && m_hmtx.size() >= 4;
    if (!m_embeddable)
        return;
    // At least 1, because widths() and descriptorMetrics() divide by it.
    m_unitsPerEm = std::max<quint16>(read16(m_head, 18), 1);
    m_longLoca = readSigned16(m_head, 50) == 1;
    m_glyphCount = read16(m_maxp, 4);
    // The loca table has one offset more than there are glyphs, the end of the last one. This
    // check is what lets subsetProgram() read the entry after any glyph below the count.
    if (m_loca.size() < (qsizetype(m_glyphCount) + 1) * (m_longLoca ? 4 : 2))
        m_embeddable = false;
}

void ReportPdfFont::use(quint32 glyph, QStringView characters)
{
    if (glyph <= 0xffff) { // a TrueType glyph index; anything else goes to the map alone
        if (glyph >= m_useOf.size())
            m_useOf.resize(size_t(glyph) + 1, Use::None);
        Use &use = m_useOf[glyph];
        // Nothing new can be learnt from such a call. A glyph first met without characters is
        // still open to getting them later, and the first characters recorded for a glyph stay.
        if (use == Use::WithCharacters || (use == Use::WithoutCharacters && characters.isEmpty()))
            return;
        use = characters.isEmpty() ? Use::WithoutCharacters : Use::WithCharacters;
    }
    auto it = m_used.find(glyph);
    if (it == m_used.end())
        m_used.insert(glyph, characters.toString());
    else if (it->isEmpty())
        *it = characters.toString();
}

// Only the first glyphs have a 4-byte record with an advance; those after them share the last one.
// With 3 records, glyph 10 reads record 2, at byte 8.
quint16 ReportPdfFont::advanceOf(quint32 glyph) const
{
    const quint32 metrics = std::max<quint16>(read16(m_hhea, 34), 1);
    const qsizetype at = 4 * qsizetype(std::min(glyph, metrics - 1));
    return at + 2 <= m_hmtx.size() ? read16(m_hmtx, at) : 0;
}

// Glyphs keep their numbers, since the PDF's character codes are those numbers; a dropped glyph
// becomes an empty one.
QByteArray ReportPdfFont::subsetProgram() const
{
    auto glyphData = [this](quint32 glyph) {
        if (glyph >= m_glyphCount)
            return QByteArray();
        // Short offsets are stored halved, hence the factor of two.
        const quint32 from = m_longLoca ? read32(m_loca, 4 * glyph) : 2u * read16(m_loca, 2 * glyph);
        const quint32 to = m_longLoca ? read32(m_loca, 4 * (glyph + 1)) : 2u * read16(m_loca, 2 * (glyph + 1));
        // Equal offsets are a glyph without an outline, such as a space. Offsets out of order or
        // past the table are treated the same way.
        if (to <= from || to > quint32(m_glyf.size()))
            return QByteArray();
        return m_glyf.mid(from, to - from);
    };
    QSet<quint32> kept;
    QList<quint32> pending = m_used.keys();
    pending.append(0); // the missing-character glyph, which every font keeps
    // Components can be composites themselves, so they join the same list; the check against the
    // kept set also ends a circle of glyphs that name each other.
    while (!pending.isEmpty()) {
        const quint32 glyph = pending.takeLast();
        if (kept.contains(glyph))
            continue;
        kept.insert(glyph);
        pending.append(componentsOf(glyphData(glyph)));
    }
    QByteArray glyf, loca;
    for (quint32 glyph = 0; glyph < m_glyphCount; ++glyph) {
        // Written before the glyph's data, so a dropped glyph gets the same offset as the one
        // after it, which means a length of zero.
        put32(loca, quint32(glyf.size()));
        if (kept.contains(glyph)) {
            glyf.append(glyphData(glyph));
            padTo4(glyf);
        }
    }
    put32(loca, quint32(glyf.size()));
    QByteArray head = m_head;
    head[50] = 0; // long offsets in the new loca
    head[51] = 1;
    // Cleared because sfnt() sums the table and the whole file with this field at zero, and fills
    // it in last.
    set32(head, 8, 0);
    QVector<std::pair<QByteArray, QByteArray>> tables{{"head", head},   {"hhea", m_hhea}, {"maxp", m_maxp},
                                                      {"hmtx", m_hmtx}, {"loca", loca},   {"glyf", glyf}};
    for (const char *tag : {"cvt ", "fpgm", "prep"}) { // hinting, which small print needs
        const QByteArray table = m_raw.fontTable(tag);
        if (!table.isEmpty())
            tables.append({QByteArray(tag), table});
    }
    return sfnt(tables);
}

// An advance of 1024 in a face of 2048 units per em gives 500. The order comes from the sorted
// map, and the writer's width array needs it to find runs of neighbouring glyphs.
QVector<std::pair<quint32, double>> ReportPdfFont::widths() const
{
    QVector<std::pair<quint32, double>> widths;
    for (auto it = m_used.keyBegin(); it != m_used.keyEnd(); ++it)
        widths.append({*it, advanceOf(*it) * 1000.0 / m_unitsPerEm});
    return widths;
}

QByteArray ReportPdfFont::toUnicode() const
{
    QVector<std::pair<quint32, QString>> mapped;
    for (auto it = m_used.cbegin(); it != m_used.cend(); ++it) {
        if (!it.value().isEmpty())
            mapped.append({it.key(), it.value()});
    }
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    for (qsizetype from = 0; from < mapped.size(); from += 100) { // at most 100 entries a block
        const qsizetype to = std::min<qsizetype>(from + 100, mapped.size());
        cmap += QByteArray::number(to - from) + " beginbfchar\n";
        for (qsizetype i = from; i < to; ++i) {
            cmap += '<' + hex16(mapped.at(i).first) + "> <";
            // One group of four digits for each UTF-16 unit, so a character outside the basic
            // plane comes out as its surrogate pair, eight digits.
            for (const QChar c : mapped.at(i).second)
                cmap += hex16(c.unicode());
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    return cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

QByteArray ReportPdfFont::baseFont(int index) const
{
    QByteArray tag(6, 'A');
    // The index in base 26, filled from the right: 0 gives AAAAAA and 27 gives AAAABB. Different
    // indexes keep subsets apart.
    for (int i = 5, n = index; i >= 0 && n > 0; --i, n /= 26)
        tag[i] = char('A' + n % 26);
    QByteArray name;
    // Other characters are dropped because the name is written bare after a slash, where a space
    // or a bracket would end it.
    for (const QChar c : m_raw.familyName() + u'-' + m_raw.styleName()) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-')
            name += char(c.unicode());
    }
    return tag + '+' + name;
}

QByteArray ReportPdfFont::descriptorMetrics() const
{
    // An ascent of 1900 in a face of 2048 units per em gives 928. The ascent also serves as the
    // capital height.
    const auto scaled = [this](int units) { return QByteArray::number(qRound(units * 1000.0 / m_unitsPerEm)); };
    const QByteArray ascent = scaled(readSigned16(m_hhea, 4));
    return "/Ascent " + ascent + " /Descent " + scaled(readSigned16(m_hhea, 6)) + " /CapHeight " + ascent +
           " /FontBBox [" + scaled(readSigned16(m_head, 36)) + ' ' + scaled(readSigned16(m_head, 38)) + ' ' +
           scaled(readSigned16(m_head, 40)) + ' ' + scaled(readSigned16(m_head, 42)) + ']';
}

} // namespace ReportEngine
