#include "FormsTestSupport.h"

#include "forms/NumEdit.h"
#include "forms/U_Preview7.h"
#include "reportengine/ReportDocument.h"
#include "reportengine/ReportViewer.h"
#include "tests/fixtures/ModalDriver.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace FormsTestSupport;

namespace {

// The texts of the report's lines that the searches look for; every other line prints "row<N>".
// Lines 1 to 56 are on page 1, 57 to 112 on page 2, and so on.
const QMap<int, QString> kLines{
    {3, QStringLiteral("CÂMARA FRIA 12")},
    {10, QStringLiteral("SISBOV 105000000000001")},
    {70, QStringLiteral("SISBOV 105000000000002")},
    {71, QStringLiteral("Açougue; 50% (a+b)*")},
    {72, QStringLiteral("x' OR '1'='1")},
    {130, QStringLiteral("SISBOV 105000000000003")},
    {131, QStringLiteral("açougue")},
    {190, QStringLiteral("sisbov 105000000000004 / Sisbov")},
    {250, QStringLiteral("Ordem 4471")},
};
constexpr int kPages = 5;

// The paged report's rows, with the lines above in their places.
class SearchedLines : public TableDataSource
{
public:
    QVariant value(int row, int field) const override
    {
        const auto line = kLines.constFind(row + 1);
        return line != kLines.cend() ? QVariant(line.value()) : TableDataSource::value(row, field);
    }
};

// Answers the modal windows of a save: the file dialog with `target` (keeping the file it proposed),
// the question whether to replace a file with Yes, and any other message box by closing it.
class SaveDialogAnswers
{
public:
    explicit SaveDialogAnswers(const QString &target)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, target] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                if (dialog == m_answered)
                    return;
                m_answered = dialog;
                proposed = dialog->selectedFiles().value(0);
                dialog->selectFile(target);
                // Queued: the question whether to replace the file runs a loop of its own.
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                if (QAbstractButton *yes = box->button(QMessageBox::Yes)) {
                    ++replaceQuestions;
                    yes->click();
                } else {
                    messages << box->text();
                    box->close();
                }
            }
        });
        m_timer.start(5);
    }
    QString proposed;
    int replaceQuestions = 0;
    QStringList messages;

private:
    QTimer m_timer;
    QPointer<QFileDialog> m_answered;
};

// The text of each page of a PDF file, read back with pdftotext; empty when it cannot be read.
QStringList pdfPages(const QString &file)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.constLast().trimmed().isEmpty())
        pages.removeLast(); // after the last page's form feed
    return pages;
}

// Types `text` key by key, letters outside ASCII as the keys of a Brazilian keyboard give them.
void type(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// While it lives, files this process writes cannot grow past `bytes`, as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

// Rows that arrive while the report is produced, as from a server: the reading of each new row lets
// events run, and at row `atRow` the user does what `whileReading` does.
class ArrivingLines : public SearchedLines
{
public:
    bool hasRow(int row) const override
    {
        if (row >= m_arrived && row < rowCount()) {
            m_arrived = row + 1;
            if (row == atRow && whileReading)
                whileReading();
            QCoreApplication::processEvents();
        }
        return row < rowCount();
    }
    int atRow = -1;
    std::function<void()> whileReading;

private:
    mutable int m_arrived = 0;
};

} // namespace

// Finding a text in the preview's pages and saving them as PDF, through the window.
class tst_PreviewFind : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void find_data();
    void find();
    void stepsAcrossPages_data();
    void stepsAcrossPages();
    void findsOnPagesStillBeingProduced();
    void marksTheHitsOnThePageShown();
    void keysOfTheWindowStay();

    void savePdf_data();
    void savePdf();
    void unwritablePdfKeepsThePreviousFile();
    void savedPdfSaysWhereAndTheNextSaveStartsThere();
    void requestsWhileRowsArriveWaitForThePages_data();
    void requestsWhileRowsArriveWaitForThePages();

private:
    // Shows the preview and runs `body`, once every page exists unless `whileProducing`; then each
    // line takes a few milliseconds, so that pages are still being produced when the body starts.
    template<class Body> void preview(Body body, bool whileProducing = false);
    void search(const QString &text);

    SearchedLines m_data;
    std::unique_ptr<Report> m_report;
    TCF_Preview7 *m_preview = nullptr;
    ReportViewer *m_viewer = nullptr;
    QLineEdit *m_findBox = nullptr;
    QLabel *m_counter = nullptr;
};

void tst_PreviewFind::init()
{
    m_data = SearchedLines();
    m_report = makePagedReport(m_data, kPages);
}

template<class Body> void tst_PreviewFind::preview(Body body, bool whileProducing)
{
    if (whileProducing)
        connect(m_report->detailBand(), &ReportBand::beforePrint, m_report.get(), [] { QThread::msleep(3); });
    TCF_Preview7 window;
    m_preview = &window;
    m_viewer = window.findChild<ReportViewer *>(QStringLiteral("ppViewer1"));
    m_findBox = window.findChild<QLineEdit *>(QStringLiteral("edtLocaliza"));
    m_counter = window.findChild<QLabel *>(QStringLiteral("lblOcorrencias"));
    QVERIFY(m_viewer && m_findBox && m_counter);
    ModalDriver::whenActive(&window, [&] {
        QTRY_VERIFY(m_viewer->pageCount() > 0);
        if (whileProducing)
            QVERIFY(m_viewer->isGenerating() && m_viewer->pageCount() < kPages);
        else
            QTRY_VERIFY(m_viewer->pageCount() == kPages && !m_viewer->isGenerating());
        body();
    });
    window.Execute(m_report.get());
}

// Opens the find box with its key, types the text and presses Enter.
void tst_PreviewFind::search(const QString &text)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(m_findBox->isVisible());
    QVERIFY(m_findBox->hasFocus());
    m_findBox->clear();
    type(m_findBox, text);
    QCOMPARE(m_findBox->text(), text);
    QTest::keyClick(m_findBox, Qt::Key_Return);
}

void tst_PreviewFind::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVector<int>>("pages"); // of the hits, in order
    QTest::addColumn<QString>("counter"); // after the first step

    QTest::newRow("a word on one page, accents folded") << "camara" << QVector<int>{1} << "1 de 1";
    QTest::newRow("upper case, across a space") << "CAMARA FRIA" << QVector<int>{1} << "1 de 1";
    QTest::newRow("typed with its accent") << "Câmara" << QVector<int>{1} << "1 de 1";
    QTest::newRow("on many pages, twice on one") << "sisbov" << QVector<int>{1, 2, 3, 4, 4} << "1 de 5";
    QTest::newRow("cedilla folded both ways") << "ACOUGUE" << QVector<int>{2, 3} << "1 de 2";
    QTest::newRow("cedilla typed") << "açougue" << QVector<int>{2, 3} << "1 de 2";
    QTest::newRow("a number on the last page") << "4471" << QVector<int>{5} << "1 de 1";
    QTest::newRow("nowhere") << "inexistente" << QVector<int>{} << "Não encontrado";
    QTest::newRow("pattern characters are literal") << "(a+b)*" << QVector<int>{2} << "1 de 1";
    QTest::newRow("a pattern that would match everything") << ".*" << QVector<int>{} << "Não encontrado";
    QTest::newRow("the SQL wildcard is literal") << "%" << QVector<int>{2} << "1 de 1";
    QTest::newRow("SQL quotes are literal") << "' OR '1'='1" << QVector<int>{2} << "1 de 1";
    QTest::newRow("an empty search finds nothing and says nothing") << "" << QVector<int>{} << "";
}

// Enter finds the first hit from the page shown; F3 steps through the others and back to the first.
void tst_PreviewFind::find()
{
    QFETCH(QString, text);
    QFETCH(QVector<int>, pages);
    QFETCH(QString, counter);
    preview([&] {
        QVERIFY(!m_findBox->isVisible()); // until it is asked for
        search(text);
        QCOMPARE(m_counter->text(), counter);
        // The counter shows whole in its box ("Não encontrado" too), and the find box's panel
        // leaves room for the buttons on its right.
        QVERIFY2(m_counter->fontMetrics().horizontalAdvance(counter) <= m_counter->contentsRect().width(),
                 qPrintable(QString::number(m_counter->contentsRect().width())));
        QVERIFY(m_preview->findChild<QWidget *>(QStringLiteral("Panel4"))->geometry().right() <
                m_preview->findChild<QWidget *>(QStringLiteral("B_SalvaPDF"))->x());
        QVector<int> visited{m_viewer->absolutePageNo()};
        for (qsizetype i = 1; i < pages.size(); ++i) {
            QTest::keyClick(m_findBox, Qt::Key_F3);
            visited << m_viewer->absolutePageNo();
            QCOMPARE(m_counter->text(), QStringLiteral("%1 de %2").arg(i + 1).arg(pages.size()));
        }
        if (pages.isEmpty()) {
            QCOMPARE(visited, QVector<int>{1}); // nothing found: the page stays
        } else {
            QCOMPARE(visited, pages);
            QTest::keyClick(m_findBox, Qt::Key_F3);
            QCOMPARE(m_viewer->absolutePageNo(), pages.first());
            QCOMPARE(m_counter->text(), QStringLiteral("1 de %1").arg(pages.size()));
        }
    });
}

void tst_PreviewFind::stepsAcrossPages_data()
{
    // Steps on "sisbov" (pages 1, 2, 3, 4, 4), one character each: N next by F3, n next by Enter,
    // > next by the button, P previous by Shift+F3, p previous by Shift+Enter, < previous by the
    // button, and digits: the user goes to that page with the page box.
    QTest::addColumn<int>("startPage");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("counters"); // after each step
    QTest::addColumn<QVector<int>>("pages"); // after each step

    QTest::newRow("from the middle, back over the first to the last")
        << 3 << "nPp<N" << QStringList{"3 de 5", "2 de 5", "1 de 5", "5 de 5", "1 de 5"} << QVector<int>{3, 2, 1, 4, 1};
    QTest::newRow("previous first goes to the last hit before the page")
        << 3 << "P>>" << QStringList{"3 de 5", "4 de 5", "5 de 5"} << QVector<int>{3, 4, 4};
    QTest::newRow("from a page without hits") << 5 << "Pp" << QStringList{"5 de 5", "4 de 5"} << QVector<int>{4, 4};
    QTest::newRow("after paging away, from the page shown")
        << 1 << "n3N1P" << QStringList{"1 de 5", "1 de 5", "3 de 5", "3 de 5", "1 de 5"} << QVector<int>{1, 3, 3, 1, 1};
}

void tst_PreviewFind::stepsAcrossPages()
{
    QFETCH(int, startPage);
    QFETCH(QString, steps);
    QFETCH(QStringList, counters);
    QFETCH(QVector<int>, pages);
    preview([&] {
        m_viewer->gotoPage(startPage);
        QTest::mouseClick(m_preview->findChild<QToolButton *>(QStringLiteral("B_Localiza")), Qt::LeftButton);
        QVERIFY(m_findBox->hasFocus());
        QTest::keyClicks(m_findBox, QStringLiteral("sisbov"));
        auto *nextButton = m_preview->findChild<QToolButton *>(QStringLiteral("btnLocalizaProxima"));
        auto *previousButton = m_preview->findChild<QToolButton *>(QStringLiteral("btnLocalizaAnterior"));
        QStringList seenCounters;
        QVector<int> seenPages;
        for (const QChar step : steps) {
            switch (step.unicode()) {
            case u'N':
                QTest::keyClick(m_findBox, Qt::Key_F3);
                break;
            case u'n':
                QTest::keyClick(m_findBox, Qt::Key_Return);
                break;
            case u'>':
                QTest::mouseClick(nextButton, Qt::LeftButton);
                break;
            case u'P':
                QTest::keyClick(m_findBox, Qt::Key_F3, Qt::ShiftModifier);
                break;
            case u'p':
                QTest::keyClick(m_findBox, Qt::Key_Return, Qt::ShiftModifier);
                break;
            case u'<':
                QTest::mouseClick(previousButton, Qt::LeftButton);
                break;
            default:
                m_viewer->gotoPage(step.digitValue());
                break;
            }
            seenCounters << m_counter->text();
            seenPages << m_viewer->absolutePageNo();
        }
        QCOMPARE(seenCounters, counters);
        QCOMPARE(seenPages, pages);
        QVERIFY(m_findBox->hasFocus()); // the find buttons take no focus
    });
}

// A search made while pages are produced counts the hits of each page as it comes, and a text
// not found yet is shown where it first appears.
void tst_PreviewFind::findsOnPagesStillBeingProduced()
{
    preview(
        [&] {
            search(QStringLiteral("4471"));
            QCOMPARE(m_counter->text(), QStringLiteral("Não encontrado"));
            QCOMPARE(m_viewer->absolutePageNo(), 1);
            QTRY_COMPARE(m_counter->text(), QStringLiteral("1 de 1"));
            QCOMPARE(m_viewer->absolutePageNo(), 5);
        },
        true);

    init();
    preview(
        [&] {
            search(QStringLiteral("sisbov"));
            QCOMPARE(m_viewer->absolutePageNo(), 1);
            QVERIFY(m_counter->text() != QStringLiteral("1 de 5"));
            QTRY_COMPARE(m_counter->text(), QStringLiteral("1 de 5"));
            QCOMPARE(m_viewer->absolutePageNo(), 1); // a hit already shown stays the current one
        },
        true);
}

// The hits of the page shown are marked over it, the current one apart; another search or an
// empty one takes the marks away.
void tst_PreviewFind::marksTheHitsOnThePageShown()
{
    preview([&] {
        const QImage plain = m_viewer->grab().toImage();
        search(QStringLiteral("sisbov"));
        QCOMPARE(m_viewer->absolutePageNo(), 1);
        const QImage marked = m_viewer->grab().toImage();
        QVERIFY(marked != plain);

        search(QStringLiteral("inexistente"));
        QCOMPARE(m_viewer->grab().toImage(), plain);

        // Two hits on page 4: stepping from one to the other moves the current mark.
        m_viewer->gotoPage(4);
        search(QStringLiteral("sisbov"));
        QCOMPARE(m_counter->text(), QStringLiteral("4 de 5"));
        const QImage first = m_viewer->grab().toImage();
        QTest::keyClick(m_findBox, Qt::Key_F3);
        QCOMPARE(m_counter->text(), QStringLiteral("5 de 5"));
        QVERIFY(m_viewer->grab().toImage() != first);

        search(QString());
        QCOMPARE(m_counter->text(), QString());
        m_viewer->gotoPage(1);
        QCOMPARE(m_viewer->grab().toImage(), plain);
    });
}

// The window's own keys act as before, also from the find box.
void tst_PreviewFind::keysOfTheWindowStay()
{
    bool closedByEscape = false;
    preview([&] {
        auto *pageBox = m_preview->findChild<TNumEdit *>(QStringLiteral("NumEdit1"));
        auto *zoom = m_preview->findChild<QComboBox *>(QStringLiteral("AdrockComboBox1"));
        search(QStringLiteral("sisbov"));
        QTest::keyClick(m_findBox, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(zoom->hasFocus());
        QTest::keyClick(zoom, Qt::Key_G, Qt::ControlModifier);
        QVERIFY(pageBox->hasFocus());
        // F3 from the page box still steps; the page box keeps its keys.
        QTest::keyClick(pageBox, Qt::Key_F3);
        QCOMPARE(m_counter->text(), QStringLiteral("2 de 5"));
        QTest::keyClick(pageBox, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(m_viewer->absolutePageNo(), kPages);
        QTest::keyClick(pageBox, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(m_findBox->hasFocus());
        // Esc closes the find box and its marks (page 1 shows two); the next Esc closes the preview.
        m_viewer->firstPage();
        const QImage marked = m_viewer->grab().toImage();
        QTest::keyClick(m_findBox, Qt::Key_Escape);
        QVERIFY(m_preview->isVisible());
        QVERIFY(!m_findBox->isVisible());
        QVERIFY(pageBox->hasFocus());
        QVERIFY(m_viewer->grab().toImage() != marked);
        QTest::keyClick(pageBox, Qt::Key_Escape);
        closedByEscape = !m_preview->isVisible();
    });
    QVERIFY(closedByEscape);
}

void tst_PreviewFind::savePdf_data()
{
    QTest::addColumn<bool>("previousFile");
    QTest::addColumn<bool>("whileProducing");
    QTest::addColumn<bool>("byKey"); // Ctrl+S, else the button
    QTest::newRow("a new file, by the button") << false << false << false;
    QTest::newRow("over a previous file, by the key") << true << false << true;
    QTest::newRow("pages still being produced are produced first") << false << true << false;
}

// The pages shown, written to the file chosen in the dialog, read back page by page; the dialog
// proposes "Report.pdf" in the documents folder.
void tst_PreviewFind::savePdf()
{
    QFETCH(bool, previousFile);
    QFETCH(bool, whileProducing);
    QFETCH(bool, byKey);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(QDir().mkpath(documents));
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("R13 sábado.pdf"));
    if (previousFile)
        writeFile(target, "previous");
    int productions = 0;
    connect(m_report.get(), &Report::beforePrint, this, [&productions] { ++productions; });
    SaveDialogAnswers answers(target);
    preview(
        [&] {
            if (byKey)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
            else
                QTest::mouseClick(m_preview->findChild<QToolButton *>(QStringLiteral("B_SalvaPDF")), Qt::LeftButton);
            QVERIFY(m_preview->isVisible());
            QCOMPARE(m_viewer->pageCount(), kPages);
            QVERIFY(!m_viewer->isGenerating());
            QCOMPARE(answers.proposed, QDir(documents).filePath(QStringLiteral("Report.pdf")));
            QCOMPARE(answers.replaceQuestions, previousFile ? 1 : 0);
            QCOMPARE(answers.messages, QStringList());

            const QStringList pages = pdfPages(target);
            QCOMPARE(pages.size(), kPages);
            for (int page = 0; page < kPages; ++page) {
                for (const QString &text : m_viewer->document()->pageTexts(page))
                    QVERIFY2(pages.at(page).contains(text), qPrintable(text));
            }
        },
        whileProducing);
    m_report.reset(); // before `productions` goes
    QCOMPARE(productions, 1); // the pages shown, not produced again
}

// A file that cannot be written is reported and the file that was there stays as it was.
void tst_PreviewFind::unwritablePdfKeepsThePreviousFile()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Report.pdf"));
    writeFile(target, "previous");
    SaveDialogAnswers answers(target);
    preview([&] {
        FileSizeLimit fullDisk(1024);
        QTest::mouseClick(m_preview->findChild<QToolButton *>(QStringLiteral("B_SalvaPDF")), Qt::LeftButton);
        QCOMPARE(answers.replaceQuestions, 1);
        QCOMPARE(answers.messages,
                 QStringList{QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(target)});
        QVERIFY(m_preview->isVisible());
    });
    QCOMPARE(readFile(target), QByteArray("previous"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Report.pdf")});
}

// After a save the status line says where the file went, the file carries the title of the window
// the preview was opened from, and the next save, from another preview, starts in that folder.
void tst_PreviewFind::savedPdfSaysWhereAndTheNextSaveStartsThere()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdfinfo (poppler-utils) is not installed");
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("relatórios")));
    const QString folder = dir.filePath(QStringLiteral("relatórios"));
    const QString first = QDir(folder).filePath(QStringLiteral("dia.pdf"));
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("R13 - Mapeamento de Quartos Desossados"));
    QStringList proposed;
    QString status;
    for (const QString &target : {first, dir.filePath(QStringLiteral("segundo.pdf"))}) {
        SaveDialogAnswers answers(target);
        TCF_Preview7 window(&owner);
        ModalDriver::whenActive(&window, [&] {
            ReportViewer *viewer = window.findChild<ReportViewer *>(QStringLiteral("ppViewer1"));
            QTRY_VERIFY(viewer->pageCount() == kPages && !viewer->isGenerating());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
            proposed << answers.proposed;
            status = window.findChild<QLabel *>(QStringLiteral("L_Status"))->text();
        });
        window.Execute(m_report.get());
        QCOMPARE(answers.messages, QStringList());
        QCOMPARE(status, QStringLiteral("PDF gravado em %1").arg(target));
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QCOMPARE(proposed, QStringList({QDir(documents).filePath(QStringLiteral("Report.pdf")),
                                    QDir(folder).filePath(QStringLiteral("Report.pdf"))}));
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {first});
    QVERIFY(pdfinfo.waitForFinished(30000));
    QVERIFY2(QString::fromUtf8(pdfinfo.readAllStandardOutput())
                 .contains(QRegularExpression(QStringLiteral("^Title: +R13 - Mapeamento de Quartos Desossados$"),
                                              QRegularExpression::MultilineOption)),
             "the PDF carries the report's title");
}

void tst_PreviewFind::requestsWhileRowsArriveWaitForThePages_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("print");
    QTest::newRow("Ctrl+S") << true << false;
    QTest::newRow("Ctrl+P") << false << true;
    QTest::newRow("both") << true << true;
}

// Ctrl+S and Ctrl+P pressed while the report's rows are still being read (a step of the generation
// that lets events run) wait for the last page, the status line saying so all along, and are then
// done: the PDF saved and the report printed, every page.
void tst_PreviewFind::requestsWhileRowsArriveWaitForThePages()
{
    QFETCH(bool, save);
    QFETCH(bool, print);
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("salvo.pdf"));
    const QString printed = dir.filePath(QStringLiteral("impresso.pdf"));
    ArrivingLines data;
    const std::unique_ptr<Report> report = makePagedReport(data, kPages);
    report->setShowPrintDialog(false);
    report->printer()->setOutputFormat(QPrinter::PdfFormat);
    report->printer()->setOutputFileName(printed);
    SaveDialogAnswers answers(saved);

    TCF_Preview7 window;
    auto *status = window.findChild<QLabel *>(QStringLiteral("L_Status"));
    QStringList statusWhileReading;
    data.atRow = 2 * RowsPerPage + 10; // page 3
    data.whileReading = [&] {
        QWidget *pageBox = window.findChild<QWidget *>(QStringLiteral("NumEdit1"));
        if (save)
            QTest::keyClick(pageBox, Qt::Key_S, Qt::ControlModifier);
        if (print)
            QTest::keyClick(pageBox, Qt::Key_P, Qt::ControlModifier);
        statusWhileReading << status->text();
        data.atRow = 4 * RowsPerPage + 10; // page 5: the next page's status, later
        data.whileReading = [&] { statusWhileReading << status->text(); };
    };
    // The window closes once what was asked is done, or after 10 s.
    QTimer done;
    connect(&done, &QTimer::timeout, &window, [&] {
        const bool finished = (!save || QFileInfo::exists(saved)) && (!print || QFileInfo::exists(printed));
        if (finished && QApplication::activeModalWidget() == &window)
            window.close();
    });
    done.start(20);
    QTimer::singleShot(10000, &window, &QWidget::close);
    window.Execute(report.get());

    QCOMPARE(statusWhileReading.size(), 2);
    for (const QString &text : std::as_const(statusWhileReading)) {
        QCOMPARE(text.contains(QStringLiteral("O PDF será gravado ao fim da geração das páginas.")), save);
        QCOMPARE(text.contains(QStringLiteral("A impressão será feita ao fim da geração das páginas.")), print);
    }
    QCOMPARE(answers.messages, QStringList());
    if (save)
        QCOMPARE(pdfPages(saved).size(), kPages);
    if (print)
        QCOMPARE(pdfPages(printed).size(), kPages);
}

int main(int argc, char **argv)
{
    // A home of its own, so that the documents folder the save proposes can be made and goes away.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    QApplication app(argc, argv);
    tst_PreviewFind test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_previewfind.moc"
