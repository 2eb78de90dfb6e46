#pragma once

#include <QDialog>
#include <memory>

class PreviewFind;
class TNumEdit;
namespace ReportEngine {
class Report;
}
namespace Ui {
class CF_Preview7;
}

// The window in which a report is looked at on screen: the engine's page viewer under a tool bar
// (close, print, paging with the page-number box, zoom list), a status line and a pop-up menu
// with shortcuts. It opens maximised; the first entry into the page box of each showing asks the
// report for its pages, and the page box follows the page shown.
//
// Beside them: saving the pages as a PDF file (button "Salva PDF", Ctrl+S) and finding a text in
// them (button "Localiza" or Ctrl+F opens the find box; Enter or F3 steps to the next occurrence,
// Shift+Enter or Shift+F3 to the previous one; Esc closes it), both also in the pop-up menu.
//
// Printing or saving asked for while the pages are still being made finishes making them first;
// while the report's rows are still being read it cannot, so the request waits, the status line
// saying so, and is carried out when the last page exists.
//
// Callers create the window, call Execute once and release it afterwards.
class TCF_Preview7 : public QDialog
{
    Q_OBJECT

public:
    explicit TCF_Preview7(QWidget *parent = nullptr);
    ~TCF_Preview7() override;

    // Attaches the report (set up by the caller, its device the screen) to the viewer and shows
    // the window modally; returns when it is closed. A run that fails before its first page closes
    // the window and shows its message over the parent.
    void Execute(ReportEngine::Report *report);

protected:
    void FormShow();
    void NumEdit1Enter(); // NumEdit1: the page-number box ("Ir para a página ...")
    void NumEdit1Exit();
    void NumEdit1KeyDown(int Key, Qt::KeyboardModifiers Shift);
    void ppViewer1PageChange(); // ppViewer1: the page viewer
    void ppViewer1StatusChange();
    void AdrockComboBox1Change(); // AdrockComboBox1: the zoom list
    void SpeedButton3Click(); // SpeedButton3: first page
    void SpeedButton4Click(); // SpeedButton4: previous page
    void SpeedButton5Click(); // SpeedButton5: next page
    void SpeedButton6Click(); // SpeedButton6: last page
    void B_ImprimeClick(); // B_Imprime: print
    void B_SairClick(); // B_Sair: close the window
    void Imprime1Click(); // pop-up menu items: Imprime1 print (Ctrl+P),
    void Irparapgina1Click(); // Irparapgina1 go to page (Ctrl+G),
    void Zoom1Click(); // Zoom1 the zoom list (Ctrl+Z),
    void Sair1Click(); // Sair1 close (Esc)
    void B_SalvaPDFClick(); // B_SalvaPDF: save the report as a PDF file
    void B_LocalizaClick(); // B_Localiza: open the find box
    void btnLocalizaProximaClick(); // btnLocalizaProxima: next hit
    void btnLocalizaAnteriorClick(); // btnLocalizaAnterior: previous hit

    // True once the pages were asked for during the current showing.
    bool Executed = false;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Closing the window (Esc, Sair) stops a generation still running, at once.
    void done(int result) override;

private:
    void goToTypedPage();
    void showPageNumber();
    void setGlyphs();
    void fitTextsToTheirBoxes();
    void reportGenerationFailure(const QString &message);
    QString choosePdfFileName(const QString &proposed);
    void showFindCounter();
    void closeFind();
    // True when the request must wait for the pages (the rows are still being read): it is then
    // kept, and carried out once the last page exists.
    bool deferWhileRowsArrive(bool &request);
    void carryOutWhenReady();

    std::unique_ptr<Ui::CF_Preview7> ui;
    int m_generationFailures = 0;
    // The failure of a run that ended before its first page: shown once the preview has closed.
    QString m_failureBeforeFirstPage;
    PreviewFind *m_find = nullptr;
    // Requests waiting for the last page.
    bool m_printWhenReady = false;
    bool m_saveWhenReady = false;
};
