// The PDF device's texts: any text, in the report's face or another, as a text or a page number,
// wrapped as a memo wraps it, is written to a whole PDF file without a crash.
#include "tests/fuzz/FuzzSupport.h"

#include "reportengine/ReportDocument.h"
#include "reportengine/ReportOutput.h"
#include "reportengine/ReportTextElements.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

using ReportEngine::PagePrimitive;
using ReportEngine::PageStyle;
using ReportEngine::ReportDocument;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_pdftext";
    static char *argv[] = {name, nullptr};
    // Qt picks its platform plugin while the application is constructed, so the variable has to be
    // set first; otherwise the harness would need a display.
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    static QTemporaryDir dir;
    if (size < 2)
        return 0;
    // One byte picks the whole style: bits 0 and 1 the face, bit 2 bold, bit 3 underline, the high
    // four bits a size from 4 to 19 points, and bit 1 again the alignment. 0xA6 gives FreeSans at
    // 14 points, bold, not underlined, right-aligned.
    const uint8_t choice = data[0];
    const QString text = FuzzSupport::text(data + 1, size - 1);

    static const char *faces[] = {"Liberation Sans", "DejaVu Sans", "FreeSans", "Liberation Mono"};
    QFont font(QString::fromLatin1(faces[choice % 4]));
    font.setPointSizeF(4 + (choice >> 4));
    font.setBold(choice & 4);
    font.setUnderline(choice & 8);
    ReportDocument document(QSizeF(210, 297));
    const int style = document.addStyle(PageStyle::forText(font));

    QByteArray page;
    // p is reused for every primitive of the page, so a field not set again keeps its earlier
    // value.
    PagePrimitive p;
    p.style = style;
    p.x = 10;
    p.y = 10;
    p.w = 60;
    p.h = 5;
    p.text = text;
    p.alignment = choice & 2 ? Qt::AlignRight : Qt::AlignLeft;
    ReportDocument::encode(page, p);
    p.kind = PagePrimitive::Kind::PageNumber;
    p.text = text + QStringLiteral(" %1 de %2");
    p.y = 20;
    ReportDocument::encode(page, p);
    p.kind = PagePrimitive::Kind::Text;
    for (const QString &line : ReportEngine::wrapText(font, text.left(2000), 40, true)) {
        p.y += 4;
        p.text = line;
        ReportDocument::encode(page, p);
        // Lines start at y 24 and step by 4. The one at 284 is still encoded before the loop ends,
        // so at most 66 are.
        if (p.y > 280)
            break;
    }
    document.appendPage(page);
    document.setComplete();

    const QString path = dir.filePath(QStringLiteral("texto.pdf"));
    ReportEngine::ReportOutput::writePdf(document, path, text.left(100));
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly), path);
    const QByteArray pdf = file.readAll();
    // Trimmed because a line end may follow the closing marker.
    FUZZ_CHECK(pdf.startsWith("%PDF-") && pdf.trimmed().endsWith("%%EOF"), text);
    return 0;
}
