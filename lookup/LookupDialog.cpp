/*
 * Drives a lookup window from opening to choice. A derived dialog calls setUpLookup() first, since
 * the other methods use the pointers it fills, then openStatement(). Opening cdsMain leads through
 * its reset signal to cdsMainAfterOpen(), which lays out the columns and selects the current row.
 * A search takes the lines of searchStatement(), swaps their WHERE area, reopens the table and
 * applies the single-hit rule. The table's cursor and the grid's current row follow each other
 * through a pair of handlers.
 */
#include "lookup/LookupDialog.h"

#include "data/DatabaseConnection.h"
#include "data/MemoryTableModel.h"
#include "data/R13Error.h"
#include "data/U_Global_Library.h"
#include "forms/ErrorReport.h"
#include "lookup/LookupGrid.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QScopeGuard>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

LookupDialog::LookupDialog(QWidget *parent)
    : QDialog(parent), query(mainConnection(QStringLiteral("a pesquisa não pode ser aberta")))
{
    cdsMain.setProvider(&query);
}

LookupDialog::~LookupDialog() = default;

void LookupDialog::setUpLookup(const LookupSql::Wrapping &wrapping, QTableView *gridView,
                               const QVector<MenuOwner> &menus)
{
    m_wrapping = wrapping;
    grid = gridView;
    // component() throws when a name is missing, so a form that lacks one of these fails here,
    // before any handler is connected.
    B_OK = component<QToolButton>("B_OK");
    B_Cancela = component<QToolButton>("B_Cancela");
    B_Localiza = component<QToolButton>("B_Localiza");
    Panel1 = component<QWidget>("Panel1");
    ComboBox1 = component<QComboBox>("ComboBox1");
    ComboBox2 = component<QComboBox>("ComboBox2");
    Word_Search = component<QLineEdit>("Word_Search");
    RadioMaiuscula = component<QRadioButton>("RadioMaiuscula");
    RadioMinuscula = component<QRadioButton>("RadioMinuscula");
    RadioIdentico = component<QRadioButton>("RadioIdentico");
    Pesquisar1 = component<QAction>("Pesquisar1");
    OK1 = component<QAction>("OK1");
    Cancela1 = component<QAction>("Cancela1");
    Localizar1 = component<QAction>("Localizar1");

    const QStyle *style = this->style();
    B_OK->setIcon(style->standardIcon(QStyle::SP_DialogOkButton, nullptr, this));
    B_Cancela->setIcon(style->standardIcon(QStyle::SP_DialogCancelButton, nullptr, this));
    B_Localiza->setIcon(style->standardIcon(QStyle::SP_FileDialogContentsView, nullptr, this));

    ComboBox2->clear();
    ComboBox2->addItems(LookupSql::operators());
    // Enter is the main keyboard's and the keypad's.
    const QList<QKeySequence> enter{QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};
    OK1->setShortcuts(enter);
    Localizar1->setShortcuts(enter);
    // The keys have to be set by now, because installMenuShortcuts() skips an action without
    // shortcuts. OK1 and Localizar1 share Enter, and the menu nearest to the focused control
    // decides which of them runs.
    installMenuShortcuts(this, menus);

    m_model = new MemoryTableModel(&cdsMain, this);
    m_gridModel = new LookupGridModel(this);
    m_gridModel->setSourceModel(m_model);
    grid->setModel(m_gridModel);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont titles = grid->horizontalHeader()->font();
    titles.setBold(true);
    grid->horizontalHeader()->setFont(titles);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);

    connect(B_OK, &QToolButton::clicked, this, &LookupDialog::B_OKClick);
    connect(B_Cancela, &QToolButton::clicked, this, &LookupDialog::B_CancelaClick);
    connect(B_Localiza, &QToolButton::clicked, this, &LookupDialog::B_LocalizaClick);
    connect(OK1, &QAction::triggered, this, &LookupDialog::OK1Click);
    connect(Cancela1, &QAction::triggered, this, &LookupDialog::Cancela1Click);
    connect(Pesquisar1, &QAction::triggered, this, &LookupDialog::Pesquisar1Click);
    connect(Localizar1, &QAction::triggered, this, &LookupDialog::Localizar1Click);
    connect(Word_Search, &QLineEdit::textChanged, this, &LookupDialog::Word_SearchChange);
    // setModel() gives the grid a new selection model, so this connection has to come after it.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &LookupDialog::tableCursorFollowsGrid);
    connect(&cdsMain, &MemoryTable::currentRowChanged, this, &LookupDialog::showCurrentRow);
    // Connected after the grid model's own handler, so the grid has its new rows by now.
    connect(&cdsMain, &MemoryTable::reset, this, [this] {
        if (cdsMain.isActive())
            cdsMainAfterOpen();
    });
}

const SqlDialect &LookupDialog::dialect() const
{
    return query.connection().dialect();
}

void LookupDialog::openStatement(const QString &sql, const QString &orderField)
{
    cdsMain.close();
    query.setSql(LookupSql::wrap(m_wrapping, sql, dialect(), orderField));
    cdsMain.open();
}

void LookupDialog::showSearch(bool shown)
{
    B_Localiza->setVisible(shown);
    Panel1->setVisible(shown);
    Pesquisar1->setEnabled(shown);
}

void LookupDialog::fillSearchColumns()
{
    ComboBox1->clear();
    ComboBox1->addItems(cdsMain.fieldNames());
}

void LookupDialog::removeSearchColumn(int index)
{
    // Read before the removal, because the combo box moves its choice to a neighbouring item when
    // the current one goes.
    const bool chosen = ComboBox1->currentIndex() == index;
    ComboBox1->removeItem(index);
    if (chosen)
        ComboBox1->setCurrentIndex(-1);
}

void LookupDialog::checkColumnCount(int maximum) const
{
    if (cdsMain.fieldCount() > maximum)
        throw R13Error(QStringLiteral("A consulta da pesquisa tem %1 colunas; a grade mostra no máximo %2.")
                           .arg(cdsMain.fieldCount())
                           .arg(maximum));
}

void LookupDialog::setColumnLayout(int shownColumns, bool shareWidth)
{
    m_shownColumns = shownColumns;
    m_shareWidth = shareWidth;
    // An open table is laid out at once; otherwise the values wait for the next opening.
    if (cdsMain.isActive())
        cdsMainAfterOpen();
}

void LookupDialog::setCheckField(const QString &fieldName)
{
    m_model->setCheckField(fieldName);
}

void LookupDialog::cdsMainAfterOpen()
{
    QHeaderView *header = grid->horizontalHeader();
    // Sets each column both ways, so one hidden by an earlier layout can come back. With
    // m_shownColumns at 2, columns 0 and 1 show and the rest are hidden; at -1 nothing is hidden.
    for (int column = 0; column < cdsMain.fieldCount(); ++column)
        grid->setColumnHidden(column, m_shownColumns >= 0 && column >= m_shownColumns);
    if (m_shareWidth) {
        header->setSectionResizeMode(QHeaderView::Stretch);
    } else {
        header->setSectionResizeMode(QHeaderView::Interactive);
        grid->resizeColumnsToContents();
    }
    // Comes after the general sizing, which covers every section and would undo the fixed mode and
    // width.
    if (const int checkColumn = m_model->checkColumn(); checkColumn >= 0) {
        header->setSectionResizeMode(checkColumn, QHeaderView::Fixed);
        header->resizeSection(checkColumn, 41);
    }
    if (!m_shareWidth)
        widenForColumns();
    showCurrentRow();
}

// Widens the window by what the visible columns lack. With columns of 700 pixels, a viewport of
// 500 and a hidden scroll bar of 17, room is 483 and missing is 217, so a window 600 wide grows to
// 817 unless the screen's available width is smaller.
void LookupDialog::widenForColumns()
{
    if (layout())
        layout()->activate(); // the grid's place in the window as it will show
    const QHeaderView *header = grid->horizontalHeader();
    int columns = 0;
    for (int column = 0; column < header->count(); ++column)
        columns += grid->isColumnHidden(column) ? 0 : header->sectionSize(column);
    // Room for a vertical scroll bar, which a long list shows.
    const int room = grid->viewport()->width() -
                     (grid->verticalScrollBar()->isVisible() ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    const int missing = columns - room;
    if (missing <= 0)
        return;
    const QScreen *shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const int widest = shown ? shown->availableGeometry().width() : width() + missing;
    resize(std::min(width() + missing, widest), height());
}

void LookupDialog::focusSearchBox()
{
    Word_Search->setFocus();
    Word_Search->selectAll();
}

CaseOption LookupDialog::caseOption() const
{
    if (RadioMinuscula->isChecked())
        return CaseOption::Minusculas;
    if (RadioIdentico->isChecked())
        return CaseOption::Identico;
    return CaseOption::Maiusculas;
}

void LookupDialog::B_OKClick()
{
    accept();
}

void LookupDialog::B_CancelaClick()
{
    reject();
}

void LookupDialog::OK1Click()
{
    B_OKClick();
}

void LookupDialog::Cancela1Click()
{
    B_CancelaClick();
}

void LookupDialog::Pesquisar1Click()
{
    B_LocalizaClick();
}

void LookupDialog::Localizar1Click()
{
    B_LocalizaClick();
    grid->setFocus();
}

void LookupDialog::Word_SearchChange()
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void LookupDialog::B_LocalizaClick()
{
    // An error thrown by the search, such as a refused statement, ends in the error box here
    // instead of leaving the handler.
    runReportingErrors(this, [this] { search(); });
}

QStringList LookupDialog::searchStatement()
{
    return query.sql();
}

void LookupDialog::search()
{
    // Works on a copy, so the statement in force stays until reopen(). spliceWhere() replaces the
    // WHERE line of an earlier search, so a new word does not narrow the previous result.
    QStringList lines = searchStatement();
    LookupSql::spliceWhere(lines, LookupSql::whereLine(caseOption(), ComboBox1->currentText(), ComboBox2->currentText(),
                                                       Word_Search->text(), dialect()));
    reopen(lines);
    applySingleHitRule();
}

void LookupDialog::reopen(const QStringList &lines)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors stack, so this one must be taken off on every way out, also when open()
    // throws.
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    cdsMain.close();
    query.setSql(lines);
    cdsMain.open();
}

void LookupDialog::applySingleHitRule()
{
    if (cdsMain.isEmpty())
        return;
    // Puts the cursor on a row before a confirmation can read it. confirmSingleHit() acts as the
    // OK button by default, so a single hit can close the window.
    cdsMain.first();
    if (cdsMain.recordCount() == 1 && singleHitConfirms())
        confirmSingleHit();
}

int LookupDialog::tableRow(const QModelIndex &gridIndex) const
{
    return m_gridModel->mapToSource(gridIndex).row();
}

QModelIndex LookupDialog::currentGridIndex() const
{
    if (!cdsMain.isActive() || cdsMain.isEmpty())
        return QModelIndex();
    const int column = grid->currentIndex().isValid() ? grid->currentIndex().column() : 0;
    // recNo() counts from 1, model rows from 0. The mapped index is invalid when the grid's filter
    // hides that row, and showCurrentRow() then leaves the selection alone.
    return m_gridModel->mapFromSource(m_model->index(cdsMain.recNo() - 1, column));
}

void LookupDialog::showCurrentRow()
{
    const QModelIndex current = currentGridIndex();
    // Sets the row just when it differs. This test and the one in tableCursorFollowsGrid() stop
    // the two handlers from calling each other without end.
    if (current.isValid() && current.row() != grid->currentIndex().row())
        grid->selectionModel()->setCurrentIndex(current,
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void LookupDialog::tableCursorFollowsGrid(const QModelIndex &current)
{
    if (!current.isValid() || !cdsMain.isActive())
        return;
    // The grid may be sorted or filtered, so its row goes back through the proxy: grid row 0
    // showing table row 4 gives record 5.
    const int recNo = m_gridModel->mapToSource(current).row() + 1;
    if (cdsMain.recNo() != recNo)
        cdsMain.setRecNo(recNo);
}
