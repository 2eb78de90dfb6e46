/*
 * Prints small reports to PDF files and to a QPrinter that writes PDF, then checks the files with
 * command-line tools. Most tests take their report from makeReport, choose a device and a file
 * name, call print and read the result back through run or runBytes. The "N de M" footer that
 * makeReport adds is what shows which pages came out and in what order. The data source is
 * declared before the report that points to it, so it is destroyed after it.
 */
#include "compat/QtCompat.h"
#include "ReportTestSupport.h"

#include "reportengine/ReportError.h"
#include "reportengine/ReportOutput.h"

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace ReportEngine;
using namespace ReportTestSupport;

// The paper devices: PDF files and the printer (a printer writing PDF, so that the pages can be read
// back). Text is read back with the poppler tools the project installs.
class tst_ReportOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pdfTextIsSelectableAndFontsEmbedded();
    void pdfTextBeyondLatin1();
    void pdfToAnUnwritablePlaceFails();
    void pdfWrittenWhileProducedIsTheProducedDocument();
    void failedProductionLeavesThePdfAsItWas();
    void defaultPdfFileIsReportPdfInDocuments();
    void printerPrintsTheChosenPages_data();
    void printerPrintsTheChosenPages();

private:
    // These helpers stay out of the private slots, because Qt Test runs each slot there as a test.
    static QString run(const QString &program, const QStringList &arguments);
    static QByteArray runBytes(const QString &program, const QStringList &arguments);
    // Two pages of rows, accented captions, a page count in the footer.
    static std::unique_ptr<Report> makeReport(TableDataSource &data);
};

// Gives an empty string when the program fails, as runBytes does, so callers look for expected
// text and do not take a lack of errors as success.
QString tst_ReportOutput::run(const QString &program, const QStringList &arguments)
{
    return QString::fromUtf8(runBytes(program, arguments));
}

// Returns the raw standard output, which may be binary such as an image. A program that cannot
// start, runs past 30 seconds or exits with a code other than 0 gives an empty array, so two
// failed runs would compare as equal.
QByteArray tst_ReportOutput::runBytes(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QByteArray();
    return process.readAllStandardOutput();
}

// The report keeps a pointer to the caller's data, which must outlive it and have the columns NAME
// and PESO in this order. Rows are read when the report is produced, so a test can still add more
// after this call.
std::unique_ptr<Report> tst_ReportOutput::makeReport(TableDataSource &data)
{
    // At 5 mm a row, A4 less its margins, the header and the footer leaves about 269 mm, or 53
    // rows. The 70 rows therefore take two pages, the count the "de 2" checks rely on.
    for (int i = 1; i <= 70; ++i)
        data.addRow({QStringLiteral("Peça %1").arg(i), 1000.5 * i});
    auto report = std::make_unique<Report>();
    report->setFormatSettings(FormatSettings::brazilian());
    report->setDataSource(&data);
    report->pageHeaderBand()->setHeight(10);
    addLabel(report->pageHeaderBand(), QStringLiteral("title"), QStringLiteral("Mapeamento de Quartos Desossados"), 0,
             0, 120, 6)
        ->setFontSize(14, true);
    report->detailBand()->setHeight(5);
    addField(report->detailBand(), QStringLiteral("name"), QStringLiteral("NAME"), 0, 0);
    auto *weight = addField(report->detailBand(), QStringLiteral("weight"), QStringLiteral("PESO"), 40, 0);
    weight->setDisplayFormat(QStringLiteral("#,0.000;-#,0.000"));
    weight->setAlignment(Qt::AlignRight);
    report->pageFooterBand()->setHeight(5);
    auto *page = new ReportSystemVariable(QStringLiteral("page"), report->pageFooterBand());
    // This type prints the page number with the total, as in "1 de 2", and the total is known only
    // once the last page has been produced.
    page->setType(ReportSystemVariable::Type::PageNumberOfCount);
    page->setGeometry(150, 0, 40, 4);
    return report;
}

// A skip in initTestCase skips all the tests of the class, so a machine without pdftotext reports
// them as skipped and not as failed.
void tst_ReportOutput::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
}

void tst_ReportOutput::pdfTextIsSelectableAndFontsEmbedded()
{
    QTemporaryDir dir;
    TableDataSource data({QStringLiteral("NAME"), QStringLiteral("PESO")});
    const auto report = makeReport(data);
    report->setDevice(Report::Device::PdfFile);
    report->setPdfFileName(dir.filePath(QStringLiteral("out.pdf")));
    QVERIFY(report->print());

    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), report->pdfFileName(), QStringLiteral("-")});
    QVERIFY(text.contains(QStringLiteral("Mapeamento de Quartos Desossados")));
    // The space after the number keeps "Peça 10" to "Peça 19" from matching, so this finds the
    // first row itself.
    QVERIFY(text.contains(QStringLiteral("Peça 1 ")));
    // The weight of the last row: 1000.5 * 70 = 70035, with three decimals and Brazilian
    // separators.
    QVERIFY(text.contains(QStringLiteral("70.035,000")));
    // pdftotext ends each page with a form feed, so the empty piece after the last one is dropped.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    QVERIFY(pages.size() >= 2);
    QVERIFY(pages.at(0).contains(QStringLiteral("1 de 2")));
    QVERIFY(pages.at(1).contains(QStringLiteral("2 de 2")));

    const QString fonts = run(QStringLiteral("pdffonts"), {report->pdfFileName()});
    // pdffonts is optional here: without it run gives an empty string and the embedding check is
    // left out.
    if (!fonts.isEmpty()) {
        // The first two lines are the column titles and the dashes below them.
        const QStringList lines = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!lines.isEmpty());
        // The emb column is counted from the end, since a font type such as "CID TrueType"
        // contains a space. After it come sub, uni and the two numbers of the object ID, which
        // makes it the fifth from last.
        for (const QString &line : lines) // columns: name type encoding emb sub uni ...
            QVERIFY2(line.simplified().split(u' ').at(line.simplified().split(u' ').size() - 5) ==
                         QStringLiteral("yes"),
                     qPrintable(line));
    }
}

// Characters are looked up one by one and remembered per style: texts beyond Latin-1, the same
// characters in a second style, and a text with a character outside the Basic Multilingual
// Plane (looked up as a whole) all come out as written.
void tst_ReportOutput::pdfTextBeyondLatin1()
{
    QTemporaryDir dir;
    TableDataSource data({QStringLiteral("NAME")});
    data.addRow({QStringLiteral("Preço — 10 €")});
    Report report;
    report.setDataSource(&data);
    report.detailBand()->setHeight(20);
    addField(report.detailBand(), QStringLiteral("name"), QStringLiteral("NAME"), 0, 0, 80);
    addLabel(report.detailBand(), QStringLiteral("bold"), QStringLiteral("Peça € — ç"), 0, 6, 80)
        ->setFontSize(12, true);
    addLabel(report.detailBand(), QStringLiteral("astral"), QStringLiteral("Lote 𝟏 fim"), 0, 12, 80);
    report.setDevice(Report::Device::PdfFile);
    report.setPdfFileName(dir.filePath(QStringLiteral("out.pdf")));
    QVERIFY(report.print());

    const QString text = run(QStringLiteral("pdftotext"), {report.pdfFileName(), QStringLiteral("-")});
    QVERIFY2(text.contains(QStringLiteral("Preço — 10 €")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Peça € — ç")), qPrintable(text));
    // Only the words on both sides of the character outside the Basic Multilingual Plane are
    // checked, not the character itself.
    QVERIFY2(text.contains(QStringLiteral("Lote")) && text.contains(QStringLiteral("fim")), qPrintable(text));
}

// The folder of the file does not exist, and print must report that by throwing ReportError, not
// by returning false.
void tst_ReportOutput::pdfToAnUnwritablePlaceFails()
{
    TableDataSource data({QStringLiteral("NAME"), QStringLiteral("PESO")});
    const auto report = makeReport(data);
    report->setDevice(Report::Device::PdfFile);
    report->setPdfFileName(QStringLiteral("/nonexistent-dir/out.pdf"));
    QVERIFY_THROWS_EXCEPTION(ReportError, report->print());
}

// The PDF device writes the pages on a second thread while the next ones are produced, with the
// page count, unknown until the end, filled in last: the file reads and looks as the produced
// document written whole, page by page (the logo, the rows, "N de M" in every footer).
void tst_ReportOutput::pdfWrittenWhileProducedIsTheProducedDocument()
{
    QTemporaryDir dir;
    TableDataSource data({QStringLiteral("NAME"), QStringLiteral("PESO")});
    const auto report = makeReport(data);
    // More pages than the writer's thread lets wait for it.
    for (int i = 71; i <= 2500; ++i)
        data.addRow({QStringLiteral("Peça %1").arg(i), -3.25 * i});
    // The logo sits in the page header, so an image is repeated on every page and takes part in
    // the pixel comparison below.
    QImage logo(40, 20, QImage::Format_ARGB32);
    logo.fill(QColor(150, 20, 30));
    auto *image = new ReportImage(QStringLiteral("logo"), report->pageHeaderBand());
    image->setGeometry(150, 0, 20, 8);
    image->setImage(logo);
    report->setDevice(Report::Device::PdfFile);
    const QString streamed = dir.filePath(QStringLiteral("streamed.pdf"));
    report->setPdfFileName(streamed);
    QVERIFY(report->print());
    const QString whole = dir.filePath(QStringLiteral("whole.pdf"));
    // The same report is produced a second time, now kept as a document and written in one go, as
    // the reference for the streamed file.
    const std::unique_ptr<ReportDocument> document = report->produce();
    ReportOutput::writePdf(*document, whole);
    // The pages written as produced are not kept: the document knows their number only.
    const std::unique_ptr<ReportDocument> forgotten =
        ReportOutput::producePdf(*report, dir.filePath(QStringLiteral("again.pdf")));
    QCOMPARE(forgotten->pageCount(), document->pageCount());
    QCOMPARE(forgotten->pageBytesInMemory(), 0);
    QVERIFY(forgotten->page(0).isEmpty());

    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), streamed, QStringLiteral("-")});
    QCOMPARE(text, run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), whole, QStringLiteral("-")}));
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    // 2500 rows at 53 a page make 48 pages. The bound makes sure the report stays long enough for
    // the writer to fall behind.
    QVERIFY(document->pageCount() > 40);
    QCOMPARE(pages.size(), document->pageCount());
    for (int page = 0; page < pages.size(); ++page)
        QVERIFY2(pages.at(page).contains(QStringLiteral("%1 de %2").arg(page + 1).arg(document->pageCount())),
                 qPrintable(pages.at(page)));
    // Row 500 holds -3.25 * 500 = -1625, which goes through the negative half of the display
    // format.
    QVERIFY(text.contains(QStringLiteral("-1.625,000")));
    // The first, middle and last pages are compared as pictures, since equal text says nothing of
    // the logo, fonts or positions. The numbers start at 1, as pdftoppm counts pages.
    for (const int page : {1, document->pageCount() / 2, document->pageCount()}) {
        const auto raster = [page](const QString &pdf) {
            return runBytes(QStringLiteral("pdftoppm"),
                            {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"), QStringLiteral("-f"),
                             QString::number(page), QStringLiteral("-l"), QString::number(page), pdf});
        };
        const QByteArray pixels = raster(streamed);
        // An A4 page at 100 dpi in gray is about 827 by 1169 pixels of one byte, near 967,000
        // bytes. The bound rules out the empty output of a failed run, which would equal another
        // failed run.
        QVERIFY(pixels.size() > 100000);
        QVERIFY2(pixels == raster(whole), qPrintable(QStringLiteral("page %1 looks different").arg(page)));
    }
}

// A production that fails half-way (an event handler throws on the fourth page) reaches the caller,
// stops the writer and leaves the file that was there, with no temporary file beside it.
void tst_ReportOutput::failedProductionLeavesThePdfAsItWas()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("out.pdf"));
    {
        // The inner block closes the file, so its content is on disk before the report is printed
        // to the same name.
        QFile old(fileName);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the report of yesterday");
    }
    TableDataSource data({QStringLiteral("NAME"), QStringLiteral("PESO")});
    const auto report = makeReport(data);
    // 300 rows make six pages, so the failure on the fourth comes with pages already produced and
    // others still to come.
    for (int i = 71; i <= 300; ++i)
        data.addRow({QStringLiteral("Peça %1").arg(i), 1.0 * i});
    int headers = 0;
    QObject::connect(report->pageHeaderBand(), &ReportBand::beforePrint, report.get(), [&headers] {
        if (++headers == 4)
            throw ReportError(QStringLiteral("falha no evento"));
    });
    report->setDevice(Report::Device::PdfFile);
    report->setPdfFileName(fileName);
    QVERIFY_THROWS_EXCEPTION(ReportError, report->print());
    // The header's beforePrint comes once a page, so a count of exactly 4 shows that production
    // stopped at the exception.
    QCOMPARE(headers, 4);
    QFile old(fileName);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the report of yesterday"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.pdf")});
}

// Besides the file name, this fixes the other defaults of a new report: the screen as device and
// portrait A4 with margins of 6.35 mm, a quarter of an inch.
void tst_ReportOutput::defaultPdfFileIsReportPdfInDocuments()
{
    Report report;
    QCOMPARE(report.pdfFileName(), QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                       .filePath(QStringLiteral("Report.pdf")));
    QCOMPARE(report.device(), Report::Device::Screen);
    QCOMPARE(report.pageLayout().pageSize().id(), QPageSize::A4);
    QCOMPARE(report.pageLayout().orientation(), QPageLayout::Portrait);
    QCOMPARE(report.pageLayout().margins(QPageLayout::Millimeter), QMarginsF(6.35, 6.35, 6.35, 6.35));
}

// currentPage is the page on show, counted from 1, and 0 means that none is shown. The page range
// row gives only page 1 because the test sets the range from 1 to 1.
void tst_ReportOutput::printerPrintsTheChosenPages_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("currentPage");
    QTest::addColumn<QStringList>("expectedFooters");
    QTest::newRow("all pages") << int(QPrinter::AllPages) << 0 << QStringList{"1 de 2", "2 de 2"};
    QTest::newRow("current page") << int(QPrinter::CurrentPage) << 2 << QStringList{"2 de 2"};
    QTest::newRow("page range") << int(QPrinter::PageRange) << 0 << QStringList{"1 de 2"};
    // With no page on show there is no current page to print, so the whole report is printed and
    // not an empty job.
    QTest::newRow("current page left over with no page shown prints all")
        << int(QPrinter::CurrentPage) << 0 << QStringList{"1 de 2", "2 de 2"};
}

void tst_ReportOutput::printerPrintsTheChosenPages()
{
    QFETCH(int, range);
    QFETCH(int, currentPage);
    QFETCH(QStringList, expectedFooters);
    QTemporaryDir dir;
    TableDataSource data({QStringLiteral("NAME"), QStringLiteral("PESO")});
    const auto report = makeReport(data);
    // The dialog would wait for a user and block the test.
    report->setShowPrintDialog(false);
    report->setDevice(Report::Device::Printer);
    // The report's own printer is set up before print, which then uses its format, file name and
    // range.
    QPrinter *printer = report->printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    printer->setPrintRange(QPrinter::PrintRange(range));
    printer->setFromTo(1, 1);
    QVERIFY(report->print(currentPage));

    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), printer->outputFileName(), QStringLiteral("-")});
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    // The page count is compared first, which also keeps the index below within expectedFooters.
    QCOMPARE(pages.size(), expectedFooters.size());
    for (qsizetype i = 0; i < pages.size(); ++i)
        QVERIFY(pages.at(i).contains(expectedFooters.at(i)));
}

// The generated main creates the application object that Qt's font and printer classes need before
// it runs the tests.
QTEST_MAIN(tst_ReportOutput)
#include "tst_reportoutput.moc"
