/*
 * Runs a caller's SELECT in a modal grid window and returns one column's value from the row the
 * user confirms. Open loads the table before the window shows, fills the search lists from its
 * fields and leaves the chosen style in Tag, which FormShow reads to place the focus. A click on a
 * column title rewrites the ORDER BY of the current statement and reopens the table.
 */
#include "lookup/C_PesquisaGlobal7.h"

#include "forms/ErrorReport.h"

#include "ui_C_PesquisaGlobal7.h"

#include <QHeaderView>
#include <QScopeGuard>
#include <QShowEvent>

TF_PesquisaGlobal7 *F_PesquisaGlobal7 = nullptr;

namespace {

bool isRowId(const QString &fieldName)
{
    return fieldName.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0;
}

} // namespace

TF_PesquisaGlobal7::TF_PesquisaGlobal7(QWidget *parent)
    : LookupDialog(parent), ui(std::make_unique<Ui::F_PesquisaGlobal7>())
{
    ui->setupUi(this);
    setUpLookup(LookupSql::plainWrapping(), ui->DBGrid1,
                {{this, ui->PopupMenu1}, {ui->DBGrid1, ui->PopupMenu1}, {ui->Word_Search, ui->PopupMenu2}});
    ui->DBGrid1->horizontalHeader()->setSectionsClickable(true);
    connect(ui->DBGrid1, &QTableView::doubleClicked, this, &TF_PesquisaGlobal7::DBGrid1DblClick);
    connect(ui->DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TF_PesquisaGlobal7::DBGrid1TitleClick);
}

TF_PesquisaGlobal7::~TF_PesquisaGlobal7() = default;

QVariant TF_PesquisaGlobal7::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString &OrderField)
{
    // The guard closes the table on every way out, an exception included, and only after the
    // returned value has been read from it.
    const auto closeTable = qScopeGuard([this] { cdsMain.close(); });
    openStatement(SQL, OrderField);
    if (Style == pgWordSearch) {
        showSearch(true);
        fillSearchColumns();
        int rowId = -1;
        const QStringList names = cdsMain.fieldNames();
        for (int i = 0; i < names.size(); ++i) {
            if (isRowId(names.at(i)))
                rowId = i;
        }
        // Chosen while the ROWID entry is still in the list, because DefaultField counts it: with
        // ROWID, CODIGO and NOME, a DefaultField of 2 gives index 1, CODIGO.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        if (rowId >= 0)
            removeSearchColumn(rowId);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
        Tag = 1;
    } else {
        showSearch(false);
        Tag = 0;
    }
    // A confirmed window can still hold a closed or empty table, so this is checked before a field
    // is read.
    if (exec() != Accepted || !cdsMain.isActive() || cdsMain.isEmpty())
        return QVariant();
    return cdsMain.field(ResultField - 1).value();
}

void TF_PesquisaGlobal7::DBGrid1DblClick()
{
    B_OKClick();
}

void TF_PesquisaGlobal7::DBGrid1TitleClick(int column)
{
    runReportingErrors(this, [this, column] {
        QStringList lines = query.sql();
        LookupSql::replaceOrderBy(lines, cdsMain.field(column).fieldName(), dialect());
        reopen(lines);
    });
}

void TF_PesquisaGlobal7::FormShow()
{
    if (Tag == 1)
        focusSearchBox();
    else
        grid->setFocus();
}

void TF_PesquisaGlobal7::cdsMainAfterOpen()
{
    LookupDialog::cdsMainAfterOpen();
    for (int column = 0; column < cdsMain.fieldCount(); ++column) {
        if (isRowId(cdsMain.field(column).fieldName()))
            grid->setColumnHidden(column, true);
    }
}

void TF_PesquisaGlobal7::showEvent(QShowEvent *event)
{
    LookupDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example after minimising; the focus
    // must not move then.
    if (!event->spontaneous())
        FormShow();
}
