/*
 * Lets the user mark rows of a caller's statement and returns one column's text for each marked
 * row. Open loads the table, prepares the search lists, runs the window and then collects the rows
 * whose SEL is 1. Marks live in the table itself, so they must be read before it closes.
 */
#include "lookup/C_PesquisaMultiplaSelecao7.h"

#include "ui_C_PesquisaMultiplaSelecao7.h"

#include <QScopeGuard>
#include <QShowEvent>

namespace {

const QString Sel = QStringLiteral("SEL");

} // namespace

TF_PesquisaMultiplaSelecao7::TF_PesquisaMultiplaSelecao7(QWidget *parent)
    : SelectionLookupDialog(parent), ui(std::make_unique<Ui::F_PesquisaMultiplaSelecao7>())
{
    ui->setupUi(this);
    setUpLookup(LookupSql::plainWrapping(), ui->cxGrid1DBTableView1,
                {{this, ui->PopupMenu1}, {ui->Word_Search, ui->PopupMenu2}});
    setUpSelection();
    setCheckField(Sel);
}

TF_PesquisaMultiplaSelecao7::~TF_PesquisaMultiplaSelecao7() = default;

std::optional<QStringList> TF_PesquisaMultiplaSelecao7::Open(const QString &SQL, int ResultField, int DefaultField,
                                                             int DefaultOperator, const QString &OrderField)
{
    // Closes the table on cancel, success and exception alike, after the texts have been copied
    // into the list.
    const auto closeTable = qScopeGuard([this] { cdsMain.close(); });
    openStatement(SQL, OrderField);
    checkColumnCount(10);
    showSearch(true);
    fillSearchColumns();
    const QStringList names = cdsMain.fieldNames();
    int selField = -1;
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).toUpper() == Sel)
            selField = i;
    }
    setColumnLayout(-1, false);
    // No 1 is subtracted, since DefaultField counts from 0 and SEL is still in the list: with SEL,
    // CODIGO and NOME, 1 selects CODIGO.
    ComboBox1->setCurrentIndex(DefaultField);
    if (selField >= 0)
        removeSearchColumn(selField);
    ComboBox2->setCurrentIndex(DefaultOperator - 1);
    Tag = 1;

    if (exec() != Accepted)
        return std::nullopt;
    QStringList list;
    if (cdsMain.isActive()) {
        for (cdsMain.first(); !cdsMain.eof(); cdsMain.next()) {
            if (cdsMain.fieldByName(Sel).asInteger() == 1)
                list << cdsMain.field(ResultField).asString();
        }
    }
    return list;
}

void TF_PesquisaMultiplaSelecao7::FormShow()
{
    focusSearchBox();
}

void TF_PesquisaMultiplaSelecao7::confirmSingleHit()
{
    // Open returns only marked rows, so confirming without this mark would give the caller an
    // empty list.
    markDisplayedRows(Marking::All);
    B_OKClick();
}

void TF_PesquisaMultiplaSelecao7::showEvent(QShowEvent *event)
{
    SelectionLookupDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}
