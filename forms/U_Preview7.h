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
// Shift+Enter or Shift+F3 to the previous one).
//
// Callers create the window, call Execute once and release it afterwards.
class TCF_Preview7 : public QDialog
{
    Q_OBJECT

public:
    explicit TCF_Preview7(QWidget *parent = nullptr);
    ~TCF_Preview7() override;

    // Attaches the report (set up by the caller, its device the screen) to the viewer and shows
    // the window modally; returns when it is closed.
    void Execute(ReportEngine::Report *report);

protected:
    void FormShow();
    void NumEdit1Enter();
    void NumEdit1Exit();
    void NumEdit1KeyDown(int Key, Qt::KeyboardModifiers Shift);
    void ppViewer1PageChange();
    void ppViewer1StatusChange();
    void AdrockComboBox1Change();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void B_ImprimeClick();
    void B_SairClick();
    void Imprime1Click();
    void Irparapgina1Click();
    void Zoom1Click();
    void Sair1Click();
    void B_SalvaPDFClick();
    void B_LocalizaClick();
    void btnLocalizaProximaClick();
    void btnLocalizaAnteriorClick();

    // True once the pages were asked for during the current showing.
    bool Executed = false;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void goToTypedPage();
    void showPageNumber();
    void setGlyphs();
    void reportGenerationFailure(const QString &message);
    QString choosePdfFileName(const QString &proposed);
    void showFindCounter();

    std::unique_ptr<Ui::CF_Preview7> ui;
    int m_generationFailures = 0;
    PreviewFind *m_find = nullptr;
};
