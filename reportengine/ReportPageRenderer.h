#pragma once

#include <QHash>
#include <QRawFont>

class QPainter;
class ReportDocument;
struct PagePrimitive;

// Draws the pages of a document on any painter (screen, printer, PDF). The painter's coordinates
// are taken as device pixels; `pixelsPerMm` scales the page. Texts are drawn as glyph runs of the
// fonts at the device's size, which keeps a PDF's text selectable and its fonts embedded.
class ReportPageRenderer
{
public:
    explicit ReportPageRenderer(const ReportDocument &document);

    void render(QPainter &painter, int pageIndex, double pixelsPerMm);

private:
    void drawText(QPainter &painter, const PagePrimitive &p, const QString &text, double scale);
    const QRawFont &rawFont(int style, double scale);

    const ReportDocument &m_document;
    double m_fontScale = 0;
    QHash<int, QRawFont> m_fonts;
};
