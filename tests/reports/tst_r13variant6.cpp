// Report R13, variant 6: its filter window (no observation box, no ordering choice, its own row
// labels, option boxes and size), its run without an ordering choice, and what its report does
// differently from variant 7: the summary without observation block, the page header's filter
// captions, and the conformity text kept whole on one page.

#include "R13TestSupport.h"

#include "forms/U_Preview7.h"
#include "reportengine/Report.h"
#include "reportengine/ReportBand.h"
#include "reportengine/ReportDataSource.h"
#include "reportengine/ReportDocument.h"
#include "reportengine/ReportTextElements.h"
#include "reportengine/ReportViewer.h"
#include "reports/R13Report.h"
#include "reports/R13ReportLayout.h"
#include "reports/U_RMapeamentoDesossaV6.h"

#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace ReportEngine;
using namespace R13TestSupport;

Q_DECLARE_METATYPE(R13Variant)

namespace {

constexpr double Margin = 6.35; // left and top margin of the page
constexpr double Tolerance = 0.0005;

QString rowMarker(int row)
{
    return QStringLiteral("ROW-%1").arg(row, 3, 10, QLatin1Char('0'));
}

QString conformityLine(int line)
{
    return QStringLiteral("CONFORME LINHA %1").arg(line, 2, 10, QLatin1Char('0'));
}

// The page index of the first primitive whose text is `text`, or -1.
int pageOf(const ReportDocument &document, const QString &text)
{
    for (int page = 0; page < document.pageCount(); ++page) {
        if (document.pageTexts(page).contains(text))
            return page;
    }
    return -1;
}

// The report of `variant` laid out on 200 quarters of one order and inspection number; the row
// `longRow` (none when -1) has a conformity text of `lines` lines "CONFORME LINHA nn", the others
// one line. Column SISBOV shows "ROW-nnn", the row's index.
std::unique_ptr<ReportDocument> produceQuarters(R13Variant variant, int longRow, int lines)
{
    TableDataSource lista(R13ReportLayout::listaFields(variant));
    TableDataSource legenda(R13ReportLayout::legendaFields());
    Report report;
    R13ReportLayout::build(report, variant, &lista, &legenda);
    const QStringList fields = lista.fieldNames();
    for (int i = 0; i < 200; ++i) {
        QVariantList row;
        for (qsizetype field = 0; field < fields.size(); ++field)
            row.append(QVariant());
        row[fields.indexOf("DATA_ENTRADA")] = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
        row[fields.indexOf("OP")] = 500;
        row[fields.indexOf("OP_DESCRICAO")] = QStringLiteral("500 OP TRASEIRO");
        row[fields.indexOf("CODIGO_SIF")] = 1234;
        row[fields.indexOf("SEQUENCIA_ABATE")] = i + 1;
        row[fields.indexOf("NUMERO_DIA")] = rowMarker(i);
        row[fields.indexOf("PESO")] = 50.0;
        QStringList status{QStringLiteral("DESTINO %1").arg(i)};
        if (i == longRow) {
            status.clear();
            for (int line = 1; line <= lines; ++line)
                status << conformityLine(line);
        }
        row[fields.indexOf("STATUS")] = status.join(QLatin1Char('\n'));
        lista.addRow(row);
    }
    return report.produce();
}

} // namespace

class tst_R13Variant6 : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void windowControls_data();
    void windowControls();
    void windowHasNoObservationNorOrdering();
    void tabOrder();
    void runListsRowsInDeboningTimeOrder();
    void summaryEndsWithTheLegend_data();
    void summaryEndsWithTheLegend();
    void headerCaptions_data();
    void headerCaptions();
    void conformityText_data();
    void conformityText();

private:
    void showWindow();
    QStringList tabOrderOfWindow() const;
    template<class T> T *control(const char *name) const;

    std::unique_ptr<Plant> m_plant;
    std::unique_ptr<TF_RMapeamentoDesossaV6> m_window;
};

template<class T> T *tst_R13Variant6::control(const char *name) const
{
    return R13TestSupport::control<T>(m_window.get(), name);
}

void tst_R13Variant6::init()
{
    m_plant = std::make_unique<Plant>();
}

void tst_R13Variant6::cleanup()
{
    m_window.reset();
    m_plant.reset();
}

// The window's own controls that take the focus by Tab, in the order Tab visits them.
QStringList tst_R13Variant6::tabOrderOfWindow() const
{
    QStringList order;
    QWidget *start = control<QWidget>("DBLookupComboBoxLinha");
    QWidget *w = start;
    do {
        if (w->parentWidget() == m_window.get() && (w->focusPolicy() & Qt::TabFocus))
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w != start);
    return order;
}

void tst_R13Variant6::showWindow()
{
    m_window = std::make_unique<TF_RMapeamentoDesossaV6>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// Row labels, option boxes and some controls variant 6 shares with variant 7; `tab` is the place in
// the tab order (0 for a control the focus never reaches). The row labels and option boxes are as
// wide as their texts: where the font in use draws a text wider than the resource's width, a label
// grows to the left (its right edge stays), an option box to the right (its left edge stays).
void tst_R13Variant6::windowControls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("grows"); // -1 to the left, 1 to the right, 0 fixed
    // The row labels end at about x = 111, right-aligned.
    QTest::newRow("line label") << "Label1" << QRect(36, 86, 75, 13) << "Linha Produção" << 0 << -1;
    QTest::newRow("family label") << "Label2" << QRect(79, 112, 32, 13) << "Familia" << 0 << -1;
    QTest::newRow("slaughter label") << "Label4" << QRect(42, 137, 69, 13) << "Data do Abate" << 0 << -1;
    QTest::newRow("deboning label") << "Label5" << QRect(29, 163, 81, 13) << "Entrada Desossa" << 0 << -1;
    QTest::newRow("habilitation label") << "Label3" << QRect(59, 188, 53, 13) << "Habilitação" << 0 << -1;
    QTest::newRow("orders label") << "lblOrdemProducao" << QRect(31, 211, 80, 13) << "Ordem Produção" << 0 << -1;
    // The option boxes right below the order box.
    QTest::newRow("sequestration") << "cbCamarasSequestro" << QRect(115, 285, 288, 17)
                                   << "Imprimir Carcaças contidas em Câmaras de Sequestro" << 11 << 1;
    QTest::newRow("weight") << "ckbExibePeso" << QRect(115, 303, 140, 17) << "Exibir Peso da Desossa" << 12 << 1;
    QTest::newRow("time") << "ckbExibeHorario" << QRect(115, 321, 140, 17) << "Exibir Horário da Desossa" << 13 << 1;
    QTest::newRow("legend") << "CkB_ExibirLegenda" << QRect(115, 340, 154, 17) << "Exibir Quadro Legenda" << 14 << 1;
    QTest::newRow("chamber") << "chkExebirCamara" << QRect(115, 357, 154, 17) << "Exibir a Coluna Câmara" << 15 << 1;
    QTest::newRow("sisbov") << "CkbExibirSisBov" << QRect(115, 374, 154, 17) << "Exibir a Coluna SISBOV" << 16 << 1;
    // As in variant 7.
    QTest::newRow("line") << "DBLookupComboBoxLinha" << QRect(115, 83, 353, 21) << QString() << 1 << 0;
    QTest::newRow("family") << "edtFamilia" << QRect(115, 109, 70, 21) << QString() << 2 << 0;
    // The date rows, whose edits grow to show their dates, are tested with both variants' layout.
    QTest::newRow("habilitation") << "edtHabilitacao" << QRect(115, 184, 81, 21) << QString() << 9 << 0;
    QTest::newRow("habilitation caption") << "lblHabilitacao" << QRect(227, 188, 244, 13) << "<Todas>" << 0 << 0;
    QTest::newRow("orders") << "edtOrdemProducao" << QRect(115, 210, 81, 72) << QString() << 10 << 0;
    QTest::newRow("orders button") << "btnOrdemProducao" << QRect(198, 210, 23, 23) << QString() << 0 << 0;
}

void tst_R13Variant6::windowControls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, tab);
    QFETCH(int, grows);
    showWindow();
    QCOMPARE(m_window->windowTitle(), QStringLiteral("R13 - Mapeamento de Quartos Desossados"));
    QCOMPARE(m_window->size(), QSize(505, 416));
    auto *widget = m_window->findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->parentWidget(), m_window.get());
    if (!text.isEmpty())
        QCOMPARE(widget->property("text").toString(), text);
    if (grows < 0)
        QCOMPARE(qobject_cast<QLabel *>(widget)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(tabOrderOfWindow().indexOf(name) + 1, tab);

    if (grows == 0) {
        QCOMPARE(widget->geometry(), geometry);
        return;
    }
    const QRect actual = widget->geometry();
    QCOMPARE(actual.top(), geometry.top());
    QCOMPARE(actual.height(), geometry.height());
    QCOMPARE(grows < 0 ? actual.right() : actual.left(), grows < 0 ? geometry.right() : geometry.left());
    QCOMPARE(actual.width(), std::max(geometry.width(), widget->sizeHint().width()));
}

void tst_R13Variant6::windowHasNoObservationNorOrdering()
{
    showWindow();
    for (const char *name : {"edtObservacao", "lblObservacao", "rgOrdenacao", "lblOrdenacao",
                             "rgOrdenacaoSequenciaAbate", "rgOrdenacaoHorarioDesossa"})
        QVERIFY2(!m_window->findChild<QObject *>(QString::fromLatin1(name)), name);
    for (const QLabel *label : m_window->findChildren<QLabel *>()) {
        QVERIFY(label->text() != QStringLiteral("Observação"));
        QVERIFY(label->text() != QStringLiteral("Ordenação"));
    }
    // Every control stands inside the smaller client area.
    for (const QWidget *child : m_window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            QVERIFY2(m_window->rect().contains(child->geometry()), qPrintable(child->objectName()));
    }
    const R13Filter filter = m_window->currentFilter();
    QCOMPARE(filter.variant, R13Variant::V6);
    QVERIFY(filter.observacao.isEmpty());
}

// Tab goes from the order box straight to the option boxes and ends with the SISBOV box.
void tst_R13Variant6::tabOrder()
{
    showWindow();
    const QStringList expected{"DBLookupComboBoxLinha",
                               "edtFamilia",
                               "cxDateEditDataAbateFinal",
                               "cxDateEditDataAbate",
                               "cbFiltrarDataAbate",
                               "cxDateEditDataDesossaInicial",
                               "cxDateEditDataDesossaFinal",
                               "cbFiltrarDataDesossa",
                               "edtHabilitacao",
                               "edtOrdemProducao",
                               "cbCamarasSequestro",
                               "ckbExibePeso",
                               "ckbExibeHorario",
                               "CkB_ExibirLegenda",
                               "chkExebirCamara",
                               "CkbExibirSisBov"};
    QCOMPARE(tabOrderOfWindow(), expected);

    // Tab from the order box reaches the sequestration box.
    auto *ordens = control<QPlainTextEdit>("edtOrdemProducao");
    ordens->setFocus();
    QTRY_VERIFY(ordens->hasFocus());
    QTest::keyClick(ordens, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), control<QWidget>("cbCamarasSequestro"));
}

// The run sets no ordering parameter; within an order the rows follow the deboning time, the
// slaughter sequence deciding between quarters deboned at the same second, the side last.
void tst_R13Variant6::runListsRowsInDeboningTimeOrder()
{
    // Order 500 on 10/03: sequence 2 (side A) and sequence 1 (side B) deboned at 07:59, sequence 1
    // (side A) at 08:00.
    PlantFixture::exec(m_plant->path,
                       QStringLiteral("UPDATE PESAGEM_DESOSSA SET DATA_MOVIMENTO = '2026-03-10 07:59:00' "
                                      "WHERE ID_PESAGEM_DESOSSA IN (2, 3)"));
    showWindow();
    control<QDateEdit>("cxDateEditDataAbate")->setDate(QDate(2026, 3, 10));
    control<QDateEdit>("cxDateEditDataAbateFinal")->setDate(QDate(2026, 3, 10));
    PreviewWatch previews;
    MessageBoxWatch messages;
    m_window->B_Visualiza()->click();
    QCOMPARE(messages.count(), 0);
    QCOMPARE(previews.count, 1);

    const MemoryTable &rows = m_window->relatorio().cds_Relatorio();
    QCOMPARE(rows.fieldNames(), R13ReportLayout::listaFields(R13Variant::V6));
    QVERIFY(!rows.fieldNames().contains(QStringLiteral("ORDEM")));
    const int op = rows.fieldByName(QStringLiteral("OP")).index();
    const int seq = rows.fieldByName(QStringLiteral("SEQUENCIA_ABATE")).index();
    const int banda = rows.fieldByName(QStringLiteral("BANDA")).index();
    const int hora = rows.fieldByName(QStringLiteral("HORARIO_DESOSSA")).index();
    QStringList listed;
    for (int row = 0; row < rows.recordCount(); ++row) {
        listed << QStringLiteral("%1 %2%3 %4")
                      .arg(rows.value(row, op).toString(), rows.value(row, seq).toString(),
                           rows.value(row, banda).toString(), rows.value(row, hora).toString());
    }
    // Order 501 (DIANTEIRO) comes first on 10/03; order 500 again on 11/03.
    const QStringList expected{"501 2B 09:00:00", "501 3B 09:05:00", "500 1B 07:59:00",
                               "500 2A 07:59:00", "500 1A 08:00:00", "500 4A 07:00:00"};
    QCOMPARE(listed, expected);

    QVERIFY(previews.texts.contains(QStringLiteral("Total Geral")));
    QVERIFY(previews.texts.contains(QStringLiteral("Legenda")));
    QVERIFY(!previews.texts.contains(QStringLiteral("Observação")));
}

void tst_R13Variant6::summaryEndsWithTheLegend_data()
{
    QTest::addColumn<R13Variant>("variant");
    QTest::addColumn<double>("height");
    QTest::addColumn<bool>("observationBlock");
    QTest::newRow("variant 6") << R13Variant::V6 << 16.93 << false;
    QTest::newRow("variant 7") << R13Variant::V7 << 46.83 << true;
}

// The summary's drawn height, and what closes the last page: the legend box in variant 6, the
// observation block in variant 7 (given a text).
void tst_R13Variant6::summaryEndsWithTheLegend()
{
    QFETCH(R13Variant, variant);
    QFETCH(double, height);
    QFETCH(bool, observationBlock);
    R13Filter filter = fixtureFilter();
    filter.variant = variant;
    filter.observacao = observationBlock ? QStringLiteral("Conferido") : QString();
    R13Report report(variant, [&filter] { return filter; });
    const Report &layout = report.ppRelatorio();
    QCOMPARE(layout.summaryBand()->height(), height);
    QCOMPARE(layout.summaryBand()->heightMode(), ReportBand::HeightMode::FollowContent);
    QCOMPARE(layout.element(QStringLiteral("ppRegionObservacao")) != nullptr, observationBlock);
    QCOMPARE(layout.element(QStringLiteral("ppMemoObservacao")) != nullptr, observationBlock);

    report.prepare(filter, 1);
    const std::unique_ptr<ReportDocument> document = report.ppRelatorio().produce();
    QCOMPARE(document->pageCount(), 1);
    const QVector<PagePrimitive> page = document->page(0);
    const QStringList texts = document->pageTexts(0);
    QVERIFY(texts.contains(QStringLiteral("Legenda")));
    QCOMPARE(texts.contains(QStringLiteral("Observação")), observationBlock);

    // The legend box: title band, one line per legend row, the summary line.
    double legendTop = -1;
    double footerTop = 1e9;
    for (const PagePrimitive &p : page) {
        if (p.text == QLatin1String("Legenda"))
            legendTop = p.y - 0.79;
        if (p.text == QStringLiteral("Usuário:"))
            footerTop = p.y - 0.79;
    }
    QVERIFY(legendTop > 0);
    const int legendRows = report.cdsLegenda().recordCount();
    QCOMPARE(legendRows, 2);
    const double legendBottom = legendTop + 16.67 + legendRows * 4.76 + 6.35;
    double lowest = 0;
    for (const PagePrimitive &p : page) {
        if (p.y < footerTop - Tolerance)
            lowest = std::max(lowest, p.y + p.h);
    }
    if (observationBlock)
        QVERIFY2(lowest > legendBottom + 5, qPrintable(QString::number(lowest)));
    else
        QVERIFY2(qAbs(lowest - legendBottom) < 0.01, qPrintable(QStringLiteral("%1 %2").arg(lowest).arg(legendBottom)));
}

void tst_R13Variant6::headerCaptions_data()
{
    QTest::addColumn<R13Variant>("variant");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("autoSize");
    // Variant 6: every right edge at 27.517; all but the line caption sized to their text.
    QTest::newRow("6 line") << R13Variant::V6 << "ppLabel5"
                            << "Linha Produção:" << 2.646 << 24.871 << false;
    QTest::newRow("6 family") << R13Variant::V6 << "ppLabel50"
                              << "Familia:" << 7.144 << 20.373 << true;
    QTest::newRow("6 habilitation") << R13Variant::V6 << "ppLabel51"
                                    << "Habilitação:" << 11.430 << 16.087 << true;
    QTest::newRow("6 slaughter") << R13Variant::V6 << "ppLabel53"
                                 << "Data do Abate:" << 5.821 << 21.696 << true;
    QTest::newRow("6 deboning") << R13Variant::V6 << "ppLabel12"
                                << "Entrada Desossa:" << 4.234 << 23.283 << true;
    QTest::newRow("6 orders") << R13Variant::V6 << "ppLabel17"
                              << "Ordem Produção:" << 1.852 << 25.665 << true;
    // Variant 7 keeps its fixed boxes.
    QTest::newRow("7 line") << R13Variant::V7 << "ppLabel5"
                            << "Linha Produção:" << 0.25 << 27.94 << false;
    QTest::newRow("7 orders") << R13Variant::V7 << "ppLabel17"
                              << "Ordem Produção:" << 0.25 << 27.94 << false;
}

void tst_R13Variant6::headerCaptions()
{
    QFETCH(R13Variant, variant);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(double, left);
    QFETCH(double, width);
    QFETCH(bool, autoSize);
    R13Filter filter = fixtureFilter();
    filter.variant = variant;
    R13Report report(variant, [&filter] { return filter; });
    const auto *label = report.ppRelatorio().element<ReportLabel>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), caption);
    QVERIFY(qAbs(label->left() - left) < Tolerance);
    QVERIFY(qAbs(label->width() - width) < Tolerance);
    QCOMPARE(label->autoSize(), autoSize);
    QCOMPARE(label->alignment(), Qt::AlignRight);

    // As printed, the caption's text ends at the box's right edge.
    report.prepare(filter, 1);
    const std::unique_ptr<ReportDocument> document = report.ppRelatorio().produce();
    bool found = false;
    for (const PagePrimitive &p : document->page(0)) {
        if (p.text != caption)
            continue;
        found = true;
        QVERIFY2(qAbs(p.x + p.w - (Margin + left + width)) < Tolerance, qPrintable(QString::number(p.x + p.w)));
        QVERIFY(qAbs(p.y - (Margin + label->top())) < Tolerance);
        if (!autoSize)
            QVERIFY(qAbs(p.x - (Margin + left)) < Tolerance);
    }
    QVERIFY(found);
}

void tst_R13Variant6::conformityText_data()
{
    QTest::addColumn<R13Variant>("variant");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("atPageEnd");
    QTest::addColumn<bool>("startsOnFirstPage");
    QTest::addColumn<bool>("split");
    QTest::newRow("6: moves to the next page") << R13Variant::V6 << 12 << true << false << false;
    QTest::newRow("7: split where the page ends") << R13Variant::V7 << 12 << true << true << true;
    QTest::newRow("6: fits in the rest of the page") << R13Variant::V6 << 12 << false << true << false;
    QTest::newRow("6: longer than a page is split") << R13Variant::V6 << 80 << true << true << true;
}

// A row with a conformity text of several lines among many one-line rows of one order.
void tst_R13Variant6::conformityText()
{
    QFETCH(R13Variant, variant);
    QFETCH(int, lines);
    QFETCH(bool, atPageEnd);
    QFETCH(bool, startsOnFirstPage);
    QFETCH(bool, split);

    // How many one-line rows the first page holds.
    int onFirstPage = 0;
    for (const QString &text : produceQuarters(variant, -1, 0)->pageTexts(0))
        onFirstPage += text.startsWith(QLatin1String("ROW-"));
    QVERIFY(onFirstPage > 20 && onFirstPage < 200);

    // The long text two rows before the end of the first page, or well inside it.
    const int longRow = atPageEnd ? onFirstPage - 2 : 5;
    const std::unique_ptr<ReportDocument> document = produceQuarters(variant, longRow, lines);
    const int firstPage = pageOf(*document, conformityLine(1));
    const int lastPage = pageOf(*document, conformityLine(lines));
    QCOMPARE(firstPage == 0, startsOnFirstPage);
    QCOMPARE(lastPage != firstPage, split);
    // The other fields of the row stand with the start of its text; the row before stays behind.
    QCOMPARE(pageOf(*document, rowMarker(longRow)), firstPage);
    QCOMPARE(pageOf(*document, rowMarker(longRow - 1)), 0);
    // Every line prints once.
    int printed = 0;
    for (int page = 0; page < document->pageCount(); ++page)
        printed += int(document->pageTexts(page).filter(QStringLiteral("CONFORME LINHA")).size());
    QCOMPARE(printed, lines);
}

QTEST_MAIN(tst_R13Variant6)
#include "tst_r13variant6.moc"
