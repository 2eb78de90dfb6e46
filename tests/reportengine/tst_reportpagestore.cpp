#include "ReportTestSupport.h"

#include "reportengine/ReportError.h"
#include "reportengine/ReportOutput.h"
#include "reportengine/ReportPageRenderer_p.h"
#include "reportengine/ReportPageStore_p.h"
#include "reportengine/ReportTextSearch.h"
#include "reportengine/ReportViewer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

#include <csignal>
#include <limits>

using namespace ReportEngine;
using namespace ReportTestSupport;

namespace {

// The pages past a small bound go to the file, and only three of them stay at hand: a report of a
// few dozen pages is far larger than what its document keeps in memory.
constexpr ReportPageStore::Limits SmallStore{64 * 1024, 3};
constexpr ReportPageStore::Limits EverythingInMemory{std::numeric_limits<qint64>::max(), 0};

// The store's limits and the temporary folder in force while it lives, as they were afterwards.
class StoreSetting
{
public:
    StoreSetting(const ReportPageStore::Limits &limits, const QString &tempFolder)
        : m_limits(ReportPageStore::setDefaultLimits(limits)), m_tmpdir(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(tempFolder));
    }
    ~StoreSetting()
    {
        ReportPageStore::setDefaultLimits(m_limits);
        qputenv("TMPDIR", m_tmpdir);
    }

private:
    const ReportPageStore::Limits m_limits;
    const QByteArray m_tmpdir;
};

// The files of `folder` this process holds open, by the names the system gives them ("(deleted)"
// once removed from the folder).
QStringList openFilesIn(const QString &folder)
{
    QStringList open;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : descriptors.entryList(QDir::Files | QDir::System)) {
        const QString target = QFile::symLinkTarget(descriptors.filePath(fd));
        if (target.startsWith(folder + u'/'))
            open.append(target);
    }
    return open;
}

QImage rendered(const ReportDocument &document, int pageIndex)
{
    QImage image(210 * 2, 297 * 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    ReportPageRenderer(document).render(painter, pageIndex, 2);
    return image;
}

QByteArray pdfWithoutDate(const ReportDocument &document, const QString &fileName)
{
    ReportOutput::writePdf(document, fileName);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray bytes = file.readAll();
    const qsizetype date = bytes.indexOf("/CreationDate (");
    return date < 0 ? QByteArray() : bytes.remove(date, bytes.indexOf(')', date) - date);
}

} // namespace

// The pages of a document past a bound in memory, kept in a temporary file of the process: every
// device reads them as produced, and the file goes with the document. A temporary folder that
// takes no pages stops the production with a message that says so.
class tst_ReportPageStore : public QObject
{
    Q_OBJECT

private slots:
    void pagesPastTheBoundReadBackAsProduced();
    void viewerPagesThroughAStoredReport();
    void temporaryFolderThatTakesNoPages_data();
    void temporaryFolderThatTakesNoPages();
    void pageThatCannotBeReadBackFailsTheOutput();
    void viewerTellsAPageThatCannotBeReadBack();

private:
    // About 55 pages of about 5 KB, each row's text its own, the page count in the footer.
    static std::unique_ptr<Report> makeReport(TableDataSource &data);
};

std::unique_ptr<Report> tst_ReportPageStore::makeReport(TableDataSource &data)
{
    for (int i = 1; i <= 3000; ++i)
        data.addRow({QStringLiteral("Peça %1 da câmara %2").arg(i).arg(i % 7), 12.5 * i});
    auto report = std::make_unique<Report>();
    report->setFormatSettings(FormatSettings::brazilian());
    report->setDataSource(&data);
    report->pageHeaderBand()->setHeight(10);
    addLabel(report->pageHeaderBand(), QStringLiteral("title"), QStringLiteral("Mapeamento"), 0, 0, 120, 6);
    report->detailBand()->setHeight(5);
    addField(report->detailBand(), QStringLiteral("name"), QStringLiteral("NAME"), 0, 0, 80);
    auto *weight = addField(report->detailBand(), QStringLiteral("weight"), QStringLiteral("PESO"), 90, 0);
    weight->setDisplayFormat(QStringLiteral("#,0.000"));
    weight->setAlignment(Qt::AlignRight);
    report->pageFooterBand()->setHeight(5);
    auto *page = new ReportSystemVariable(QStringLiteral("page"), report->pageFooterBand());
    page->setType(ReportSystemVariable::Type::PageNumberOfCount);
    page->setGeometry(150, 0, 40, 4);
    return report;
}

void tst_ReportPageStore::pagesPastTheBoundReadBackAsProduced()
{
    QTemporaryDir folder;
    TableDataSource data({QStringLiteral("NAME"), QStringLiteral("PESO")});
    const auto report = makeReport(data);
    std::unique_ptr<ReportDocument> whole;
    {
        const StoreSetting setting(EverythingInMemory, folder.path());
        whole = report->produce();
    }
    QVERIFY(openFilesIn(folder.path()).isEmpty());
    QCOMPARE(whole->pageBytesInMemory(), whole->encodedSize());

    std::unique_ptr<ReportDocument> stored;
    {
        const StoreSetting setting(SmallStore, folder.path());
        stored = report->produce();
    }
    QVERIFY(stored->pageCount() > 50);
    QCOMPARE(stored->pageCount(), whole->pageCount());
    QCOMPARE(stored->encodedSize(), whole->encodedSize());
    // At most the bound and the three pages at hand stay in memory.
    const qint64 largestPage = whole->encodedSize() / whole->pageCount() * 2;
    QVERIFY2(stored->pageBytesInMemory() <= SmallStore.memoryBytes + 3 * largestPage,
             qPrintable(QString::number(stored->pageBytesInMemory())));
    QVERIFY(stored->pageBytesInMemory() < stored->encodedSize() / 3);
    // The file is open, and has no name in its folder.
    QCOMPARE(openFilesIn(folder.path()).size(), 1);
    QVERIFY(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());

    // Every primitive of every page in page order, then pages out of order (through the cache).
    QCOMPARE(dump(*stored), dump(*whole));
    for (const int page : {stored->pageCount() - 1, 0, 30, 31, 30, 12, stored->pageCount() - 1, 1})
        QCOMPARE(stored->pageTexts(page), whole->pageTexts(page));
    QVERIFY(stored->pageTexts(stored->pageCount() - 1).contains(QStringLiteral("%1 de %1").arg(stored->pageCount())));

    // The devices: the screen's drawing, the search, the PDF file.
    for (const int page : {0, 20, stored->pageCount() - 1})
        QVERIFY2(rendered(*stored, page) == rendered(*whole, page), qPrintable(QString::number(page)));
    ReportTextSearch inStore(QStringLiteral("camara 3")), inMemory(QStringLiteral("camara 3"));
    QVERIFY(inStore.update(stored.get()));
    inMemory.update(whole.get());
    QCOMPARE(inStore.hits(), inMemory.hits());
    QVERIFY(inStore.hits().size() > 400);
    QTemporaryDir pdfs;
    const QByteArray pdf = pdfWithoutDate(*stored, pdfs.filePath(QStringLiteral("stored.pdf")));
    QVERIFY(pdf.size() > 10000);
    QVERIFY(pdf == pdfWithoutDate(*whole, pdfs.filePath(QStringLiteral("whole.pdf"))));

    stored.reset();
    QVERIFY(openFilesIn(folder.path()).isEmpty());
    QVERIFY(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// The viewer pages back and forth through a report most of whose pages lie in the file.
void tst_ReportPageStore::viewerPagesThroughAStoredReport()
{
    QTemporaryDir folder;
    TableDataSource data({QStringLiteral("NAME"), QStringLiteral("PESO")});
    const auto report = makeReport(data);
    const std::unique_ptr<ReportDocument> whole = report->produce();
    const StoreSetting setting(SmallStore, folder.path());
    {
        ReportViewer viewer;
        viewer.resize(800, 1000);
        viewer.setReport(report.get());
        QVERIFY(report->print());
        viewer.completeGeneration();
        QVERIFY(!viewer.isGenerating());
        QCOMPARE(viewer.pageCount(), whole->pageCount());
        QVERIFY(viewer.document()->pageBytesInMemory() < viewer.document()->encodedSize() / 3);
        for (const int page : {whole->pageCount(), 1, 25, 24, 40}) {
            viewer.gotoPage(page);
            QCOMPARE(viewer.absolutePageNo(), page);
            QCOMPARE(viewer.statusText(), QStringLiteral("Página %1 de %2").arg(page).arg(whole->pageCount()));
            QImage shown(viewer.size(), QImage::Format_RGB32);
            viewer.render(&shown); // paints the page through the viewer's own renderer
            QCOMPARE(viewer.document()->pageTexts(page - 1), whole->pageTexts(page - 1));
        }
        QCOMPARE(openFilesIn(folder.path()).size(), 1);
    }
    QVERIFY(openFilesIn(folder.path()).isEmpty());
}

void tst_ReportPageStore::temporaryFolderThatTakesNoPages_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder that does not exist") << QStringLiteral("missing");
    QTest::newRow("a file where the folder should be") << QStringLiteral("file");
    // The file-size limit makes every write past 32 KB fail, as a full disk does.
    QTest::newRow("a full folder") << QStringLiteral("full");
}

void tst_ReportPageStore::temporaryFolderThatTakesNoPages()
{
    QFETCH(QString, kind);
    QTemporaryDir base;
    QString folder = base.filePath(QStringLiteral("pasta"));
    if (kind == QLatin1String("file")) {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("full")) {
        QVERIFY(QDir(base.path()).mkdir(QStringLiteral("pasta")));
    }
    TableDataSource data({QStringLiteral("NAME"), QStringLiteral("PESO")});
    const auto report = makeReport(data);
    const StoreSetting setting(SmallStore, folder);
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (kind == QLatin1String("full")) {
        rlimit small = before;
        small.rlim_cur = 32 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    const QString message = QStringLiteral("Não foi possível guardar as páginas do relatório na pasta temporária "
                                           "\"%1\": a pasta está cheia, não existe ou não permite gravar.")
                                .arg(QDir::toNativeSeparators(folder));
    QString thrown;
    try {
        report->produce();
    } catch (const ReportError &error) {
        thrown = error.message();
    }
    int pagesShown = 0;
    QStringList firstPage;
    {
        ReportViewer viewer;
        QSignalSpy failed(&viewer, &ReportViewer::generationFailed);
        viewer.setReport(report.get());
        report->print();
        viewer.completeGeneration();
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), message);
        QCOMPARE(viewer.statusText(), message);
        pagesShown = viewer.pageCount();
        firstPage = viewer.document()->pageTexts(0);
    }
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previousHandler);
    QCOMPARE(thrown, message);
    // The pages made before stay readable: those kept in memory, and in a full folder those the
    // file took before it was full.
    QVERIFY(pagesShown > 5);
    QVERIFY(firstPage.contains(QStringLiteral("1 de ?")));
    QVERIFY(firstPage.contains(QStringLiteral("Peça 1 da câmara 1")));
}

// The pages' file damaged under the document (cut short, as a failing disk leaves it): a page
// that cannot be read back is an error of the output, never a page drawn empty. A PDF written from
// the document fails and leaves no file.
void tst_ReportPageStore::pageThatCannotBeReadBackFailsTheOutput()
{
    QTemporaryDir folder;
    TableDataSource data({QStringLiteral("NAME"), QStringLiteral("PESO")});
    const auto report = makeReport(data);
    std::unique_ptr<ReportDocument> stored;
    {
        const StoreSetting setting(SmallStore, folder.path());
        stored = report->produce();
    }
    const QStringList files = openFilesIn(folder.path());
    QCOMPARE(files.size(), 1);
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : descriptors.entryList(QDir::Files | QDir::System)) {
        if (QFile::symLinkTarget(descriptors.filePath(fd)) == files.first())
            QVERIFY(QFile::resize(descriptors.filePath(fd), 0));
    }
    QVERIFY(!stored->pageTexts(0).isEmpty()); // in memory, before the bound
    const int lastPage = stored->pageCount() - 1;
    const QString expected =
        QStringLiteral("Não foi possível ler a página %1 do relatório de volta da pasta temporária: "
                       "o arquivo temporário das páginas foi danificado ou o disco falhou. "
                       "Gere o relatório novamente.")
            .arg(lastPage - 3);
    QVERIFY_THROWS_EXCEPTION(ReportError, stored->pageTexts(lastPage - 4)); // past the pages at hand
    try {
        rendered(*stored, lastPage - 4);
        QFAIL("a page that cannot be read back was drawn");
    } catch (const ReportError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), expected);
    }
    QTemporaryDir pdfs;
    const QString pdf = pdfs.filePath(QStringLiteral("r13.pdf"));
    QVERIFY_THROWS_EXCEPTION(ReportError, ReportOutput::writePdf(*stored, pdf));
    QVERIFY(!QFile::exists(pdf));
    // The search stops before the page and finds what the pages before it hold.
    ReportTextSearch search(QStringLiteral("camara 3"));
    QVERIFY(search.update(stored.get()));
    QVERIFY(!search.hits().isEmpty());
    QVERIFY(search.hits().last().pageIndex < lastPage - 4);
}

// The viewer shows a page that cannot be read back as it shows a failed generation: its message in
// the status and the failure signal, once; the page stays blank.
void tst_ReportPageStore::viewerTellsAPageThatCannotBeReadBack()
{
    QTemporaryDir folder;
    TableDataSource data({QStringLiteral("NAME"), QStringLiteral("PESO")});
    const auto report = makeReport(data);
    const StoreSetting setting(SmallStore, folder.path());
    ReportViewer viewer;
    viewer.resize(800, 1000);
    viewer.setReport(report.get());
    QVERIFY(report->print());
    viewer.completeGeneration();
    QVERIFY(!viewer.isGenerating());
    const QStringList files = openFilesIn(folder.path());
    QCOMPARE(files.size(), 1);
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : descriptors.entryList(QDir::Files | QDir::System)) {
        if (QFile::symLinkTarget(descriptors.filePath(fd)) == files.first())
            QVERIFY(QFile::resize(descriptors.filePath(fd), 0));
    }
    QSignalSpy failed(&viewer, &ReportViewer::generationFailed);
    const int page = viewer.pageCount() - 10;
    viewer.gotoPage(page);
    QImage shown(viewer.size(), QImage::Format_RGB32);
    viewer.render(&shown);
    viewer.render(&shown);
    QVERIFY(failed.wait(1000));
    const QString message = failed.first().first().toString();
    QVERIFY2(message.startsWith(QStringLiteral("Não foi possível ler a página %1 do relatório").arg(page)),
             qPrintable(message));
    QCOMPARE(viewer.statusText(), message);
    QTest::qWait(50);
    QCOMPARE(failed.size(), 1);
}

QTEST_MAIN(tst_ReportPageStore)
#include "tst_reportpagestore.moc"
