/*
 * Runs the statement in parametrosPesquisa in a modal search window and returns texts of the
 * result column. Open passes through prepareOpen, exec and addResults, and the parameters go back
 * to their reset values on success, cancel and failure alike. Showing the window and toggling a
 * status box each start a search through B_LocalizaClick. The flags m_showSearch and
 * vAtualizandoCheck are raised around those searches, and singleHitConfirms reads them.
 */
#include "lookup/C_PesquisaGlobal7Report.h"

#include "forms/ErrorReport.h"

#include "ui_C_PesquisaGlobal7Report.h"

#include <QMessageBox>
#include <QPainter>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <functional>

TF_PesquisaGlobal7Report *F_PesquisaGlobal7Report = nullptr;

namespace {

const QString Sel = QStringLiteral("SEL");

// Paints each cell with the colours the dialog gives its row: the background filled first, then
// the content drawn normally in the text colour.
class RowColourDelegate : public QStyledItemDelegate
{
public:
    using Colours = std::function<TF_PesquisaGlobal7Report::CellColours(const QModelIndex &, bool)>;

    RowColourDelegate(Colours colours, QObject *parent) : QStyledItemDelegate(parent), m_colours(std::move(colours)) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto colours = m_colours(index, option.state.testFlag(QStyle::State_Selected));
        painter->fillRect(option.rect, colours.background);
        QStyleOptionViewItem cell(option);
        // With the selected state left on, the style would draw its own highlight over the
        // background just filled.
        cell.state &= ~QStyle::State_Selected;
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            cell.palette.setColor(group, QPalette::Text, colours.text);
        QStyledItemDelegate::paint(painter, cell, index);
    }

private:
    Colours m_colours;
};

} // namespace

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(QWidget *parent)
    : SelectionLookupDialog(parent), ui(std::make_unique<Ui::F_PesquisaGlobal7Report>())
{
    ui->setupUi(this);
    setUpLookup(LookupSql::namedWrapping(), ui->cxGrid1DBTableView1,
                {{this, ui->PopupMenu1}, {ui->Word_Search, ui->PopupMenu2}});
    setUpSelection();
    // A view does not take ownership of its delegate, so the dialog is passed as the parent that
    // deletes it.
    ui->cxGrid1DBTableView1->setItemDelegate(new RowColourDelegate(
        [this](const QModelIndex &index, bool selected) {
            return cxGrid1DBTableView1CustomDrawCell(tableRow(index), selected);
        },
        this));
    connect(ui->cxGrid1DBTableView1, &QTableView::doubleClicked, this,
            &TF_PesquisaGlobal7Report::cxGrid1DBTableView1DblClick);
    connect(ui->chkAtivos, &QCheckBox::toggled, this, &TF_PesquisaGlobal7Report::chkAtivosClick);
    connect(ui->chkInativos, &QCheckBox::toggled, this, &TF_PesquisaGlobal7Report::chkInativosClick);
    FormCreate();
}

TF_PesquisaGlobal7Report::~TF_PesquisaGlobal7Report() = default;

void TF_PesquisaGlobal7Report::FormCreate()
{
    resetParametros();
}

void TF_PesquisaGlobal7Report::resetParametros()
{
    // The values are matched by position to the struct's fields, so a field added or moved there
    // shifts them. Here the default search column is 2 and the operator 3.
    parametrosPesquisa = TParametrosPesquisa{QString(), 1, 2, 3, QString(), pgWordSearch, false};
}

std::optional<QStringList> TF_PesquisaGlobal7Report::Open()
{
    std::optional<QStringList> result;
    try {
        prepareOpen();
        if (exec() == Accepted) {
            result.emplace();
            addResults(*result);
            resetParametros();
        }
    } catch (...) {
        // Whatever failed, the caller must not take the failure for a cancel: the user sees why.
        resetParametros();
        reportException(this, std::current_exception());
    }
    cdsMain.close();
    return result;
}

void TF_PesquisaGlobal7Report::prepareOpen()
{
    const bool multi = parametrosPesquisa.utilizaMultiplasSelecao;
    ui->pnlMultiplasSelecao->setVisible(multi);
    setCheckField(multi ? Sel : QString());

    if (parametrosPesquisa.nomeCampoAtivo.isEmpty() &&
        parametrosPesquisa.Sql.contains(QLatin1String("ATIVO"), Qt::CaseInsensitive))
        parametrosPesquisa.nomeCampoAtivo = QStringLiteral("ATIVO");
    ui->pnlAtivo->setVisible(!parametrosPesquisa.nomeCampoAtivo.isEmpty());

    openStatement(parametrosPesquisa.Sql);
    showSearch(true);
    fillSearchColumns();

    const QStringList names = cdsMain.fieldNames();
    m_statusField = -1;
    int selField = -1;
    for (int i = 0; i < names.size(); ++i) {
        // Only the column name is put in upper case, so a nomeCampoAtivo holding lower-case
        // letters matches no column.
        const QString name = names.at(i).toUpper();
        if (!parametrosPesquisa.nomeCampoAtivo.isEmpty() && name == parametrosPesquisa.nomeCampoAtivo)
            m_statusField = i;
        if (multi && name == Sel)
            selField = i;
    }
    // The grid holds the SEL check box and nine data columns, and its status column.
    checkColumnCount(multi ? 11 : 10);

    if (m_statusField >= 0)
        removeSearchColumn(m_statusField);
    // The status column is left out of the count but SEL is not: SEL, CODIGO, NOME and ATIVO give
    // 3, which still makes the second argument true.
    const int shown = int(names.size()) - (m_statusField >= 0 ? 1 : 0);
    setColumnLayout(shown, shown <= 3);
    // The status entry has already left the search list, so a SEL behind it has moved up by one:
    // SEL at 4 with the status at 2 is removed at 3. A SEL in front of it keeps its position.
    if (selField >= 0)
        removeSearchColumn(selField - (m_statusField >= 0 && m_statusField < selField ? 1 : 0));
    // Chosen after the removals, so DefaultField counts neither SEL nor the status column: with
    // SEL, CODIGO, NOME and ATIVO, a DefaultField of 2 gives index 1, NOME.
    ComboBox1->setCurrentIndex(parametrosPesquisa.DefaultField.toInt() - 1);
    ComboBox2->setCurrentIndex(parametrosPesquisa.DefaultOperator.toInt() - 1);
    Tag = 1;
}

void TF_PesquisaGlobal7Report::addResults(QStringList &list)
{
    if (!cdsMain.isActive() || cdsMain.isEmpty()) {
        if (!parametrosPesquisa.utilizaMultiplasSelecao)
            list << QString();
        return;
    }
    if (!parametrosPesquisa.utilizaMultiplasSelecao) {
        list << cdsMain.field(ResultField).asString();
        return;
    }
    // The user may have left the cursor on any row, and the loop below must start from the first.
    cdsMain.first();
    if (cdsMain.recordCount() == 1) {
        // ResultField does not count SEL, hence the + 1: with SEL, CODIGO and NOME, a ResultField
        // of 0 reads field 1, CODIGO. This holds only while SEL is the statement's first column.
        list << cdsMain.field(ResultField + 1).asString();
        return;
    }
    for (; !cdsMain.eof(); cdsMain.next()) {
        if (cdsMain.fieldByName(Sel).asInteger() == 1)
            list << cdsMain.field(ResultField + 1).asString();
    }
}

bool TF_PesquisaGlobal7Report::statusFilterShown() const
{
    // isHidden answers for the panel's own setting, whereas isVisible would also be false whenever
    // the dialog itself is off the screen.
    return !ui->pnlAtivo->isHidden();
}

QStringList TF_PesquisaGlobal7Report::searchStatement()
{
    const bool ativos = ui->chkAtivos->isChecked();
    const bool inativos = ui->chkInativos->isChecked();
    // Unticking the only ticked box leads here through searchByStatus. The exception leaves before
    // a statement is built, since there is no status to filter by.
    if (statusFilterShown() && !ativos && !inativos) {
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        throw AbortError();
    }
    // The WHERE area starts afresh; the status condition follows the ORDER BY marker, a comment,
    // so it continues the WHERE clause.
    QStringList lines = LookupSql::wrap(LookupSql::namedWrapping(), parametrosPesquisa.Sql, dialect());
    if (statusFilterShown())
        lines << LookupSql::statusCondition(parametrosPesquisa.nomeCampoAtivo, ativos, inativos);
    return lines;
}

bool TF_PesquisaGlobal7Report::singleHitConfirms() const
{
    // Only a search the user starts may confirm a single hit. Otherwise a statement with one
    // active row could close the window as it opens, or a toggled box could do so.
    return !vAtualizandoCheck && !m_showSearch;
}

void TF_PesquisaGlobal7Report::FormShow()
{
    vAtualizandoCheck = false;
    {
        // One search below serves the reset of both boxes.
        const QSignalBlocker ativos(ui->chkAtivos);
        const QSignalBlocker inativos(ui->chkInativos);
        // The shared instance keeps its boxes from the last use, so each showing goes back to
        // active rows only.
        ui->chkAtivos->setChecked(true);
        ui->chkInativos->setChecked(false);
    }
    focusSearchBox();
    m_showSearch = true;
    B_LocalizaClick();
    m_showSearch = false;
}

void TF_PesquisaGlobal7Report::FormCloseQuery(int result)
{
    // An accepted close keeps the parameters, because addResults still reads
    // utilizaMultiplasSelecao after exec returns; Open resets them after that.
    if (result != Accepted)
        resetParametros();
}

void TF_PesquisaGlobal7Report::done(int result)
{
    // QDialog brings accept, reject and the window's close button to done, so this one place sees
    // every ending.
    FormCloseQuery(result);
    SelectionLookupDialog::done(result);
}

void TF_PesquisaGlobal7Report::showEvent(QShowEvent *event)
{
    SelectionLookupDialog::showEvent(event);
    // Restoring a minimised window sends a spontaneous event; running FormShow then would reset
    // the boxes and search again.
    if (!event->spontaneous())
        FormShow();
}

void TF_PesquisaGlobal7Report::searchByStatus()
{
    vAtualizandoCheck = true;
    B_LocalizaClick();
    vAtualizandoCheck = false;
}

void TF_PesquisaGlobal7Report::chkAtivosClick()
{
    searchByStatus();
}

void TF_PesquisaGlobal7Report::chkInativosClick()
{
    searchByStatus();
}

void TF_PesquisaGlobal7Report::cxGrid1DBTableView1DblClick()
{
    if (!cdsMain.isActive() || cdsMain.isEmpty())
        return;
    runReportingErrors(this, [this] {
        // addResults takes only marked rows when there are several, so the double-clicked row is
        // marked before confirming. Marks already set on other rows stay and are returned too.
        // recNo counts from 1 and setValue from 0: record 1 is row 0.
        if (parametrosPesquisa.utilizaMultiplasSelecao)
            cdsMain.setValue(cdsMain.recNo() - 1, cdsMain.fieldByName(Sel).index(), qlonglong(1));
        B_OKClick();
    });
}

TF_PesquisaGlobal7Report::CellColours TF_PesquisaGlobal7Report::cxGrid1DBTableView1CustomDrawCell(int row,
                                                                                                  bool selected) const
{
    if (selected)
        return {Qt::white, QColor(10, 36, 106)};
    const QColor background = grid->palette().color(QPalette::Base);
    // Painting can ask for a row while the table is closed or has become shorter, so both are
    // checked before the text is read. Only the text "1" counts as active; "0" or an empty status
    // turns the row red while the status filter is shown.
    const bool active = m_statusField >= 0 && cdsMain.isActive() && row < cdsMain.recordCount() &&
                        cdsMain.displayText(row, m_statusField) == QLatin1String("1");
    return {active || !statusFilterShown() ? Qt::black : Qt::red, background};
}
