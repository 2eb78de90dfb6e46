/*
 * Opens the preview window on a generated report and checks page, scroll position, zoom, focus,
 * beeps and messages as keys, clicks and focus changes reach it. A new report is built before each
 * test function and each data row, and a count of its productions starts again at zero. Most tests
 * hand a lambda to a helper that opens the window, looks up its controls by object name and runs
 * the lambda once the pages exist. The control pointers it stores are good only inside that
 * lambda, because the window is a local of the helper.
 */
#include "FormsTestSupport.h"
#include "tests/fixtures/MessageBoxWatch.h"
#include "tests/fixtures/ModalDriver.h"

#include "data/R13Error.h"
#include "forms/DefaultBeep.h"
#include "forms/NumEdit.h"
#include "forms/U_Preview7.h"
#include "reportengine/ReportViewer.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QStyleOptionComboBox>
#include <QtTest>

using namespace ReportEngine;
using namespace FormsTestSupport;

namespace {
// Lives outside the test class because the beep handler is a plain function and has no test object
// to count in.
int g_beeps = 0;
void countBeep()
{
    ++g_beeps;
}

// Where a scroll position stands, or is expected to stand, on the page view.
enum Place { Top, Bottom, Middle, TenStepsDown, TenStepsUp, OneStepDown, OneStepUp };

// How the user asks for a page after typing a number in the page box.
enum Request { Enter, Leave, CtrlHome, CtrlEnd, NextButton, PriorButton };
} // namespace

// The preview window on a report of five pages.
class tst_Preview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the page, zoom or counts left by the one before.
    void init();
    void cleanupTestCase();

    void opensMaximisedAndGeneratesOnce();
    void pageBoxKeys_data();
    void pageBoxKeys();
    void arrowsScrollSideways();
    void typedPage_data();
    void typedPage();
    void unreadablePageNumber_data();
    void unreadablePageNumber();
    void zoom_data();
    void zoom();
    void zoomListAndPrintButtonShowWhatTheyAre();
    void pagingButtons();
    void menuAndShortcuts();
    void printKeepsThePreviewOpen();
    void generationFailureIsShownOnce();

private:
    // Shows a preview of the five pages and runs `body` once they are all generated.
    template<class Body> void preview(Body body);

    // Declared before m_report, so it is destroyed after the report that was built on it.
    TableDataSource m_data;
    std::unique_ptr<Report> m_report;
    // This pointer and the three below it are set by preview() and point into its local window.
    // Once preview() returns they must not be followed.
    TCF_Preview7 *m_preview = nullptr;
    ReportViewer *m_viewer = nullptr;
    TNumEdit *m_pageBox = nullptr;
    QComboBox *m_zoom = nullptr;
    // Counts the report's beforePrint signals, one for each time the report is produced, on screen
    // or on the printer.
    int m_productions = 0;
};

void tst_Preview::initTestCase()
{
    setBeepHandler(countBeep);
}

void tst_Preview::cleanupTestCase()
{
    // Takes countBeep out again, the counterpart of initTestCase().
    setBeepHandler(nullptr);
}

void tst_Preview::init()
{
    g_beeps = 0;
    m_productions = 0;
    m_data = TableDataSource();
    // Replacing the pointer deletes the previous test's report, and its connections go with it, so
    // the counter below hears only the new report.
    m_report = makePagedReport(m_data, 5);
    connect(m_report.get(), &Report::beforePrint, this, [this] { ++m_productions; });
}

// Test functions pass their checks as `body`. A failing QVERIFY or QCOMPARE in there returns from
// the lambda only: the lines after preview() in the test still run.
template<class Body> void tst_Preview::preview(Body body)
{
    TCF_Preview7 window;
    m_preview = &window;
    m_viewer = window.findChild<ReportViewer *>(QStringLiteral("ppViewer1"));
    m_pageBox = window.findChild<TNumEdit *>(QStringLiteral("NumEdit1"));
    m_zoom = window.findChild<QComboBox *>(QStringLiteral("AdrockComboBox1"));
    // A missing control ends the helper here, before the window is opened and before a null
    // pointer could be used.
    QVERIFY(m_viewer && m_pageBox && m_zoom);
    // Set up before Execute(), since the body has to run while the window is open, not after the
    // call has come back.
    ModalDriver::whenActive(&window, [&] {
        // Both conditions are needed: the fifth page can be there while the generation is still
        // finishing.
        QTRY_VERIFY(m_viewer->pageCount() == 5 && !m_viewer->isGenerating());
        // The tests start from the page box having the focus, so they can tell where a later key
        // or click moved it.
        QTRY_VERIFY(m_pageBox->hasFocus());
        body();
    });
    window.Execute(m_report.get());
}

void tst_Preview::opensMaximisedAndGeneratesOnce()
{
    preview([&] {
        QVERIFY(m_preview->windowState() & Qt::WindowMaximized);
        QCOMPARE(m_productions, 1);
        QCOMPARE(m_viewer->absolutePageNo(), 1);
        QCOMPARE(m_pageBox->Value(), 1.0);
        QCOMPARE(m_zoom->currentText(), QStringLiteral("Largura da Página"));
        QCOMPARE(m_viewer->zoomSetting(), ReportViewer::ZoomSetting::PageWidth);
        auto *status = m_preview->findChild<QLabel *>(QStringLiteral("L_Status"));
        QCOMPARE(status->text(), m_viewer->statusText());
        // Without this, two empty texts would pass the comparison above.
        QVERIFY(!status->text().isEmpty());

        // Leaving the page box and coming back does not generate again.
        m_zoom->setFocus();
        m_pageBox->setFocus();
        QVERIFY(m_pageBox->hasFocus());
        QCOMPARE(m_productions, 1);
    });
    // Counted again after the window has closed, so a production started by closing would show
    // too.
    QCOMPARE(m_productions, 1);
}

// Positions are given as places, not pixels, since the pixel values depend on the view's size and
// line step. pageBoxKeys() turns them into numbers once the window is open.
void tst_Preview::pageBoxKeys_data()
{
    QTest::addColumn<int>("startPage");
    QTest::addColumn<int>("startAt");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("at");
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Page Down inside a page scrolls")
        << 2 << int(Top) << int(Qt::Key_PageDown) << none << 2 << int(TenStepsDown);
    QTest::newRow("Page Down at the bottom: next page from its top")
        << 2 << int(Bottom) << int(Qt::Key_PageDown) << none << 3 << int(Top);
    QTest::newRow("Page Up inside a page scrolls")
        << 2 << int(Bottom) << int(Qt::Key_PageUp) << none << 2 << int(TenStepsUp);
    // Together with the Page Down row this makes paging continuous: down enters a page at its top,
    // up enters it at its bottom.
    QTest::newRow("Page Up at the top: previous page at its bottom")
        << 2 << int(Top) << int(Qt::Key_PageUp) << none << 1 << int(Bottom);
    QTest::newRow("Ctrl+Home: first page") << 3 << int(Middle) << int(Qt::Key_Home) << ctrl << 1 << int(Top);
    // Ctrl+End changes the page and stays at the top of page 5, while plain End below keeps the
    // page and goes to its bottom.
    QTest::newRow("Ctrl+End: last page") << 3 << int(Top) << int(Qt::Key_End) << ctrl << 5 << int(Top);
    QTest::newRow("Home only scrolls to the top") << 3 << int(Bottom) << int(Qt::Key_Home) << none << 3 << int(Top);
    QTest::newRow("End only scrolls to the bottom") << 3 << int(Top) << int(Qt::Key_End) << none << 3 << int(Bottom);
    // Expects what plain Home does, page 3 scrolled to its top. If Shift were ignored, the result
    // would be page 1.
    QTest::newRow("Ctrl+Shift+Home is not Ctrl alone")
        << 3 << int(Bottom) << int(Qt::Key_Home) << int(Qt::ControlModifier | Qt::ShiftModifier) << 3 << int(Top);
    QTest::newRow("Down arrow: one line step")
        << 3 << int(Middle) << int(Qt::Key_Down) << none << 3 << int(OneStepDown);
    QTest::newRow("Up arrow: one line step") << 3 << int(Middle) << int(Qt::Key_Up) << none << 3 << int(OneStepUp);
}

void tst_Preview::pageBoxKeys()
{
    QFETCH(int, startPage);
    QFETCH(int, startAt);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, page);
    QFETCH(int, at);
    preview([&] {
        // At 150% the page is taller than the view by more than twenty line steps.
        m_viewer->setZoomPercentage(150);
        // The largest scroll position. With a range of 1700 and 700 visible it is 1000. It is a
        // lambda so that it is worked out again for the page shown after the key.
        const auto bottom = [this] { return m_viewer->verticalRange() - m_viewer->visibleHeight(); };
        // More than twenty steps of travel leaves more than ten on either side of the middle, so
        // no expected position is cut off at an end of the page.
        QVERIFY(bottom() > 20 * m_viewer->verticalLineStep());
        m_viewer->gotoPage(startPage);
        const int start = startAt == Top ? 0 : startAt == Bottom ? bottom() : bottom() / 2;
        // Set after the page change, so that the key starts from this position whatever the change
        // did to the scrolling.
        m_viewer->setVerticalPosition(start);
        const int step = m_viewer->verticalLineStep();

        // The key goes to the page box, which has the focus, and the effect is looked for in the
        // viewer.
        QTest::keyClick(m_pageBox, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QCOMPARE(m_viewer->absolutePageNo(), page);
        QCOMPARE(m_pageBox->Value(), double(page));
        // Step places count from `start`: with a step of 16, TenStepsDown from the top is 0 + 160.
        // The last branch is OneStepUp, the only place left.
        const int expected = at == Top            ? 0
                             : at == Bottom       ? bottom()
                             : at == TenStepsDown ? start + 10 * step
                             : at == TenStepsUp   ? start - 10 * step
                             : at == OneStepDown  ? start + step
                                                  : start - step;
        QCOMPARE(m_viewer->verticalPosition(), expected);
    });
}

void tst_Preview::arrowsScrollSideways()
{
    preview([&] {
        m_viewer->setZoomPercentage(250);
        QVERIFY(m_viewer->horizontalRange() > m_viewer->visibleWidth());
        const int step = m_viewer->horizontalLineStep();
        // Five steps in, so there is room to move both ways. Right gives 6, and two Lefts give 4,
        // one step beyond the start, which a Left that merely undid the Right would not reach.
        m_viewer->setHorizontalPosition(5 * step);
        QTest::keyClick(m_pageBox, Qt::Key_Right);
        QCOMPARE(m_viewer->horizontalPosition(), 6 * step);
        QTest::keyClick(m_pageBox, Qt::Key_Left);
        QTest::keyClick(m_pageBox, Qt::Key_Left);
        QCOMPARE(m_viewer->horizontalPosition(), 4 * step);
    });
}

void tst_Preview::typedPage_data()
{
    QTest::addColumn<int>("startPage");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("request"); // what the user does after typing
    QTest::addColumn<int>("page");
    QTest::newRow("Enter") << 2 << "3" << int(Enter) << 3;
    QTest::newRow("leaving the box") << 2 << "4" << int(Leave) << 4;
    // Numbers outside 1 to 5 are brought to the nearest page: 99 becomes 5, and 0 in the next row
    // becomes 1.
    QTest::newRow("past the last page shows the last") << 2 << "99" << int(Enter) << 5;
    QTest::newRow("0 shows the first") << 2 << "0" << int(Enter) << 1;
    // Requests that leave the page as it was: the box gives up the typed number all the same.
    QTest::newRow("on the last page, past it with Enter") << 5 << "99" << int(Enter) << 5;
    QTest::newRow("on the last page, past it by leaving the box") << 5 << "7" << int(Leave) << 5;
    QTest::newRow("on the first page, 0 with Enter") << 1 << "0" << int(Enter) << 1;
    QTest::newRow("on the last page, Ctrl+End") << 5 << "3" << int(CtrlEnd) << 5;
    QTest::newRow("on the first page, Ctrl+Home") << 1 << "4" << int(CtrlHome) << 1;
    // The button steps from the page shown, not from the number typed. Counting from the typed 2
    // would show page 3, but page 5 is expected to stay.
    QTest::newRow("on the last page, the next-page button") << 5 << "2" << int(NextButton) << 5;
    QTest::newRow("on the first page, the previous-page button") << 1 << "3" << int(PriorButton) << 1;
}

void tst_Preview::typedPage()
{
    QFETCH(int, startPage);
    QFETCH(QString, typed);
    QFETCH(int, request);
    QFETCH(int, page);
    preview([&] {
        m_viewer->gotoPage(startPage);
        // Typing then replaces the number in the box. Otherwise "3" would be added to the "2"
        // already there.
        m_pageBox->selectAll();
        QTest::keyClicks(m_pageBox, typed);
        // The box holds the typed number unchanged, even 99, until the user asks for the page.
        QCOMPARE(m_pageBox->text(), typed);
        // The data column holds an int, so it is turned back into the enum here.
        switch (Request(request)) {
        case Enter:
            QTest::keyClick(m_pageBox, Qt::Key_Return);
            break;
        case Leave:
            m_zoom->setFocus();
            break;
        case CtrlHome:
            QTest::keyClick(m_pageBox, Qt::Key_Home, Qt::ControlModifier);
            break;
        case CtrlEnd:
            QTest::keyClick(m_pageBox, Qt::Key_End, Qt::ControlModifier);
            break;
        case NextButton:
            QTest::mouseClick(m_preview->findChild<QToolButton *>(QStringLiteral("SpeedButton5")), Qt::LeftButton);
            break;
        case PriorButton:
            QTest::mouseClick(m_preview->findChild<QToolButton *>(QStringLiteral("SpeedButton4")), Qt::LeftButton);
            break;
        }
        QCOMPARE(m_viewer->absolutePageNo(), page);
        QCOMPARE(m_pageBox->Value(), double(page));
        // The text is compared besides the value, so the box must show the page as plain digits
        // and not the number typed before.
        QCOMPARE(m_pageBox->text(), QString::number(page));
        QCOMPARE(g_beeps, request == Enter ? 1 : 0); // the box refuses the Enter character itself
    });
}

void tst_Preview::unreadablePageNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("a pasted fraction") << "1,5"
                                       << "'1,5' não é um valor inteiro válido";
    // Every character is a digit, but 3000000000 is above 2147483647, the largest signed 32-bit
    // integer.
    QTest::newRow("beyond 32 bits") << "3000000000"
                                    << "'3000000000' não é um valor inteiro válido";
}

void tst_Preview::unreadablePageNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    preview([&] {
        m_viewer->gotoPage(2);
        // Put in whole, without key events, so what the box does with single typed characters
        // plays no part.
        m_pageBox->setText(text);
        // Has to exist before the key is pressed, to see the message box that the key brings up.
        MessageBoxWatch watch;
        QTest::keyClick(m_pageBox, Qt::Key_Return);
        QTRY_COMPARE(watch.count(), 1);
        QCOMPARE(watch.text(), message);
        QCOMPARE(watch.icon(), QMessageBox::Critical);
        // The failed request leaves the viewer on the page it had.
        QCOMPARE(m_viewer->absolutePageNo(), 2);
    });
}

void tst_Preview::zoom_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("percentage");
    using Z = ReportViewer::ZoomSetting;
    // In this row and the next the zoom follows the view, and the percentage is still expected to
    // read 100.
    QTest::newRow("page width") << 0 << "Largura da Página" << int(Z::PageWidth) << 100;
    QTest::newRow("whole page") << 1 << "Página Inteira" << int(Z::WholePage) << 100;
    QTest::newRow("normal size is 100%") << 2 << "Tamanho Normal" << int(Z::Percentage) << 100;
    // The list offers 10%, but the viewer goes no lower than 25%, so this row ends in the same
    // state as the next one.
    QTest::newRow("10% is held at the viewer's 25%") << 3 << "10%" << int(Z::Percentage) << 25;
    QTest::newRow("25%") << 4 << "25%" << int(Z::Percentage) << 25;
    QTest::newRow("50%") << 5 << "50%" << int(Z::Percentage) << 50;
    QTest::newRow("75%") << 6 << "75%" << int(Z::Percentage) << 75;
    QTest::newRow("100%") << 7 << "100%" << int(Z::Percentage) << 100;
    QTest::newRow("150%") << 8 << "150%" << int(Z::Percentage) << 150;
}

void tst_Preview::zoom()
{
    QFETCH(int, item);
    QFETCH(QString, text);
    QFETCH(int, setting);
    QFETCH(int, percentage);
    preview([&] {
        // Nine items, 0 to 8, one for each data row. An item added to the list needs a row as
        // well.
        QCOMPARE(m_zoom->count(), 9);
        QCOMPARE(m_zoom->itemText(item), text);
        // The user steps onto the item with the keyboard.
        m_zoom->setCurrentIndex(item == 0 ? 1 : item - 1);
        m_zoom->setFocus();
        // One key press has to land on the item. Item 3 is reached from 2 with Down; item 0 has
        // nothing above it, so it is reached from 1 with Up.
        QTest::keyClick(m_zoom, item == 0 ? Qt::Key_Up : Qt::Key_Down);
        QCOMPARE(m_zoom->currentIndex(), item);
        QCOMPARE(int(m_viewer->zoomSetting()), setting);
        QCOMPARE(m_viewer->zoomPercentage(), percentage);
        // Choosing a zoom hands the focus back to the page box, where the paging keys work.
        QVERIFY(m_pageBox->hasFocus());
    });
}

// Every item of the zoom list is shown whole in its box, and the print button shows a printer,
// not the style's file icon, also without an icon theme.
void tst_Preview::zoomListAndPrintButtonShowWhatTheyAre()
{
    preview([&] {
        QStyleOptionComboBox option;
        option.initFrom(m_zoom);
        option.rect = m_zoom->rect();
        // Asks the style for the width of the text field alone, because the arrow and the frame
        // take part of the box.
        const int room =
            m_zoom->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, m_zoom).width();
        for (int item = 0; item < m_zoom->count(); ++item) {
            const int needed = m_zoom->fontMetrics().horizontalAdvance(m_zoom->itemText(item));
            QVERIFY2(needed <= room,
                     qPrintable(QStringLiteral("%1: %2 > %3").arg(m_zoom->itemText(item)).arg(needed).arg(room)));
        }
        // The panels beside it moved along: nothing of the tool bar overlaps.
        const QWidget *zoomPanel = m_preview->findChild<QWidget *>(QStringLiteral("Panel3"));
        const QWidget *findPanel = m_preview->findChild<QWidget *>(QStringLiteral("PanelLocaliza"));
        // QRect::right() is x + width - 1, so panels that just touch still pass: x 0 and width 100
        // give 99, less than a neighbour at 100.
        QVERIFY(zoomPanel->geometry().right() < findPanel->x());
        QVERIFY(m_zoom->geometry().right() < zoomPanel->width());
        const QWidget *tools = m_preview->findChild<QWidget *>(QStringLiteral("Panel4"));
        QVERIFY(tools->geometry().right() < m_preview->findChild<QWidget *>(QStringLiteral("B_SalvaPDF"))->x());

        auto *print = m_preview->findChild<QToolButton *>(QStringLiteral("B_Imprime"));
        const QImage shown = print->icon().pixmap(32, 32).toImage();
        const QImage file = m_preview->style()->standardIcon(QStyle::SP_FileIcon).pixmap(32, 32).toImage();
        // An empty image would also differ from the file icon, so it is ruled out before the
        // comparison.
        QVERIFY(!shown.isNull());
        QVERIFY(shown != file);
    });
}

void tst_Preview::pagingButtons()
{
    preview([&] {
        // Each click continues from the page the one before it left: 1, 2, 5, 4, 1. Going from 5
        // to 4 shows a step back, not a jump to the first page.
        const struct
        {
            const char *button;
            int page;
        } clicks[] = {{"SpeedButton5", 2}, {"SpeedButton6", 5}, {"SpeedButton4", 4}, {"SpeedButton3", 1}};
        for (const auto &click : clicks) {
            QTest::mouseClick(m_preview->findChild<QToolButton *>(QLatin1String(click.button)), Qt::LeftButton);
            QCOMPARE(m_viewer->absolutePageNo(), click.page);
            QCOMPARE(m_pageBox->Value(), double(click.page));
            QVERIFY(m_pageBox->hasFocus()); // the glyph buttons take no focus
        }
    });
}

void tst_Preview::menuAndShortcuts()
{
    // Kept outside the body because the window no longer exists after preview(). It stays false if
    // a check fails before Escape is pressed.
    bool closedByEscape = false;
    preview([&] {
        auto *menu = m_preview->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
        QStringList items;
        // Name, text and shortcut are joined with blanks, so a separator, which has neither text
        // nor shortcut, appears as its name and two blanks, as in "N1  ".
        for (const QAction *action : menu->actions())
            items << action->objectName() + QLatin1Char(' ') + action->text() + QLatin1Char(' ') +
                         action->shortcut().toString();
        QCOMPARE(items, QStringList({"Imprime1 Imprime Ctrl+P", "SalvaPDF1 Salva PDF Ctrl+S", "N1  ",
                                     "Localiza1 Localiza Ctrl+F", "Irparapgina1 Ir para página ... Ctrl+G",
                                     "Zoom1 Zoom Ctrl+Z", "N3  ", "Sair1 Sair Esc"}));

        // Ctrl+Z in the page box is Zoom, not the box's undo.
        QTest::keyClick(m_pageBox, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(m_zoom->hasFocus());
        QTest::keyClick(m_zoom, Qt::Key_G, Qt::ControlModifier);
        QVERIFY(m_pageBox->hasFocus());
        QTest::keyClick(m_pageBox, Qt::Key_Escape);
        closedByEscape = !m_preview->isVisible();
    });
    QVERIFY(closedByEscape);
}

void tst_Preview::printKeepsThePreviewOpen()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
    m_report->setShowPrintDialog(false);
    // Printing to a PDF file leaves a result that can be read back and needs no printer.
    m_report->printer()->setOutputFormat(QPrinter::PdfFormat);
    m_report->printer()->setOutputFileName(pdf);
    preview([&] {
        m_viewer->gotoPage(3);
        QTest::keyClick(m_pageBox, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(m_preview->isVisible());
        // Printing points the report at another device for a while. Afterwards it must be back on
        // the screen, with the viewer still on page 3.
        QCOMPARE(m_report->device(), Report::Device::Screen);
        QCOMPARE(m_viewer->absolutePageNo(), 3);
    });
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A PDF file begins with these four bytes, so this shows that something was printed, not
    // merely that a file was made.
    QVERIFY(file.read(4) == "%PDF");
    QCOMPARE(m_productions, 2); // the screen's and the printer's
}

// Opens the window itself instead of using preview(), which waits for five finished pages that a
// failing generation need not deliver.
void tst_Preview::generationFailureIsShownOnce()
{
    m_report->summaryBand()->setHeight(5);
    // The error is thrown from inside the generation, when the summary band is about to print.
    connect(m_report->summaryBand(), &ReportBand::beforePrint, this,
            [] { throw R13Error(QStringLiteral("A consulta da legenda falhou.")); });
    MessageBoxWatch watch;
    TCF_Preview7 window;
    auto *viewer = window.findChild<ReportViewer *>(QStringLiteral("ppViewer1"));
    ModalDriver::whenActive(&window, [&] {
        QTRY_COMPARE(watch.count(), 1);
        QTRY_VERIFY(!viewer->isGenerating());
        QCOMPARE(watch.text(), QStringLiteral("A consulta da legenda falhou."));
        // A failed generation is reported but does not close the window.
        QVERIFY(window.isVisible());
        // The request is not repeated on the next entry into the page box.
        window.findChild<QComboBox *>()->setFocus();
        window.findChild<TNumEdit *>()->setFocus();
        // Lets events run for a moment, so that a repeated request, if one were queued, would show
        // up in the two counts below.
        QTest::qWait(20);
        QCOMPARE(watch.count(), 1);
        QCOMPARE(m_productions, 1);
    });
    window.Execute(m_report.get());
}

// The Q_OBJECT class is declared in a .cpp file, so its moc output has to be included after the
// class for the test to link.
QTEST_MAIN(tst_Preview)
#include "tst_preview.moc"
