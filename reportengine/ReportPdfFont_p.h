#pragma once

#include <QByteArray>
#include <QVector>
#include <QMap>
#include <QRawFont>
#include <QString>

#include <vector>

namespace ReportEngine {

// One font face as the PDF writer embeds it: a CID-keyed TrueType font whose character codes are
// the face's own glyph numbers (Identity-H), the glyphs the document uses kept and every other glyph
// emptied, with the widths of the used glyphs and a map from glyphs back to the characters they
// show, so that the text of the PDF can be selected and searched.
class ReportPdfFont
{
public:
    // `raw` at any size: the face is what counts.
    explicit ReportPdfFont(const QRawFont &raw);

    // Faces drawn with TrueType outlines can be embedded; the writer draws the glyphs of others as
    // shapes.
    bool isEmbeddable() const { return m_embeddable; }

    // Records that `glyph` is drawn for `characters` (empty when not known).
    void use(quint32 glyph, QStringView characters);

    // The font program with only the used glyphs (and the parts of composite glyphs they use).
    QByteArray subsetProgram() const;
    // The width of every used glyph, in glyph order, in thousandths of the em.
    QVector<std::pair<quint32, double>> widths() const;
    // The /ToUnicode CMap.
    QByteArray toUnicode() const;
    // The font name with a subset tag made from `index` (six capitals).
    QByteArray baseFont(int index) const;
    // The descriptor's metrics in thousandths of the em: /Ascent, /Descent, /CapHeight and /FontBBox.
    QByteArray descriptorMetrics() const;

private:
    quint16 advanceOf(quint32 glyph) const;

    QRawFont m_raw;
    bool m_embeddable = false;
    QByteArray m_head, m_hhea, m_maxp, m_hmtx, m_loca, m_glyf;
    quint16 m_unitsPerEm = 1000;
    quint16 m_glyphCount = 0;
    bool m_longLoca = false;
    // Used glyphs and the characters each shows.
    QMap<quint32, QString> m_used;
    // What `m_used` holds of each glyph, by glyph, so that a glyph met again costs no look-up.
    enum class Use : quint8 { None, WithoutCharacters, WithCharacters };
    std::vector<Use> m_useOf;
};

} // namespace ReportEngine
