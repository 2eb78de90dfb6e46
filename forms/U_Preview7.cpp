#include "forms/U_Preview7.h"

#include "format/FormatSettings.h"
#include "compat/QtCompat.h"
#include "data/R13Error.h"
#include "forms/ErrorReport.h"
#include "forms/PreviewFind.h"
#include "reportengine/Report.h"
#include "reportengine/ReportDocument.h"
#include "reportengine/ReportOutput.h"
#include "ui_U_Preview7.h"

#include <QDir>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <array>
#include <utility>

using ReportEngine::Report;
using ReportEngine::ReportDocument;
using ReportEngine::ReportViewer;
namespace ReportOutput = ReportEngine::ReportOutput;

namespace {

// The zoom list in its order, and what each item asks of the viewer.
struct ZoomChoice
{
    const char *text;
    ReportViewer::ZoomSetting setting;
    int percentage; // for ZoomSetting::Percentage
};
const std::array<ZoomChoice, 9> kZoomChoices{{
    {"Largura da Página", ReportViewer::ZoomSetting::PageWidth, 0},
    {"Página Inteira", ReportViewer::ZoomSetting::WholePage, 0},
    {"Tamanho Normal", ReportViewer::ZoomSetting::Percentage, 100},
    {"10%", ReportViewer::ZoomSetting::Percentage, 10},
    {"25%", ReportViewer::ZoomSetting::Percentage, 25},
    {"50%", ReportViewer::ZoomSetting::Percentage, 50},
    {"75%", ReportViewer::ZoomSetting::Percentage, 75},
    {"100%", ReportViewer::ZoomSetting::Percentage, 100},
    {"150%", ReportViewer::ZoomSetting::Percentage, 150},
}};

constexpr int kPageSteps = 10; // line steps of Page Up and Page Down

// The folder of the last PDF saved from a preview of this process, where the next save starts.
QString &lastPdfFolder()
{
    static QString folder;
    return folder;
}

// A printer, for a desktop without an icon theme (the styles have no printer of their own).
QIcon drawnPrinter()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(60, 60, 60), 1.5));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(9.5, 3.5, 13, 9)); // the sheet going in
    painter.setBrush(QColor(150, 150, 155));
    painter.drawRoundedRect(QRectF(3.5, 11.5, 25, 12), 2, 2); // the body
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(8.5, 19.5, 15, 9)); // the printed sheet
    painter.drawLine(QPointF(11, 23), QPointF(21, 23));
    painter.drawLine(QPointF(11, 26), QPointF(19, 26));
    painter.setBrush(QColor(60, 180, 75));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(23, 14, 3, 3)); // the power light
    return QIcon(pixmap);
}

// Widens a widget placed by position, moving the widgets on its right along.
void widen(QWidget *widget, int grow)
{
    const int right = widget->geometry().right();
    for (QObject *child : widget->parentWidget()->children()) {
        auto *sibling = qobject_cast<QWidget *>(child);
        if (sibling && sibling != widget && sibling->x() > right)
            sibling->move(sibling->x() + grow, sibling->y());
    }
    widget->resize(widget->width() + grow, widget->height());
}

// Widens `widget` to `needed` pixels when it is narrower, with the caption over it and the panels
// that hold it, innermost first.
void growTo(QWidget *widget, int needed, QWidget *caption, std::initializer_list<QWidget *> holders)
{
    const int grow = needed - widget->width();
    if (grow <= 0)
        return;
    caption->resize(caption->width() + grow, caption->height());
    widen(widget, grow);
    for (QWidget *holder : holders)
        widen(holder, grow);
}

} // namespace

TCF_Preview7::TCF_Preview7(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::CF_Preview7>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    setGlyphs();
    fitTextsToTheirBoxes();

    ReportViewer *viewer = ui->ppViewer1;
    viewer->setBackgroundColor(palette().color(QPalette::Dark));
    viewer->setPageColor(palette().color(QPalette::Base));
    viewer->setDeadSpace(30);
    viewer->setZoomSetting(ReportViewer::ZoomSetting::PageWidth);

    // The pop-up menu serves the whole window, and its shortcuts work wherever the focus is.
    addActions(ui->PopupMenu1->actions());
    addActions({ui->LocalizaProxima1, ui->LocalizaAnterior1});
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { ui->PopupMenu1->popup(mapToGlobal(pos)); });
    ui->NumEdit1->installEventFilter(this);
    ui->edtLocaliza->installEventFilter(this);
    m_find = new PreviewFind(viewer, this);

    connect(ui->NumEdit1, &TNumEdit::OnEnter, this, &TCF_Preview7::NumEdit1Enter);
    connect(ui->NumEdit1, &TNumEdit::OnExit, this, &TCF_Preview7::NumEdit1Exit);
    connect(ui->NumEdit1, &TNumEdit::OnKeyDown, this,
            [this](TNumEdit *, int key, Qt::KeyboardModifiers shift) { NumEdit1KeyDown(key, shift); });
    connect(viewer, &ReportViewer::pageChanged, this, &TCF_Preview7::ppViewer1PageChange);
    connect(viewer, &ReportViewer::statusChanged, this, &TCF_Preview7::ppViewer1StatusChange);
    connect(viewer, &ReportViewer::generationFailed, this, &TCF_Preview7::reportGenerationFailure);
    connect(ui->AdrockComboBox1, qOverload<int>(&QComboBox::activated), this, &TCF_Preview7::AdrockComboBox1Change);
    connect(ui->SpeedButton3, &QToolButton::clicked, this, &TCF_Preview7::SpeedButton3Click);
    connect(ui->SpeedButton4, &QToolButton::clicked, this, &TCF_Preview7::SpeedButton4Click);
    connect(ui->SpeedButton5, &QToolButton::clicked, this, &TCF_Preview7::SpeedButton5Click);
    connect(ui->SpeedButton6, &QToolButton::clicked, this, &TCF_Preview7::SpeedButton6Click);
    connect(ui->B_Imprime, &QToolButton::clicked, this, &TCF_Preview7::B_ImprimeClick);
    connect(ui->B_Sair, &QToolButton::clicked, this, &TCF_Preview7::B_SairClick);
    connect(ui->Imprime1, &QAction::triggered, this, &TCF_Preview7::Imprime1Click);
    connect(ui->Irparapgina1, &QAction::triggered, this, &TCF_Preview7::Irparapgina1Click);
    connect(ui->Zoom1, &QAction::triggered, this, &TCF_Preview7::Zoom1Click);
    connect(ui->Sair1, &QAction::triggered, this, &TCF_Preview7::Sair1Click);
    connect(ui->B_SalvaPDF, &QToolButton::clicked, this, &TCF_Preview7::B_SalvaPDFClick);
    connect(ui->SalvaPDF1, &QAction::triggered, ui->B_SalvaPDF, &QToolButton::click);
    connect(ui->B_Localiza, &QToolButton::clicked, this, &TCF_Preview7::B_LocalizaClick);
    connect(ui->Localiza1, &QAction::triggered, ui->B_Localiza, &QToolButton::click);
    connect(ui->btnLocalizaProxima, &QToolButton::clicked, this, &TCF_Preview7::btnLocalizaProximaClick);
    connect(ui->LocalizaProxima1, &QAction::triggered, this, &TCF_Preview7::btnLocalizaProximaClick);
    connect(ui->btnLocalizaAnterior, &QToolButton::clicked, this, &TCF_Preview7::btnLocalizaAnteriorClick);
    connect(ui->LocalizaAnterior1, &QAction::triggered, this, &TCF_Preview7::btnLocalizaAnteriorClick);
    connect(m_find, &PreviewFind::counterChanged, this, &TCF_Preview7::showFindCounter);
}

TCF_Preview7::~TCF_Preview7() = default;

// Any images that suit the captions and hints: the desktop theme's, else the style's own.
void TCF_Preview7::setGlyphs()
{
    const struct
    {
        QToolButton *button;
        const char *theme;
        QStyle::StandardPixmap fallback;
    } glyphs[] = {
        {ui->B_Sair, "window-close", QStyle::SP_DialogCloseButton},

        {ui->SpeedButton3, "go-first", QStyle::SP_MediaSkipBackward},
        {ui->SpeedButton4, "go-previous", QStyle::SP_ArrowLeft},
        {ui->SpeedButton5, "go-next", QStyle::SP_ArrowRight},
        {ui->SpeedButton6, "go-last", QStyle::SP_MediaSkipForward},
        {ui->B_SalvaPDF, "document-save-as", QStyle::SP_DialogSaveButton},
        {ui->B_Localiza, "edit-find", QStyle::SP_FileDialogContentsView},
        {ui->btnLocalizaAnterior, "go-up", QStyle::SP_ArrowUp},
        {ui->btnLocalizaProxima, "go-down", QStyle::SP_ArrowDown},
    };
    for (const auto &glyph : glyphs)
        glyph.button->setIcon(QIcon::fromTheme(QLatin1String(glyph.theme), style()->standardIcon(glyph.fallback)));
    ui->B_Imprime->setIcon(QIcon::fromTheme(QStringLiteral("document-print"), drawnPrinter()));
}

// The zoom list as wide as its longest item needs ("Largura da Página" whole) and the find box's
// counter as wide as "Não encontrado", in the font and style of this desktop; the panels that hold
// them grow along.
void TCF_Preview7::fitTextsToTheirBoxes()
{
    QComboBox *zoom = ui->AdrockComboBox1;
    zoom->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    growTo(zoom, zoom->sizeHint().width(), ui->Label3, {ui->Panel3, ui->Panel4});
    QLabel *counter = ui->lblOcorrencias;
    const QFontMetrics metrics(counter->font());
    const int longest = std::max(metrics.horizontalAdvance(PreviewFind::tr("Não encontrado")),
                                 metrics.horizontalAdvance(PreviewFind::tr("%1 de %2").arg(9999).arg(9999)));
    growTo(counter, longest + counter->width() - counter->contentsRect().width(), ui->Label4,
           {ui->PanelLocaliza, ui->Panel4});
}

void TCF_Preview7::Execute(Report *report)
{
    ui->ppViewer1->setReport(report);
    setWindowState(windowState() | Qt::WindowMaximized);
    m_failureBeforeFirstPage.clear();
    exec();
    if (!m_failureBeforeFirstPage.isEmpty())
        showErrorMessage(parentWidget(), m_failureBeforeFirstPage);
}

void TCF_Preview7::done(int result)
{
    ui->ppViewer1->stopGeneration();
    QDialog::done(result);
}

void TCF_Preview7::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

// The zoom list names the viewer's initial setting; choosing it here raises no change.
void TCF_Preview7::FormShow()
{
    Executed = false;
    ui->AdrockComboBox1->setCurrentIndex(0);
}

void TCF_Preview7::NumEdit1Enter()
{
    Report *report = ui->ppViewer1->report();
    if (Executed || !report)
        return;
    // A failure the viewer has already reported while the request ran is not shown twice.
    const int failuresBefore = m_generationFailures;
    try {
        report->print();
        Executed = true;
    } catch (...) {
        if (m_generationFailures == failuresBefore)
            reportException(this, std::current_exception());
    }
}

void TCF_Preview7::reportGenerationFailure(const QString &message)
{
    ++m_generationFailures;
    // A run that failed before its first page has nothing to preview: the preview closes and the
    // message shows over the window the run was asked from, as it was. A later failure keeps the
    // pages made so far.
    if (ui->ppViewer1->pageCount() == 0) {
        m_failureBeforeFirstPage = message;
        reject();
        return;
    }
    showErrorMessage(this, message);
}

void TCF_Preview7::NumEdit1Exit()
{
    goToTypedPage();
}

// The page box's value, written in general form, must read as a whole 32-bit number; otherwise
// the conversion error is reported and the page shown stays.
void TCF_Preview7::goToTypedPage()
{
    runReportingErrors(this, [this] {
        const QString text = FormatSettings::instance().floatToStr(ui->NumEdit1->Value());
        bool ok = false;
        const int page = text.toInt(&ok);
        if (!ok)
            throw R13Error(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
        ui->ppViewer1->gotoPage(page);
        showPageNumber();
    });
}

// Paging and scrolling from the page box; the box still receives the key.
void TCF_Preview7::NumEdit1KeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    ReportViewer *viewer = ui->ppViewer1;
    const bool ctrlAlone = (Shift & ~Qt::KeypadModifier) == Qt::ControlModifier;
    const auto bottom = [viewer] { return viewer->verticalRange() - viewer->visibleHeight(); };
    const int vertical = viewer->verticalPosition();
    const int horizontal = viewer->horizontalPosition();
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        goToTypedPage();
        break;
    case Qt::Key_PageDown:
        if (vertical != bottom()) {
            viewer->setVerticalPosition(vertical + kPageSteps * viewer->verticalLineStep());
        } else {
            viewer->nextPage();
            viewer->setVerticalPosition(0);
            showPageNumber();
        }
        break;
    case Qt::Key_PageUp:
        if (vertical != 0) {
            viewer->setVerticalPosition(vertical - kPageSteps * viewer->verticalLineStep());
        } else {
            viewer->priorPage();
            viewer->setVerticalPosition(bottom());
            showPageNumber();
        }
        break;
    case Qt::Key_Home:
        if (ctrlAlone) {
            viewer->firstPage();
            showPageNumber();
        } else {
            viewer->setVerticalPosition(0);
        }
        break;
    case Qt::Key_End:
        if (ctrlAlone) {
            viewer->lastPage();
            showPageNumber();
        } else {
            viewer->setVerticalPosition(bottom());
        }
        break;
    case Qt::Key_Left:
        viewer->setHorizontalPosition(horizontal - viewer->horizontalLineStep());
        break;
    case Qt::Key_Right:
        viewer->setHorizontalPosition(horizontal + viewer->horizontalLineStep());
        break;
    case Qt::Key_Up:
        viewer->setVerticalPosition(vertical - viewer->verticalLineStep());
        break;
    case Qt::Key_Down:
        viewer->setVerticalPosition(vertical + viewer->verticalLineStep());
        break;
    default:
        break;
    }
}

void TCF_Preview7::ppViewer1PageChange()
{
    showPageNumber();
}

// The page box holds the number of the page on screen, also after a request that left the page as
// it was (a typed number past the last page, the next page asked for on the last one), which the
// viewer does not report as a page change.
void TCF_Preview7::showPageNumber()
{
    ui->NumEdit1->setValue(ui->ppViewer1->absolutePageNo());
}

// While a request waits for the pages, the status line says so before the progress.
void TCF_Preview7::ppViewer1StatusChange()
{
    ReportViewer *viewer = ui->ppViewer1;
    if (!viewer->isGenerating() && (m_printWhenReady || m_saveWhenReady)) {
        QTimer::singleShot(0, this, &TCF_Preview7::carryOutWhenReady);
    } else if (viewer->isGenerating()) {
        QStringList waiting;
        if (m_saveWhenReady)
            waiting << tr("O PDF será gravado ao fim da geração das páginas.");
        if (m_printWhenReady)
            waiting << tr("A impressão será feita ao fim da geração das páginas.");
        if (!waiting.isEmpty()) {
            ui->L_Status->setText(waiting.join(u' ') + u' ' + viewer->statusText());
            return;
        }
    }
    ui->L_Status->setText(viewer->statusText());
}

bool TCF_Preview7::deferWhileRowsArrive(bool &request)
{
    if (!ui->ppViewer1->isInsideGeneration())
        return false;
    request = true;
    ppViewer1StatusChange();
    return true;
}

// The requests that waited, once the generation has ended: dropped when it failed (the failure
// was shown) or was stopped.
void TCF_Preview7::carryOutWhenReady()
{
    ReportViewer *viewer = ui->ppViewer1;
    if (viewer->isGenerating())
        return;
    const bool save = std::exchange(m_saveWhenReady, false);
    const bool print = std::exchange(m_printWhenReady, false);
    const ReportDocument *document = viewer->document();
    if (!document || !document->isComplete())
        return;
    if (save)
        B_SalvaPDFClick();
    if (print)
        B_ImprimeClick();
}

void TCF_Preview7::AdrockComboBox1Change()
{
    const QString text = ui->AdrockComboBox1->currentText();
    for (const ZoomChoice &choice : kZoomChoices) {
        if (text != QString::fromUtf8(choice.text))
            continue;
        if (choice.setting == ReportViewer::ZoomSetting::Percentage)
            ui->ppViewer1->setZoomPercentage(choice.percentage);
        else
            ui->ppViewer1->setZoomSetting(choice.setting);
        break;
    }
    ui->NumEdit1->setFocus();
}

void TCF_Preview7::SpeedButton3Click()
{
    ui->ppViewer1->firstPage();
    showPageNumber();
}

void TCF_Preview7::SpeedButton4Click()
{
    ui->ppViewer1->priorPage();
    showPageNumber();
}

void TCF_Preview7::SpeedButton5Click()
{
    ui->ppViewer1->nextPage();
    showPageNumber();
}

void TCF_Preview7::SpeedButton6Click()
{
    ui->ppViewer1->lastPage();
    showPageNumber();
}

// Prints with the report's own settings, the page shown as current page; the preview stays open.
void TCF_Preview7::B_ImprimeClick()
{
    if (deferWhileRowsArrive(m_printWhenReady))
        return;
    runReportingErrors(this, [this] {
        ReportViewer *viewer = ui->ppViewer1;
        if (viewer->isGenerating()) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            viewer->completeGeneration();
            QGuiApplication::restoreOverrideCursor();
            if (!viewer->document() || !viewer->document()->isComplete())
                return; // the generation failed and has said so
        }
        viewer->print();
    });
}

void TCF_Preview7::B_SairClick()
{
    close();
}

void TCF_Preview7::Imprime1Click()
{
    ui->B_Imprime->click();
}

void TCF_Preview7::Irparapgina1Click()
{
    ui->NumEdit1->setFocus();
}

void TCF_Preview7::Zoom1Click()
{
    ui->AdrockComboBox1->setFocus();
}

void TCF_Preview7::Sair1Click()
{
    ui->B_Sair->click();
}

// Writes the pages shown to a PDF file that the user chooses, with the engine's PDF writer, which
// replaces an existing file only by a complete one. Pages still being produced are produced first.
void TCF_Preview7::B_SalvaPDFClick()
{
    ReportViewer *viewer = ui->ppViewer1;
    if (!viewer->report() || !viewer->document())
        return;
    if (deferWhileRowsArrive(m_saveWhenReady))
        return;
    QString proposed = viewer->report()->pdfFileName();
    if (!lastPdfFolder().isEmpty() && QFileInfo(lastPdfFolder()).isDir())
        proposed = QDir(lastPdfFolder()).filePath(QFileInfo(proposed).fileName());
    const QString fileName = choosePdfFileName(proposed);
    if (fileName.isEmpty())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    viewer->completeGeneration();
    const ReportDocument *document = viewer->document();
    // The PDF carries the title of the window the preview was opened from (the report's caption).
    const QString title = parentWidget() ? parentWidget()->window()->windowTitle() : QString();
    bool written = false;
    std::exception_ptr failure;
    try {
        if (document && document->isComplete()) { // else generation failed and has said so
            ReportOutput::writePdf(*document, fileName, title);
            written = true;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    QGuiApplication::restoreOverrideCursor();
    if (failure)
        reportException(this, failure);
    if (!written)
        return;
    lastPdfFolder() = QFileInfo(fileName).absolutePath();
    ui->L_Status->setText(tr("PDF gravado em %1").arg(QDir::toNativeSeparators(fileName)));
}

// The file dialog, on `proposed` ("Report.pdf" in the documents folder unless the report says
// otherwise, in the folder of the last save of this process); empty when the user cancels.
QString TCF_Preview7::choosePdfFileName(const QString &proposed)
{
    QFileDialog dialog(this, tr("Salvar como PDF"), QFileInfo(proposed).absolutePath());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(tr("Arquivos PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(QFileInfo(proposed).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void TCF_Preview7::B_LocalizaClick()
{
    ui->PanelLocaliza->show();
    ui->edtLocaliza->setFocus();
    ui->edtLocaliza->selectAll();
}

// The find box goes away with its marks; the page box takes the keys again.
void TCF_Preview7::closeFind()
{
    ui->PanelLocaliza->hide();
    m_find->clear();
    ui->NumEdit1->setFocus();
}

void TCF_Preview7::btnLocalizaProximaClick()
{
    m_find->step(ui->edtLocaliza->text(), PreviewFind::Direction::Forward);
}

void TCF_Preview7::btnLocalizaAnteriorClick()
{
    m_find->step(ui->edtLocaliza->text(), PreviewFind::Direction::Backward);
}

void TCF_Preview7::showFindCounter()
{
    ui->lblOcorrencias->setText(m_find->counterText());
}

// The window's shortcuts come before the page box's and the find box's own keys (Ctrl+Z is Zoom
// here, not undo), but for Esc in the find box, which closes it. Enter in the find box steps to the
// next occurrence, Shift+Enter to the previous.
bool TCF_Preview7::eventFilter(QObject *watched, QEvent *event)
{
    const auto isEscape = [event] {
        const auto *key = static_cast<QKeyEvent *>(event);
        return key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
    };
    // Esc in the find box closes the find box; the window's Esc (Sair) waits for the next one.
    if (watched == ui->edtLocaliza && event->type() == QEvent::ShortcutOverride && isEscape()) {
        event->accept();
        return true;
    }
    if (watched == ui->edtLocaliza && event->type() == QEvent::KeyPress && isEscape()) {
        closeFind();
        return true;
    }
    if (watched == ui->edtLocaliza && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier)
                btnLocalizaAnteriorClick();
            else
                btnLocalizaProximaClick();
            return true;
        }
    }
    if ((watched == ui->NumEdit1 || watched == ui->edtLocaliza) && event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(QtCompat::keyCombination(*key));
        for (const QAction *action : actions()) {
            if (!action->shortcut().isEmpty() && action->shortcut().matches(pressed) == QKeySequence::ExactMatch)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
