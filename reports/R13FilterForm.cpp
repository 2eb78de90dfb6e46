/*
 * Runs the filter window of report R13, from its first values to the preview or the printer.
 * bindControls looks up the controls by name and must have run before any other method touches
 * them; showEvent then fills them through FormShow. Exit checks keep the captions in step with the
 * codes, and the lookup buttons write a chosen code or orders back into the edits. currentFilter
 * copies the controls into an R13Filter, which B_VisualizaClick checks, hands to the report and
 * sends to screen or printer.
 */
#include "reports/R13FilterForm.h"

#include "data/DatabaseConnection.h"
#include "data/DatabaseHelpers.h"
#include "data/MemoryTableModel.h"
#include "data/R13Error.h"
#include "data/U_Global_Library.h"
#include "format/FormatSettings.h"
#include "forms/ErrorReport.h"
#include "forms/NumEdit.h"
#include "forms/U_Preview7.h"
#include "lookup/C_PesquisaGlobal7Report.h"
#include "lookup/C_PesquisaMultiplaSelecao7.h"
#include "reportengine/Report.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextCursor>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <limits>

using ReportEngine::Report;

// The windows' images are compiled into this static library, whose files the linker takes only when
// something names them: registered here, before a window first shows them.
static bool registerImages()
{
    // This Qt macro must not be used inside a namespace, which is why the function stands outside
    // the anonymous one below.
    Q_INIT_RESOURCE(r13_reports_images);
    return true;
}

namespace {

const QString Todas = QStringLiteral("<Todas>");

// The whole number a code edit holds; a value beyond 32 bits matches no code.
qint64 codeOf(const TNumEdit *edit)
{
    const double value = std::round(edit->Value());
    // Tested before the conversion, because turning a double outside the qint64 range into an
    // integer is undefined. An entry of 3000000000 gives the largest qint64, which the caption
    // lookup refuses; 12.5 is rounded to 13.
    if (std::fabs(value) > double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint64>::max();
    return qint64(value);
}

qint32 code32Of(const TNumEdit *edit)
{
    // Clamping turns the oversized marker of codeOf into 2147483647 instead of letting the cast
    // wrap it to -1. The exit checks use codeOf itself, so that they still see the code as out of
    // range.
    return qint32(
        std::clamp<qint64>(codeOf(edit), std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// Enabled date edits are white, disabled ones button-face grey.
void paintDateEdit(QWidget *edit, bool enabled)
{
    edit->setEnabled(enabled);
    QPalette palette = edit->palette();
    // The palette is read after setEnabled, so the grey comes from the state the edit has just
    // taken.
    palette.setColor(QPalette::Base, enabled ? QColor(Qt::white) : edit->palette().color(QPalette::Button));
    edit->setPalette(palette);
}

// Puts `lines` right below the last line of the box that holds text, in place of the blank lines
// after it, so that they follow what was typed without a gap; lines already there stay.
void appendLines(QPlainTextEdit *box, const QStringList &lines)
{
    // With "12", "34  " and two line breaks after it, the backward scan stops after the 4, the
    // search then finds the break that ends that line, and everything from there on is replaced:
    // adding "56" gives the lines "12", "34  " and "56". In a blank box `end` reaches 0, so all of
    // it is replaced and no leading break is written.
    const QString typed = box->toPlainText();
    qsizetype end = typed.size();
    while (end > 0 && typed.at(end - 1).isSpace())
        --end;
    if (end > 0) { // the rest of the last line with text stays, spaces included
        const qsizetype lineEnd = typed.indexOf(QLatin1Char('\n'), end);
        end = lineEnd < 0 ? typed.size() : lineEnd;
    }
    QTextCursor cursor(box->document());
    cursor.setPosition(int(end));
    // Selects up to the end of the document, so that insertText overwrites the trailing blank
    // lines instead of pushing them down.
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.insertText((end > 0 ? QStringLiteral("\n") : QString()) + lines.join(QLatin1Char('\n')));
}

} // namespace

// The report gets the filter through a callback and not as a copy, so it sees the controls as they
// are when it asks. The callback reads the control pointers and so may not be called before
// bindControls has set them.
R13FilterForm::R13FilterForm(R13Variant variant, QWidget *parent)
    : TCF_Print_Form7(parent), m_variant(variant), m_relatorio(new R13Report(
                                                       variant, [this] { return currentFilter(); }, this))
{
    // A static local, so the registration happens once, with the first window built.
    static const bool imagesRegistered = registerImages();
    Q_UNUSED(imagesRegistered);
    // The variant's resource names the window (F_RMapeamentoDesossaV7 or F_RMapeamentoDesossaV6);
    // it only names a window that has no name yet.
    setObjectName(QString());
}

R13FilterForm::~R13FilterForm() = default;

template<class T> T *R13FilterForm::control(const char *name) const
{
    // Matches both name and type: a control that has the right name but another class counts as
    // absent. Failing here, with the name in the message, spares the other methods a null test.
    T *found = findChild<T *>(QString::fromUtf8(name));
    if (!found)
        throw R13Error(QStringLiteral("Componente %1 ausente da janela do relatório.").arg(QString::fromUtf8(name)));
    return found;
}

void R13FilterForm::bindControls()
{
    DBLookupComboBoxLinha = control<QComboBox>("DBLookupComboBoxLinha");
    edtFamilia = control<TNumEdit>("edtFamilia");
    lblFamilia = control<QLabel>("lblFamilia");
    cxDateEditDataAbate = control<QDateEdit>("cxDateEditDataAbate");
    cxDateEditDataAbateFinal = control<QDateEdit>("cxDateEditDataAbateFinal");
    cbFiltrarDataAbate = control<QCheckBox>("cbFiltrarDataAbate");
    cxDateEditDataDesossaInicial = control<QDateTimeEdit>("cxDateEditDataDesossaInicial");
    cxDateEditDataDesossaFinal = control<QDateTimeEdit>("cxDateEditDataDesossaFinal");
    cbFiltrarDataDesossa = control<QCheckBox>("cbFiltrarDataDesossa");
    edtHabilitacao = control<TNumEdit>("edtHabilitacao");
    lblHabilitacao = control<QLabel>("lblHabilitacao");
    edtOrdemProducao = control<QPlainTextEdit>("edtOrdemProducao");
    txtOrdemProducao = control<QLabel>("txtOrdemProducao");
    // Variant 6 has neither the observation box nor the ordering choice.
    const bool variant7 = m_variant == R13Variant::V7;
    // Null in variant 6, as is the ordering button below; every use of these two pointers has to
    // test them first.
    edtObservacao = variant7 ? control<QPlainTextEdit>("edtObservacao") : nullptr;
    cbCamarasSequestro = control<QCheckBox>("cbCamarasSequestro");
    ckbExibePeso = control<QCheckBox>("ckbExibePeso");
    ckbExibeHorario = control<QCheckBox>("ckbExibeHorario");
    CkB_ExibirLegenda = control<QCheckBox>("CkB_ExibirLegenda");
    chkExebirCamara = control<QCheckBox>("chkExebirCamara");
    CkbExibirSisBov = control<QCheckBox>("CkbExibirSisBov");
    rgOrdenacaoHorarioDesossa = variant7 ? control<QRadioButton>("rgOrdenacaoHorarioDesossa") : nullptr;
    // The accent is part of the control's name in the window, while the member has none. The name
    // is decoded as UTF-8, so this source must stay in that encoding.
    btnFamilia = control<QToolButton>("btnFamília");
    btnHabiitacao = control<QToolButton>("btnHabiitacao");
    btnOrdemProducao = control<QToolButton>("btnOrdemProducao");

    for (QCheckBox *option :
         {cbCamarasSequestro, ckbExibePeso, ckbExibeHorario, CkB_ExibirLegenda, chkExebirCamara, CkbExibirSisBov})
        fitToText(option, false);
    // Dates are as wide as their format, whatever the value: each row's edits, left to right.
    for (QWidget *date : std::initializer_list<QWidget *>{cxDateEditDataAbate, cxDateEditDataAbateFinal,
                                                          cxDateEditDataDesossaInicial, cxDateEditDataDesossaFinal})
        fitToText(date, false);

    // The combo box shows the memory table itself, so its indexes are the table's row numbers;
    // linhaEscolhida relies on that.
    m_linhasModel = new MemoryTableModel(&m_dados.cds_LinhaProducao(), this);
    DBLookupComboBoxLinha->setModel(m_linhasModel);

    // The signal is clicked, which setChecked does not emit; code that changes these boxes has to
    // call the handlers itself, as FormShow does.
    connect(cbFiltrarDataAbate, &QCheckBox::clicked, this, &R13FilterForm::cbFiltrarDataAbateClick);
    connect(cbFiltrarDataDesossa, &QCheckBox::clicked, this, &R13FilterForm::cbFiltrarDataDesossaClick);
    connect(edtFamilia, &TNumEdit::OnExit, this, &R13FilterForm::edtFamiliaExit);
    connect(edtHabilitacao, &TNumEdit::OnExit, this, &R13FilterForm::edtHabilitacaoExit);
    // Wraps a lookup handler so that a lost session is restored before it queries and an exception
    // ends as a message instead of escaping into Qt's event loop. The inner lambdas copy the
    // handler pointer, because the parameter is gone by the time the button is clicked.
    const auto guarded = [this](void (R13FilterForm::*handler)()) {
        return [this, handler] {
            runReportingErrors(this, [this, handler] {
                if (Global_Library)
                    Global_Library->restoreLostSession();
                (this->*handler)();
            });
        };
    };
    connect(btnFamilia, &QToolButton::clicked, this, guarded(&R13FilterForm::btnFamiliaClick));
    connect(btnHabiitacao, &QToolButton::clicked, this, guarded(&R13FilterForm::btnHabiitacaoClick));
    connect(btnOrdemProducao, &QToolButton::clicked, this, guarded(&R13FilterForm::btnOrdemProducaoClick));
}

void R13FilterForm::fitToText(QWidget *control, bool growLeft)
{
    // Controls only grow. One that is 100 wide and needs 120 gets 20 more; one already wide enough
    // is left alone, along with its neighbours.
    const int growth = control->sizeHint().width() - control->width();
    if (growth <= 0)
        return;
    QRect geometry = control->geometry();
    if (growLeft) {
        // Moves the left edge and keeps the right one, so nothing to the right has to make room.
        geometry.setLeft(geometry.left() - growth);
    } else {
        for (QWidget *other : control->parentWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            const QRect place = other->geometry();
            // Only siblings that start beyond the right edge and share some height with the
            // control are pushed. For a control spanning 10 to 109 that grows by 20, a neighbour
            // at 110 in the same row moves to 130, while one in a lower row stays. The control is
            // widened after the loop, because the test needs its old right edge.
            if (place.left() > geometry.right() && place.top() <= geometry.bottom() && place.bottom() >= geometry.top())
                other->move(place.left() + growth, place.top());
        }
        geometry.setWidth(geometry.width() + growth);
    }
    control->setGeometry(geometry);
}

void R13FilterForm::showEvent(QShowEvent *event)
{
    TCF_Print_Form7::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps what the user has entered; a show made by the program fills
    // the window again.
    if (!event->spontaneous())
        runReportingErrors(this, [this] { FormShow(); });
}

void R13FilterForm::FormShow()
{
    if (edtObservacao)
        edtObservacao->clear();
    // Opens both lists as well, so the combo box steps below find their rows. Only part of the
    // defaults is applied: the habilitation, the order box, the two range boxes and the ordering
    // choice keep the state they already have.
    const R13Filter defaults = m_dados.defaults(m_variant);
    cxDateEditDataAbate->setDate(defaults.dataAbate);
    cxDateEditDataAbateFinal->setDate(defaults.dataAbateFinal);
    cxDateEditDataDesossaFinal->setDateTime(defaults.dataDesossaFinal);
    cxDateEditDataDesossaInicial->setDateTime(defaults.dataDesossaInicial);

    const MemoryTable &linhas = m_dados.cds_LinhaProducao();
    // The column is found by name and so needs an open list.
    if (linhas.isActive())
        DBLookupComboBoxLinha->setModelColumn(linhas.fieldByName(QStringLiteral("descricao")).index());
    // Row 0 is also the line that defaults chose. With no rows the index is -1, for which
    // linhaEscolhida answers 0.
    DBLookupComboBoxLinha->setCurrentIndex(linhas.isEmpty() ? -1 : 0);
    edtFamilia->setText(QString::number(defaults.familia));

    cbCamarasSequestro->setChecked(true);
    // Called directly to bring the date edits in line with the check boxes, whose state was not
    // changed here and so gave no signal.
    cbFiltrarDataAbateClick();
    cbFiltrarDataDesossaClick();
    ckbExibePeso->setChecked(true);
    ckbExibeHorario->setChecked(true);
}

void R13FilterForm::cbFiltrarDataAbateClick()
{
    HabilitarDataAbate(cbFiltrarDataAbate->isChecked());
}

void R13FilterForm::cbFiltrarDataDesossaClick()
{
    HabilitarDataDesossa(cbFiltrarDataDesossa->isChecked());
}

void R13FilterForm::HabilitarDataAbate(bool enabled)
{
    paintDateEdit(cxDateEditDataAbate, enabled);
    paintDateEdit(cxDateEditDataAbateFinal, enabled);
}

void R13FilterForm::HabilitarDataDesossa(bool enabled)
{
    paintDateEdit(cxDateEditDataDesossaInicial, enabled);
    paintDateEdit(cxDateEditDataDesossaFinal, enabled);
}

void R13FilterForm::edtFamiliaExit()
{
    runReportingErrors(this, [this] {
        // The unclamped code is passed on purpose: clamped, an oversized entry would be looked up
        // as 2147483647 instead of being refused.
        if (const std::optional<QString> legenda = R13FilterData::legendaFamilia(codeOf(edtFamilia))) {
            lblFamilia->setText(*legenda);
            return;
        }
        QMessageBox::warning(this, windowTitle(), R13FilterData::familiaNaoEncontrada(), QMessageBox::Ok);
        edtFamilia->setText(QStringLiteral("0"));
        lblFamilia->setText(Todas);
        // The exit is refused: the focus comes back at once, so that what was moving it (a run, a
        // lookup, a press on another control) sees the refusal and stops.
        edtFamilia->setFocus();
    });
}

void R13FilterForm::edtHabilitacaoExit()
{
    runReportingErrors(this, [this] {
        if (const std::optional<QString> legenda = R13FilterData::legendaHabilitacao(codeOf(edtHabilitacao))) {
            lblHabilitacao->setText(*legenda);
            return;
        }
        // Falls back to 0, every habilitation, and sets the label by hand to match. In contrast to
        // the family check, the focus is not called back.
        QMessageBox::critical(this, windowTitle(), R13FilterData::habilitacaoNaoEncontrada(), QMessageBox::Ok);
        lblHabilitacao->setText(Todas);
        edtHabilitacao->setValue(0);
    });
}

void R13FilterForm::edtOrdemProducaoExit()
{
    // The label stands for an empty order box: it reads "<Todas>" while the box holds nothing but
    // blanks and is cleared once there is text.
    txtOrdemProducao->setText(edtOrdemProducao->toPlainText().trimmed().isEmpty() ? Todas : QString());
}

std::optional<double> R13FilterForm::pesquisarCodigo(const QString &sql)
{
    // The search window is shared and created elsewhere, so its absence is reported instead of
    // being dereferenced.
    if (!F_PesquisaGlobal7Report)
        throw R13Error(QStringLiteral("A janela de pesquisa da biblioteca não foi criada."));
    F_PesquisaGlobal7Report->parametrosPesquisa.Sql = sql;
    const std::optional<QStringList> escolha = F_PesquisaGlobal7Report->Open();
    // Confirming an empty list answers one empty text: nothing was chosen.
    if (!escolha || escolha->isEmpty() || escolha->first().trimmed().isEmpty())
        return std::nullopt;
    // The answer is text and is read with the shared format settings, so a code has to be written
    // the way those settings write numbers. Closing the window without a choice gives none, which
    // callers treat as leaving the edit unchanged.
    double codigo = 0;
    if (!FormatSettings::instance().strToFloat(escolha->first(), &codigo))
        throw R13Error(QStringLiteral("'%1' não é um valor numérico válido.").arg(escolha->first()));
    return codigo;
}

void R13FilterForm::btnFamiliaClick()
{
    // The focus moves first, which lets the exit check of the edit being left run before the
    // search opens. If the move is refused, the lookup ends here.
    if (!moveFocus(edtFamilia))
        return;
    if (const std::optional<double> codigo = pesquisarCodigo(R13FilterData::pesquisaFamilia())) {
        edtFamilia->setValue(*codigo);
        // Run by hand so that the label shows the chosen row's description at once, without
        // waiting for the focus to leave the edit.
        edtFamiliaExit();
    }
}

void R13FilterForm::btnHabiitacaoClick()
{
    if (!moveFocus(edtHabilitacao))
        return;
    // As with the family, nothing is written when the search gives no code, so the former
    // habilitation and its caption stay.
    if (const std::optional<double> codigo = pesquisarCodigo(R13FilterData::pesquisaHabilitacao())) {
        edtHabilitacao->setValue(*codigo);
        edtHabilitacaoExit();
    }
}

void R13FilterForm::btnOrdemProducaoClick()
{
    if (!moveFocus(edtOrdemProducao))
        return;
    // The key list gets the orders typed so far; a line that is not a whole number stops here,
    // before the window opens.
    R13RunValues typed;
    R13FilterParams::parseOrders(edtOrdemProducao->toPlainText().split(QLatin1Char('\n')), typed);
    // Must come before the search opens, because its statement reads this key. The parsed values
    // serve no other purpose here; the run parses the box again.
    R13FilterParams::storeOrders(typed.ordens);

    // Uses the server's day and not this computer's, so the fallback range does not depend on the
    // local clock.
    const R13FilterParams::OrderLookupDays days =
        R13FilterParams::orderLookupDays(cbFiltrarDataDesossa->isChecked(), cxDateEditDataDesossaInicial->dateTime(),
                                         cxDateEditDataDesossaFinal->dateTime(), GetDataServidor().date());
    TF_PesquisaMultiplaSelecao7 pesquisa; // one window per lookup, without owner, gone on every path
    const std::optional<QStringList> escolha =
        pesquisa.Open(R13FilterData::pesquisaOrdensProducao(days), 1, 2, 3, QString());
    // Leaves the box untouched, though the key list already holds the typed orders.
    if (!escolha || escolha->isEmpty())
        return;
    appendLines(edtOrdemProducao, *escolha);
    // The box was changed by code without losing the focus, so its label is refreshed here.
    edtOrdemProducaoExit();
}

QToolButton *R13FilterForm::lookupButtonOf(const QObject *edit) const
{
    // Compares addresses, so it also accepts objects that are no edit at all and answers null for
    // them.
    if (edit == edtFamilia)
        return btnFamilia;
    if (edit == edtHabilitacao)
        return btnHabiitacao;
    if (edit == edtOrdemProducao)
        return btnOrdemProducao;
    return nullptr;
}

bool R13FilterForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only looks on: the event still goes to the base class and the box, which need it for their
    // own focus handling.
    if (watched == edtOrdemProducao && event->type() == QEvent::FocusOut)
        edtOrdemProducaoExit();
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        if (QToolButton *button = lookupButtonOf(watched)) {
            // Going through click() gives F3 the same guarded path as the mouse. The key is
            // consumed only when the watched edit has a lookup button; elsewhere it passes on.
            button->click();
            return true;
        }
    }
    return TCF_Print_Form7::eventFilter(watched, event);
}

double R13FilterForm::linhaEscolhida() const
{
    const int row = DBLookupComboBoxLinha->currentIndex();
    const MemoryTable &linhas = m_dados.cds_LinhaProducao();
    // Covers no choice, a list that is not open and an index past its rows; each of them answers 0
    // instead of reading outside the table.
    if (row < 0 || !linhas.isActive() || row >= linhas.recordCount())
        return 0;
    return linhas.value(row, linhas.fieldByName(QStringLiteral("id_linha_producao")).index()).toDouble();
}

R13Filter R13FilterForm::currentFilter() const
{
    R13Filter filter;
    filter.variant = m_variant;
    filter.idLinhaProducao = linhaEscolhida();
    // The clamped codes always fit the filter's fields. Captions are taken from the labels further
    // down, so they are only as current as the last exit check.
    filter.familia = code32Of(edtFamilia);
    filter.habilitacao = code32Of(edtHabilitacao);
    filter.dataAbate = cxDateEditDataAbate->date();
    filter.dataAbateFinal = cxDateEditDataAbateFinal->date();
    filter.filtrarDataAbate = cbFiltrarDataAbate->isChecked();
    filter.dataDesossaInicial = cxDateEditDataDesossaInicial->dateTime();
    filter.dataDesossaFinal = cxDateEditDataDesossaFinal->dateTime();
    filter.filtrarDataDesossa = cbFiltrarDataDesossa->isChecked();
    // An empty box gives one empty line, which parseOrders skips, so it means every order.
    filter.ordensProducao = edtOrdemProducao->toPlainText().split(QLatin1Char('\n'));
    filter.camarasSequestro = cbCamarasSequestro->isChecked();
    // The null test comes first, so variant 6 gets 0, the slaughter sequence.
    filter.ordenacao = rgOrdenacaoHorarioDesossa && rgOrdenacaoHorarioDesossa->isChecked() ? 1 : 0;
    filter.exibePeso = ckbExibePeso->isChecked();
    filter.exibeHorario = ckbExibeHorario->isChecked();
    filter.exibirLegenda = CkB_ExibirLegenda->isChecked();
    filter.exibirCamara = chkExebirCamara->isChecked();
    filter.exibirSisbov = CkbExibirSisBov->isChecked();
    filter.observacao = edtObservacao ? edtObservacao->toPlainText() : QString();
    filter.familiaCaption = lblFamilia->text();
    filter.habilitacaoCaption = lblHabilitacao->text();
    return filter;
}

namespace {

// A preview whose pages come as the list's rows arrive. While it is open, a statement on the
// embedded database lets the windows answer: every few milliseconds the pending events run (the
// preview repaints, pages, scrolls, takes Esc), and closing the preview interrupts the statement.
// When the preview is closed the run ends: the list query is finalised and, if the run stopped
// before its last row, the rows read are dropped.
class PreviewRun
{
public:
    PreviewRun(R13Report &report, DatabaseConnection &connection, TCF_Preview7 &preview)
        : m_report(report), m_connection(connection)
    {
        // Closing is only noted here; the statement stops when the progress handler next reports
        // it.
        m_closing = QObject::connect(&preview, &QDialog::finished, &preview, [this] { m_closed = true; });
        m_connection.setProgressHandler([this] {
            // Handling events here can deliver the very click that closes the preview, so the flag
            // is read afterwards. Returning false interrupts the statement. Handlers of the
            // windows can therefore run in the middle of a query.
            QCoreApplication::processEvents();
            return !m_closed;
        });
    }
    ~PreviewRun()
    {
        // Both callbacks hold this object's address and must go before it does. The progress
        // handler is removed ahead of finishRun because, once the preview is closed, it would
        // interrupt any statement still run there.
        QObject::disconnect(m_closing); // the preview outlives the run
        m_connection.setProgressHandler({});
        m_report.finishRun();
    }
    // A copy would finish the run a second time, while the callbacks would still point to the
    // first object.
    PreviewRun(const PreviewRun &) = delete;
    PreviewRun &operator=(const PreviewRun &) = delete;

private:
    R13Report &m_report;
    DatabaseConnection &m_connection;
    QMetaObject::Connection m_closing;
    bool m_closed = false;
};

} // namespace

void R13FilterForm::B_ImprimeClick(QObject *Sender)
{
    // Sender is passed on unchanged: as it is not the preview button, the shared method below
    // takes its printer path.
    B_VisualizaClick(Sender);
}

void R13FilterForm::B_VisualizaClick(QObject *Sender)
{
    // Taken once, so the order check and the preparation work on the same values even if a control
    // changes in between.
    const R13Filter filter = currentFilter();
    // A line of the order box that is not an order is the order box's to mend: it gets the focus.
    try {
        // Parsed only to find a bad line while the order box can still be given the focus; the
        // result is dropped.
        R13RunValues orders;
        R13FilterParams::parseOrders(filter.ordensProducao, orders);
    } catch (const R13Error &error) {
        showErrorMessage(this, error.message());
        edtOrdemProducao->setFocus();
        // The user has already seen the message, so AbortError takes the place of the R13Error and
        // stops the click before anything is prepared.
        throw AbortError();
    }
    try {
        // A line missing from the list gives company 0. The preview lets rows arrive as pages need
        // them, while printing asks for all of them up front.
        m_relatorio->prepare(filter, m_dados.empresaDaLinha(filter.idLinhaProducao).value_or(0),
                             Sender == B_Visualiza() ? R13Report::Rows::AsPagesNeedThem : R13Report::Rows::AllAtOnce);
    } catch (const R13DeboningRangeError &error) {
        QMessageBox box(QMessageBox::NoIcon, windowTitle(), error.message(), QMessageBox::Ok, this);
        box.exec();
        // A reversed deboning range is corrected at its start, so the focus goes there; the run
        // stops as it does for a bad order.
        cxDateEditDataDesossaInicial->setFocus();
        throw AbortError();
    }

    Report &report = m_relatorio->ppRelatorio();
    if (Sender == B_Visualiza()) {
        report.setDevice(Report::Device::Screen);
        TCF_Preview7 preview(this);
        // Declared after the preview so that it is destroyed before it, also when Execute throws:
        // its destructor disconnects from a preview that still exists and then ends the run.
        PreviewRun run(*m_relatorio, mainConnection(), preview);
        preview.Execute(&report);
    } else {
        // No PreviewRun here: there is no preview window to keep alive or to close the run.
        report.setDevice(Report::Device::Printer);
        report.print();
    }
}
