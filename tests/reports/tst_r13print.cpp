// Report R13 printed to a printer that writes a PDF file, with the print dialog off: from the filter
// window's "&Imprime" and from the preview's "&Imprime". The pages that come out are counted and read
// back with pdftotext, and every text the report engine laid on a page must be on that page.

#include "R13TestSupport.h"

#include "tests/fixtures/PlantFixture.h"
#include "reports/U_RMapeamentoDesossaV6.h"
#include "reports/U_RMapeamentoDesossaV7.h"

#include <QDateEdit>
#include <QPrintDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace ReportEngine;
using namespace R13TestSupport;

namespace {

using PageTexts = QVector<QStringList>;

PageTexts textsOf(const ReportDocument &document)
{
    PageTexts pages;
    for (int page = 0; page < document.pageCount(); ++page)
        pages << document.pageTexts(page);
    return pages;
}

} // namespace

Q_DECLARE_METATYPE(R13Variant)

class tst_R13Print : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void printFromTheFilterWindow_data();
    void printFromTheFilterWindow();
    void printFromThePreview_data();
    void printFromThePreview();
    void everyPrintDialogStartsFromAllPages_data();
    void everyPrintDialogStartsFromAllPages();

private:
    // A filter window of the variant on both days of the plant, printing to m_pdf without a dialog.
    std::unique_ptr<R13FilterForm> openWindow(R13Variant variant, QPrinter::PrintRange range);
    // The page texts of the PDF file as pdftotext reads them.
    QStringList pdfPages();
    // Every text of each expected page is on the same page of the PDF (the clock's stamp aside).
    void comparePages(const PageTexts &expected);

    QTemporaryDir m_dir;
    QString m_pdf;
    std::unique_ptr<PlantFixture::Plant> m_plant;
};

void tst_R13Print::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QVERIFY(m_dir.isValid());
    m_plant = PlantFixture::Plant::demo(2, 12);
    m_pdf = m_dir.filePath(QStringLiteral("impresso.pdf"));
}

void tst_R13Print::cleanupTestCase()
{
    m_plant.reset();
}

void tst_R13Print::init()
{
    QFile::remove(m_pdf);
}

std::unique_ptr<R13FilterForm> tst_R13Print::openWindow(R13Variant variant, QPrinter::PrintRange range)
{
    std::unique_ptr<R13FilterForm> window;
    if (variant == R13Variant::V7)
        window = std::make_unique<TF_RMapeamentoDesossaV7>();
    else
        window = std::make_unique<TF_RMapeamentoDesossaV6>();
    Report &report = window->relatorio().ppRelatorio();
    report.setShowPrintDialog(false);
    report.printer()->setOutputFormat(QPrinter::PdfFormat);
    report.printer()->setOutputFileName(m_pdf);
    report.printer()->setPrintRange(range);
    window->show(); // the window's start puts today in the dates
    window->findChild<QDateEdit *>(QStringLiteral("cxDateEditDataAbate"))->setDate(QDate(2026, 3, 10));
    window->findChild<QDateEdit *>(QStringLiteral("cxDateEditDataAbateFinal"))->setDate(QDate(2026, 3, 11));
    return window;
}

QStringList tst_R13Print::pdfPages()
{
    QProcess pdftotext;
    // In drawing order, so that each text of the report comes out in one piece.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), m_pdf, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\f'));
    pages.removeLast(); // pdftotext ends every page with a form feed
    return pages;
}

void tst_R13Print::comparePages(const PageTexts &expected)
{
    const QStringList pages = pdfPages();
    QCOMPARE(pages.size(), expected.size());
    for (qsizetype page = 0; page < pages.size(); ++page) {
        const QString printed = pages.at(page).simplified();
        for (const QString &text : expected.at(page)) {
            if (writtenByTheClock(text))
                continue;
            QVERIFY2(printed.contains(text.simplified()),
                     qPrintable(QStringLiteral("page %1 lacks '%2': %3").arg(page + 1).arg(text, printed)));
        }
    }
}

void tst_R13Print::printFromTheFilterWindow_data()
{
    QTest::addColumn<R13Variant>("variant");
    QTest::newRow("variant 7") << R13Variant::V7;
    QTest::newRow("variant 6") << R13Variant::V6;
}

void tst_R13Print::printFromTheFilterWindow()
{
    QFETCH(R13Variant, variant);
    const std::unique_ptr<R13FilterForm> window = openWindow(variant, QPrinter::AllPages);
    PreviewWatch previews;
    MessageBoxWatch messages;
    window->B_Imprime()->click();
    QCOMPARE(messages.count(), 0);
    QCOMPARE(previews.count, 0);

    // The same report produced again holds the pages that were printed.
    const std::unique_ptr<ReportDocument> document = window->relatorio().ppRelatorio().produce();
    QVERIFY2(document->pageCount() > 2, "the plant's two days fill several pages");
    comparePages(textsOf(*document));
}

void tst_R13Print::printFromThePreview_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<bool>("onlyThePageShown");
    QTest::newRow("every page") << int(QPrinter::AllPages) << false;
    // The page the preview shows reaches the printer as the current page.
    QTest::newRow("the page shown") << int(QPrinter::CurrentPage) << true;
}

void tst_R13Print::printFromThePreview()
{
    QFETCH(int, range);
    QFETCH(bool, onlyThePageShown);
    const std::unique_ptr<R13FilterForm> window = openWindow(R13Variant::V7, QPrinter::PrintRange(range));
    constexpr int shownPage = 2;
    PageTexts onScreen;
    QString statusAfterPrinting;
    PreviewWatch previews([&](TCF_Preview7 *preview, ReportViewer *viewer) {
        viewer->gotoPage(shownPage);
        onScreen = textsOf(*viewer->document());
        preview->findChild<QToolButton *>(QStringLiteral("B_Imprime"))->click();
        statusAfterPrinting = viewer->statusText();
    });
    MessageBoxWatch messages;
    window->B_Visualiza()->click();
    QCOMPARE(previews.count, 1);
    QCOMPARE(messages.count(), 0);
    QVERIFY2(onScreen.size() > shownPage, "the plant's two days fill several pages");
    QCOMPARE(statusAfterPrinting, QStringLiteral("Página %1 de %2").arg(shownPage).arg(onScreen.size()));
    comparePages(onlyThePageShown ? PageTexts{onScreen.at(shownPage - 1)} : onScreen);
}

void tst_R13Print::everyPrintDialogStartsFromAllPages_data()
{
    QTest::addColumn<bool>("firstFromThePreview");
    QTest::newRow("the preview, then the filter window") << true;
    QTest::newRow("the filter window, then the preview") << false;
}

// Two prints from one filter window through the print dialog: the first prints page 2 alone; the
// second dialog starts again from every page, and every page is printed.
void tst_R13Print::everyPrintDialogStartsFromAllPages()
{
    QFETCH(bool, firstFromThePreview);
    const std::unique_ptr<R13FilterForm> window = openWindow(R13Variant::V7, QPrinter::AllPages);
    Report &report = window->relatorio().ppRelatorio();
    report.setShowPrintDialog(true);
    // In the dialog: whether it offered every page, then the range to print (0: every page).
    QVector<bool> offeredAllPages;
    const auto print = [&](bool fromThePreview, int onlyPage) {
        ModalDriver::whenModalActive<QPrintDialog>([&, onlyPage](QPrintDialog *dialog) {
            offeredAllPages << dialog->findChild<QRadioButton *>(QStringLiteral("printAll"))->isChecked();
            if (onlyPage > 0) {
                dialog->findChild<QRadioButton *>(QStringLiteral("printRange"))->setChecked(true);
                dialog->findChild<QSpinBox *>(QStringLiteral("from"))->setValue(onlyPage);
                dialog->findChild<QSpinBox *>(QStringLiteral("to"))->setValue(onlyPage);
            }
            dialog->accept();
        });
        if (fromThePreview) {
            PreviewWatch previews([](TCF_Preview7 *preview, ReportViewer *) {
                preview->findChild<QToolButton *>(QStringLiteral("B_Imprime"))->click();
            });
            window->B_Visualiza()->click();
            QCOMPARE(previews.count, 1);
        } else {
            window->B_Imprime()->click();
        }
    };
    MessageBoxWatch messages;
    print(firstFromThePreview, 2);
    const std::unique_ptr<ReportDocument> document = report.produce();
    QVERIFY2(document->pageCount() > 2, "the plant's two days fill several pages");
    comparePages({document->pageTexts(1)});

    QFile::remove(m_pdf);
    print(!firstFromThePreview, 0);
    QCOMPARE(messages.count(), 0);
    QCOMPARE(offeredAllPages, QVector<bool>({true, true}));
    comparePages(textsOf(*document));
}

QTEST_MAIN(tst_R13Print)
#include "tst_r13print.moc"
