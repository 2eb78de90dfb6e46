// The run of report R13 and its report on the fixture plant: the production-order filter, the
// checks that stop a run, the emission-date switch, the header captions, the totals, the legend and
// observation blocks, the logo, a database error while printing, and the text of a rendered PDF.

#include "compat/QtCompat.h"
#include "CaseRows.h"
#include "R13TestSupport.h"

#include "reportengine/Report.h"
#include "reportengine/ReportDocument.h"
#include "reportengine/ReportGraphicElements.h"
#include "reportengine/ReportTextElements.h"
#include "reportengine/ReportTextMetrics_p.h"
#include "reportengine/ReportTextShaper_p.h"
#include "reports/R13Report.h"
#include "reports/R13ReportLayout.h"

#include <QBuffer>
#include <QImage>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace ReportEngine;
using namespace R13TestSupport;

// Runs the report on a small plant database that init() makes anew for each test row. A test
// changes m_filter or the database, then prepare() applies the checks and fetches the list, and
// producing the report lays out its pages and fetches the legend. prepare() has to come first, and
// a change meant for the list must be made before it. Results are read at several levels: the
// values and rows of the report, its elements after a production, the texts and positions on the
// pages, and a PDF read back with pdftotext.
class tst_R13Report : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void runFetchesTheFilteredRows_data();
    void runFetchesTheFilteredRows();
    void productionOrdersGoThroughTheKeyList_data();
    void productionOrdersGoThroughTheKeyList();
    void orderThatIsNotAWholeNumberStopsTheRun();
    void deboningStartAfterEndStopsTheRun();
    void familyWithoutQuarterTypeIsRefused();
    void vanishedFamilyKeepsTheLastQuarterType();
    void emissionDate_data();
    void emissionDate();
    void headerCaptions_data();
    void headerCaptions();
    void totals_data();
    void totals();
    void legendOnlyWithRows();
    void observationOnlyWithText_data();
    void observationOnlyWithText();
    void logoOncePerReport();
    void legendDatabaseErrorStopsTheProduction();
    void renderedPdfText();
    void generalTotalStaysWithTheLastRows();
    void continuedOrderReprintsItsTitles_data();
    void continuedOrderReprintsItsTitles();
    void figuresOfALargePeriodStayInTheirCells();
    void orderListStaysInTheHeader_data();
    void orderListStaysInTheHeader();

private:
    std::unique_ptr<ReportDocument> produce();
    void addWeighings(int count, double weight);
    QString allTexts(const ReportDocument &document) const;
    static QByteArray bmp(const QColor &color);

    // Has to outlive the reports that read it, which is why cleanup() takes it down last.
    std::unique_ptr<Plant> m_plant;
    // The reports get this through a callback that returns a copy, so a change made after a report
    // was built reaches it at its next call.
    R13Filter m_filter;
    std::unique_ptr<R13Report> m_report;
};

// A new plant, filter and report for each row: tests drop tables and update rows, and a report
// carries values such as the logo and the last quarter type from run to run.
void tst_R13Report::init()
{
    m_plant = std::make_unique<Plant>();
    m_filter = fixtureFilter();
    m_report = std::make_unique<R13Report>(R13Variant::V7, [this] { return m_filter; });
}

// Opposite to the order of init(): the report goes while its database still exists.
void tst_R13Report::cleanup()
{
    m_report.reset();
    m_plant.reset();
}

// Prepares for company 1 and lays out the pages. The caller owns the document, while m_report
// keeps its elements as the production left them, so tests can look at both. A test that needs
// another company or a change between the two steps has to call them itself.
std::unique_ptr<ReportDocument> tst_R13Report::produce()
{
    m_report->prepare(m_filter, 1);
    return m_report->ppRelatorio().produce();
}

// Joins the texts of a page with spaces and the pages with " | ". Captions printed as separate
// pieces, such as "Total OP", "2" and "Peças", can then be found as one phrase, but not across a
// page break.
QString tst_R13Report::allTexts(const ReportDocument &document) const
{
    QStringList pages;
    for (int i = 0; i < document.pageCount(); ++i)
        pages << document.pageTexts(i).join(QLatin1Char(' '));
    return pages.join(QStringLiteral(" | "));
}

// The fixture's six weighings and `count` more of order 500 on 11/03/2026, the last of the list,
// spread over the carcasses, sides and habilitations.
void tst_R13Report::addWeighings(int count, double weight)
{
    // Removes what an earlier call added, so a test may call this in a loop: each call replaces
    // the additional rows and does not add to them.
    PlantFixture::exec(m_plant->path, QStringLiteral("DELETE FROM PESAGEM_DESOSSA WHERE ID_PESAGEM_DESOSSA > 6"));
    // The recursive query counts i from 1 to `count`, the first bound value; the weight is the
    // second. Row i = 1 gets the key 7, right after the fixture's six, and 2 from both 1 + i % 4
    // and 1 + i % 2. The count starts from SELECT 1, so `count` must be at least 1: 0 would still
    // add one row.
    PlantFixture::exec(m_plant->path,
                       QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                      "INSERT INTO PESAGEM_DESOSSA SELECT 6 + i, 9003, 1, 1 + i % 4, 1 + i % 2, ?, "
                                      "'2026-03-11 10:00:00', NULL FROM n"),
                       {count, weight});
}

// A small image of one colour as the bytes of a BMP file, the form in which the logo is stored.
// BMP loses nothing and the format has no transparency, so the pixel read back equals the colour
// exactly.
QByteArray tst_R13Report::bmp(const QColor &color)
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

void tst_R13Report::runFetchesTheFilteredRows_data()
{
    QTest::addColumn<int>("familia");
    QTest::addColumn<bool>("sequestro");
    QTest::addColumn<bool>("filtrarAbate");
    QTest::addColumn<QDate>("abate");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("referencia");
    // Six weighings of carcasses slaughtered on 10/03; the sixth hangs in a sequestration chamber.
    QTest::newRow("all of the day") << 0 << true << true << QDate(2026, 3, 10) << 6 << 0;
    // Without the sixth weighing, five rows are left.
    QTest::newRow("without sequestration chambers") << 0 << false << true << QDate(2026, 3, 10) << 5 << 0;
    // The two families share out the six weighings, 4 and 2. Each also sets the quarter type that
    // the report notes, 1 or 3, while no family leaves it at 0.
    QTest::newRow("hindquarter family") << 101 << true << true << QDate(2026, 3, 10) << 4 << 1;
    QTest::newRow("forequarter family") << 102 << true << true << QDate(2026, 3, 10) << 2 << 3;
    QTest::newRow("another slaughter day") << 0 << true << true << QDate(2026, 3, 11) << 0 << 0;
    // The date is one on which nothing was slaughtered, so six rows show that the dates are
    // ignored when the range is off.
    QTest::newRow("slaughter range off") << 0 << true << false << QDate(2026, 3, 11) << 6 << 0;
}

void tst_R13Report::runFetchesTheFilteredRows()
{
    QFETCH(int, familia);
    QFETCH(bool, sequestro);
    QFETCH(bool, filtrarAbate);
    QFETCH(QDate, abate);
    QFETCH(int, rows);
    QFETCH(int, referencia);
    m_filter.familia = familia;
    m_filter.camarasSequestro = sequestro;
    m_filter.filtrarDataAbate = filtrarAbate;
    // Both ends on the same day ask for that one day.
    m_filter.dataAbate = m_filter.dataAbateFinal = abate;
    m_report->prepare(m_filter, 1);
    QCOMPARE(m_report->cds_Relatorio().recordCount(), rows);
    // Taken from the family during prepare(), not from the filter.
    QCOMPARE(m_report->values().referencia_rastreabilidade, referencia);
    QCOMPARE(m_report->cds_Relatorio().fieldNames(), R13ReportLayout::listaFields(R13Variant::V7));
}

void tst_R13Report::productionOrdersGoThroughTheKeyList_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QVector<qint64>>("keys");
    QTest::addColumn<int>("filtrarOP");
    QTest::addColumn<QString>("lista");
    QTest::addColumn<int>("rows");
    // Blank lines are dropped before the keys are written and the caption is made: two keys and
    // "12, 15". The fixture has no weighings of these orders, hence 0 rows.
    QTest::newRow("blank lines between") << QStringList{"12", "", "15"} << QVector<qint64>{12, 15} << 1
                                         << QStringLiteral("12, 15") << 0;
    // With nothing but blanks the filter must be off (0), not on with an empty list, which would
    // find no rows instead of 6.
    QTest::newRow("only blank lines") << QStringList{"", "  ", ""} << QVector<qint64>{} << 0
                                      << QStringLiteral("<Todas>") << 6;
    QTest::newRow("empty box") << QStringList{""} << QVector<qint64>{} << 0 << QStringLiteral("<Todas>") << 6;
    // The blanks around the number are trimmed before it is read.
    QTest::newRow("one order of the day")
        << QStringList{" 501 "} << QVector<qint64>{501} << 1 << QStringLiteral("501") << 2;
    QTest::newRow("both orders") << QStringList{"500", "501"} << QVector<qint64>{500, 501} << 1
                                 << QStringLiteral("500, 501") << 6;
}

void tst_R13Report::productionOrdersGoThroughTheKeyList()
{
    QFETCH(QStringList, lines);
    QFETCH(QVector<qint64>, keys);
    QFETCH(int, filtrarOP);
    QFETCH(QString, lista);
    QFETCH(int, rows);
    // Orders of an earlier run never linger.
    m_filter.ordensProducao = QStringList{QStringLiteral("777")};
    // If the second run only added its keys, the list of the first row would be 777, 12, 15 and
    // the rows with blank boxes would still hold 777.
    m_report->prepare(m_filter, 1);
    m_filter.ordensProducao = lines;
    m_report->prepare(m_filter, 1);
    QCOMPARE(m_plant->keyList(1), keys);
    QCOMPARE(int(m_report->values().filtrarOP), filtrarOP);
    QCOMPARE(m_report->values().listaOPFiltro, lista);
    QCOMPARE(m_report->cds_Relatorio().recordCount(), rows);
}

void tst_R13Report::orderThatIsNotAWholeNumberStopsTheRun()
{
    // The second entry has a capital letter O in place of the zero, easy to overlook on screen.
    // The valid order before it shows that one bad entry is enough to stop the run.
    m_filter.ordensProducao = QStringList{QStringLiteral("500"), QStringLiteral("5O1")};
    try {
        m_report->prepare(m_filter, 1);
        // QFAIL records the failure and leaves the test function, so a run that does not throw
        // cannot pass.
        QFAIL("the run went on");
    } catch (const R13Error &error) {
        QVERIFY2(error.message().contains(QLatin1String("'5O1'")), qPrintable(error.message()));
    }
    // The error has to come before the list is opened, so that no rows of a half-checked filter
    // can be shown.
    QVERIFY(!m_report->cds_Relatorio().isActive());
}

void tst_R13Report::deboningStartAfterEndStopsTheRun()
{
    m_filter.filtrarDataDesossa = true;
    m_filter.dataDesossaInicial = QDateTime(QDate(2026, 3, 11), QTime(8, 0));
    // One second before the start. The order set below is there to show how far the run got before
    // the check stopped it.
    m_filter.dataDesossaFinal = QDateTime(QDate(2026, 3, 11), QTime(7, 59, 59));
    m_filter.ordensProducao = QStringList{QStringLiteral("500")};
    // This error has a type of its own, so the test needs no look at the message.
    QVERIFY_THROWS_EXCEPTION(R13DeboningRangeError, m_report->prepare(m_filter, 1));
    QVERIFY(!m_report->cds_Relatorio().isActive());
    QCOMPARE(m_plant->keyList(1), QVector<qint64>{500}); // the orders were already written

    // With the range off any pair is accepted; equal ends are a valid range.
    m_filter.filtrarDataDesossa = false;
    m_report->prepare(m_filter, 1);
    m_filter.filtrarDataDesossa = true;
    m_filter.dataDesossaFinal = m_filter.dataDesossaInicial;
    m_report->prepare(m_filter, 1);
    QVERIFY(m_report->cds_Relatorio().isActive());
}

void tst_R13Report::familyWithoutQuarterTypeIsRefused()
{
    // Family 103 stands for one that is found but has no quarter type. That is an error naming the
    // family, unlike the code 999 in the next test, which is not found and lets the run go on.
    m_filter.familia = 103;
    try {
        m_report->prepare(m_filter, 1);
        QFAIL("the run went on");
    } catch (const R13Error &error) {
        QVERIFY2(error.message().contains(QLatin1String("103")) &&
                     error.message().contains(QLatin1String("tipo de quarto")),
                 qPrintable(error.message()));
    }
    QVERIFY(!m_report->cds_Relatorio().isActive());
}

void tst_R13Report::vanishedFamilyKeepsTheLastQuarterType()
{
    // Family 102 sets the quarter type to 3. The second run does not find 999, so the 3 stays in
    // the report and the list again holds the two forequarter rows. Both runs need the same
    // R13Report, as a new one would have nothing to keep.
    m_filter.familia = 102;
    m_report->prepare(m_filter, 1);
    m_filter.familia = 999;
    m_report->prepare(m_filter, 1);
    QCOMPARE(m_report->values().referencia_rastreabilidade, 3);
    QCOMPARE(m_report->cds_Relatorio().recordCount(), 2);
}

void tst_R13Report::emissionDate_data()
{
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QString>("update");
    QTest::addColumn<bool>("printed");
    // The date prints for the value 1 alone; 0, NULL and a company with no parameters row at all
    // leave it out.
    QTest::newRow("parameter 1") << 1 << QString() << true;
    QTest::newRow("parameter 0") << 1 << QStringLiteral("UPDATE PARAMETROS SET DATA_EMISSAO_RELATORIO = 0") << false;
    QTest::newRow("parameter null") << 1 << QStringLiteral("UPDATE PARAMETROS SET DATA_EMISSAO_RELATORIO = NULL")
                                    << false;
    QTest::newRow("company without parameters") << 2 << QString() << false;
}

void tst_R13Report::emissionDate()
{
    QFETCH(int, empresa);
    QFETCH(QString, update);
    QFETCH(bool, printed);
    if (!update.isEmpty())
        PlantFixture::exec(m_plant->path, update);
    m_report->prepare(m_filter, empresa);
    QCOMPARE(m_report->values().ImprimiDataEmissao, printed);
    // Not the produce() of this class, which would prepare again for company 1 and lose the
    // company of the row.
    const std::unique_ptr<ReportDocument> document = m_report->ppRelatorio().produce();
    QCOMPARE(document->pageTexts(0).contains(QStringLiteral("Emissão:")), printed);
}

void tst_R13Report::headerCaptions_data()
{
    QTest::addColumn<bool>("abate");
    QTest::addColumn<bool>("desossa");
    QTest::addColumn<bool>("horario");
    QTest::addColumn<QString>("dataAbate");
    QTest::addColumn<QString>("dataAbateFinal");
    QTest::addColumn<QString>("entradaDesossa");
    // The deboning range starts at midnight: its time is left out.
    QTest::newRow("slaughter on, deboning off") << true << false << true << "10/03/2026"
                                                << "10/03/2026"
                                                << "";
    QTest::newRow("slaughter off, deboning off") << false << false << true << ""
                                                 << ""
                                                 << "";
    // The start at midnight shows as a date alone while the end keeps its 23:59:59. In the next
    // row the time option is off and both ends lose their time.
    QTest::newRow("deboning on with time") << true << true << true << "10/03/2026"
                                           << "10/03/2026"
                                           << "10/03/2026 à 11/03/2026 23:59:59";
    QTest::newRow("deboning on without time") << false << true << false << ""
                                              << ""
                                              << "10/03/2026 à 11/03/2026";
}

void tst_R13Report::headerCaptions()
{
    QFETCH(bool, abate);
    QFETCH(bool, desossa);
    QFETCH(bool, horario);
    QFETCH(QString, dataAbate);
    QFETCH(QString, dataAbateFinal);
    QFETCH(QString, entradaDesossa);
    m_filter.filtrarDataAbate = abate;
    m_filter.filtrarDataDesossa = desossa;
    m_filter.exibeHorario = horario;
    m_filter.familiaCaption = QStringLiteral("TRASEIRO ESPECIAL");
    m_filter.habilitacaoCaption = QStringLiteral("<Todas>");
    const std::unique_ptr<ReportDocument> document = produce();
    const Report &report = m_report->ppRelatorio();
    // The three captions are read from the elements of the report, where an empty one can be
    // checked too; an empty text could not be looked for on the page.
    QCOMPARE(report.element<ReportLabel>(QStringLiteral("ppLblDataAbate"))->text(), dataAbate);
    QCOMPARE(report.element<ReportLabel>(QStringLiteral("ppLblDataAbateFinal"))->text(), dataAbateFinal);
    QCOMPARE(report.element<ReportLabel>(QStringLiteral("ppLblEntradaDesossaInicio"))->text(), entradaDesossa);
    const QStringList page = document->pageTexts(0);
    // contains() on a list compares whole entries, so this finds only the separate "à" between the
    // two slaughter dates. The one inside "10/03/2026 à 11/03/2026" of the deboning range does not
    // count, which is why the row with only that range expects false.
    QCOMPARE(page.contains(QStringLiteral("à")), abate);
    // The title of the slaughter dates stays in the header even when the range is off and both
    // dates are empty.
    QVERIFY(page.contains(QStringLiteral("Data do Abate:")));
    QVERIFY(page.contains(QStringLiteral("TRASEIRO ESPECIAL")));
    QVERIFY(page.contains(QStringLiteral("<Todas>")));
    if (!entradaDesossa.isEmpty())
        QVERIFY(page.contains(entradaDesossa));
}

void tst_R13Report::totals_data()
{
    QTest::addColumn<bool>("sequestro");
    QTest::addColumn<QStringList>("lines");
    // Day 10/03: order 501 (30.0 + 31.5) then order 500 (50.5 + 51.25 + 48.0); day 11/03: order 500
    // (45.0, in a sequestration chamber).
    QTest::newRow("all") << true << QStringList{"Total OP 2 Peças 61,500 kg",    "Total OP 3 Peças 149,750 kg",
                                                "Total Data 5 Peças 211,250 kg", "Total OP 1 Peças 45,000 kg",
                                                "Total Data 1 Peças 45,000 kg",  "Total Geral 6 Peças 256,250 kg"};
    // The only weighing of 11/03 falls away, and with it the order and date totals of that day.
    QTest::newRow("without sequestration")
        << false
        << QStringList{"Total OP 2 Peças 61,500 kg", "Total OP 3 Peças 149,750 kg", "Total Data 5 Peças 211,250 kg",
                       "Total Geral 5 Peças 211,250 kg"};
}

void tst_R13Report::totals()
{
    QFETCH(bool, sequestro);
    QFETCH(QStringList, lines);
    m_filter.camarasSequestro = sequestro;
    const QString texts = allTexts(*produce());
    // Each search starts after the line found before it, so the totals have to appear in the order
    // of the list and one text cannot serve for two lines.
    qsizetype from = 0;
    for (const QString &line : lines) {
        const qsizetype at = texts.indexOf(line, from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("'%1' not found in order in: %2").arg(line, texts)));
        from = at + line.size();
    }
    // No other order total may print. With all rows, 6 expected lines less two date totals and the
    // general one leave 3; without the chambers, 4 less one date total and the general one leave
    // 2.
    QCOMPARE(texts.count(QStringLiteral("Total OP")), lines.count() - (sequestro ? 3 : 2));
}

void tst_R13Report::legendOnlyWithRows()
{
    // The pointer stays good for the three runs, as they use the same report; each production has
    // to set the visibility again.
    ReportElement *legend = m_report->ppRelatorio().element(QStringLiteral("ppSubReport1"));
    QString texts = allTexts(*produce());
    QVERIFY(legend->isVisible());
    QVERIFY(texts.contains(QStringLiteral("Legenda")));
    QVERIFY(texts.contains(QStringLiteral("MI - MERCADO INTERNO")));
    QVERIFY(texts.contains(QStringLiteral("UE - UNIAO EUROPEIA")));

    // Orders without weighings: no list rows, no legend rows.
    m_filter.ordensProducao = QStringList{QStringLiteral("999")};
    texts = allTexts(*produce());
    QVERIFY(!legend->isVisible());
    QVERIFY(!texts.contains(QStringLiteral("Legenda")));
    QVERIFY(texts.contains(QStringLiteral("Total Geral 0 Peças 0,000 kg")));

    // The option off hides the legend, whatever the run before did.
    m_filter.ordensProducao.clear();
    m_filter.exibirLegenda = false;
    texts = allTexts(*produce());
    QVERIFY(!legend->isVisible());
    QVERIFY(!texts.contains(QStringLiteral("MI - MERCADO INTERNO")));
}

void tst_R13Report::observationOnlyWithText_data()
{
    QTest::addColumn<QString>("observacao");
    QTest::addColumn<bool>("shown");
    QTest::newRow("empty") << QString() << false;
    // Blanks, line breaks and tabs count as no text at all, so neither the block nor its title may
    // print.
    QTest::newRow("blanks and line breaks") << QStringLiteral("  \n \n\t") << false;
    QTest::newRow("text with a blank line") << QStringLiteral("Primeira linha\n\nTerceira linha") << true;
}

void tst_R13Report::observationOnlyWithText()
{
    QFETCH(QString, observacao);
    QFETCH(bool, shown);
    m_filter.observacao = observacao;
    const QString texts = allTexts(*produce());
    QCOMPARE(m_report->ppRelatorio().element(QStringLiteral("ppRegionObservacao"))->isVisible(), shown);
    QCOMPARE(texts.contains(QStringLiteral("Observação")), shown);
    if (shown) {
        // The element keeps the text as typed, blank line included.
        QCOMPARE(m_report->ppRelatorio().element<ReportMemo>(QStringLiteral("ppMemoObservacao"))->text(), observacao);
        // On the page the blank line adds no text of its own; an empty entry would put two spaces
        // between the lines.
        QVERIFY(texts.contains(QStringLiteral("Primeira linha Terceira linha")));
    }
}

void tst_R13Report::logoOncePerReport()
{
    PlantFixture::exec(m_plant->path, QStringLiteral("UPDATE EMPRESA SET LOGOTIPO = ? WHERE CODIGO_EMPRESA = 1"),
                       {bmp(Qt::red)});
    produce();
    const auto *logo = m_report->ppRelatorio().element<ReportImage>(QStringLiteral("ppImage1"));
    QCOMPARE(logo->image().pixelColor(0, 0), QColor(Qt::red));

    PlantFixture::exec(m_plant->path, QStringLiteral("UPDATE EMPRESA SET LOGOTIPO = ? WHERE CODIGO_EMPRESA = 1"),
                       {bmp(Qt::blue)});
    // The database now holds the blue logo, but this report has already loaded the red one and
    // keeps it.
    produce();
    QCOMPARE(logo->image().pixelColor(0, 0), QColor(Qt::red));

    // A new report has no logo yet and reads the one that is stored now.
    R13Report another(R13Variant::V7, [this] { return m_filter; });
    another.prepare(m_filter, 1);
    another.ppRelatorio().produce();
    QCOMPARE(another.ppRelatorio().element<ReportImage>(QStringLiteral("ppImage1"))->image().pixelColor(0, 0),
             QColor(Qt::blue));
}

// The legend query runs while the summary prints; its failure stops the production with the
// database's message.
void tst_R13Report::legendDatabaseErrorStopsTheProduction()
{
    // The list is fetched while the table still exists; dropping it afterwards leaves the legend
    // query as the one that fails.
    m_report->prepare(m_filter, 1);
    PlantFixture::exec(m_plant->path, QStringLiteral("DROP TABLE DESTINO_ABATE"));
    try {
        m_report->ppRelatorio().produce();
        QFAIL("the report was produced");
    } catch (const DatabaseError &error) {
        // The case is ignored because the message may quote the name of the table as the query
        // spells it.
        QVERIFY2(error.message().contains(QLatin1String("DESTINO_ABATE"), Qt::CaseInsensitive),
                 qPrintable(error.message()));
    }
}

void tst_R13Report::renderedPdfText()
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("r13.conf"));
    {
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[report]\nfooterCaption=Frigorifico Modelo - Relatorios\n");
    }
    // The variable is set only while the constructor runs, so that is when the settings must be
    // read. m_report was built in init() without it and would not have the footer. It is removed
    // at once so that the reports of later tests do not see it.
    qputenv("R13_CONFIG", config.toLocal8Bit());
    R13Report report(R13Variant::V7, [this] { return m_filter; });
    qunsetenv("R13_CONFIG");

    m_filter.observacao = QStringLiteral("Conferido pelo supervisor");
    report.prepare(m_filter, 1);
    const QString pdf = dir.filePath(QStringLiteral("r13.pdf"));
    // exportPdf() returns the number of pages, here the single one that "1/1" is expected to show
    // below.
    QCOMPARE(report.exportPdf(pdf), 1);

    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY2(pdftotext.waitForFinished(30000), "pdftotext did not finish");
    QCOMPARE(pdftotext.exitCode(), 0);
    // The padding of -layout becomes single spaces, so columns that stand side by side read as one
    // phrase.
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    for (const char *expected :
         {"Mapeamento de Quartos Desossados", "Linha Produção: (10) DESOSSA UM", "R13",
          "Serviço de Inspeção Federal - 1234 - BARRETOS-SP", "OP: 501 OP DIANTEIRO - Abate: 10/03/2026",
          "Câmara Lote Seq. Banda SISBOV Peso (kg) SIF", "105000111222333", "50,500", "DESTINO 1/AB/1",
          "Total Geral 6 Peças 256,250 kg", "MI - MERCADO INTERNO", "UE - UNIAO EUROPEIA", "Observação",
          "Conferido pelo supervisor", "Frigorifico Modelo - Relatorios", "Usuário: SUPERVISOR", "Emissão:", "1/1"}) {
        QVERIFY2(text.contains(QString::fromUtf8(expected)),
                 qPrintable(QStringLiteral("'%1' not in: %2").arg(QString::fromUtf8(expected), text)));
    }
}

// A summary whose legend box does not fit under the last rows: "Total Geral" stays there and only
// the legend box goes on, whole. The list grows a row at a time while the summary crosses the end of
// the first page and then of the second.
void tst_R13Report::generalTotalStaysWithTheLastRows()
{
    m_filter.observacao = QStringLiteral("Conferido pelo supervisor");
    // Returns the last page that holds the text, as later finds replace earlier ones, or -1. For
    // "Total Data", which prints once for each date, that is the page where the list ends.
    const auto pageWith = [](const ReportDocument &document, const QString &text) {
        int found = -1;
        for (int page = 0; page < document.pageCount(); ++page)
            found = document.pageTexts(page).join(u' ').contains(text) ? page : found;
        return found;
    };
    int legendWentOn = 0;
    // Each step replaces the rows of the one before, so the list has 36 rows at first and 66 at
    // the end.
    for (int extra = 30; extra <= 60; ++extra) {
        addWeighings(extra, 10);
        const std::unique_ptr<ReportDocument> document = produce();
        // The whole text goes into the failure message, as the number of rows alone does not show
        // where the page broke.
        const QString at = QStringLiteral("%1 more rows: %2").arg(extra).arg(allTexts(*document));
        const int lastTotalData = pageWith(*document, QStringLiteral("Total Data"));
        const int total = pageWith(*document, QStringLiteral("Total Geral %1 Peças").arg(6 + extra));
        const int legend = pageWith(*document, QStringLiteral("Legenda"));
        // The legend box prints whole; the observation block comes after it.
        for (const char *text : {"MI - MERCADO INTERNO", "UE - UNIAO EUROPEIA"})
            QVERIFY2(pageWith(*document, QString::fromUtf8(text)) == legend, qPrintable(at));
        QVERIFY2(pageWith(*document, QStringLiteral("Conferido pelo supervisor")) >= legend, qPrintable(at));
        // "Total Geral" under the last rows, or at the top of a page when not even it fits there.
        QVERIFY2(total == lastTotalData ||
                     (total == lastTotalData + 1 && !document->pageTexts(total).contains(QStringLiteral("Total OP"))),
                 qPrintable(at));
        // The legend may go to the next page but not further, so no empty page can stand between
        // it and the total.
        QVERIFY2(legend == total || legend == total + 1, qPrintable(at));
        // Counts the lists where the two were parted; the check after the loop needs at least one,
        // or the case under test did not occur.
        legendWentOn += legend == total + 1 ? 1 : 0;
    }
    // Some of these lists leave room for "Total Geral" but not for the legend box.
    QVERIFY(legendWentOn > 0);
}

void tst_R13Report::continuedOrderReprintsItsTitles_data()
{
    QTest::addColumn<bool>("variant6");
    QTest::newRow("variant 7") << false;
    QTest::newRow("variant 6") << true;
}

// Order 500 of 11/03 with 200 more weighings goes on over several pages: each of them starts, below
// the page header, with the order's bar marked "(continuação)" and the column titles; the pages'
// rows and totals are those of the order, counted once.
void tst_R13Report::continuedOrderReprintsItsTitles()
{
    QFETCH(bool, variant6);
    // With the fixture's one weighing on that date the order has 201 rows and 45 + 200 x 10 =
    // 2,045 kg.
    addWeighings(200, 10);
    m_filter.variant = variant6 ? R13Variant::V6 : R13Variant::V7;
    // m_report is fixed to variant 7, so the test builds a report for the variant of the row.
    R13Report report(m_filter.variant, [this] { return m_filter; });
    report.prepare(m_filter, 1);
    const std::unique_ptr<ReportDocument> document = report.ppRelatorio().produce();
    // Three pages give at least two continuations, so the heading has to repeat more than once.
    QVERIFY2(document->pageCount() >= 3, qPrintable(QString::number(document->pageCount())));
    const QString continued = QStringLiteral("(continuação)");
    const QStringList titles = {
        QStringLiteral("Câmara"),      QStringLiteral("Lote"),         QStringLiteral("Seq."),
        QStringLiteral("Banda"),       QStringLiteral("SISBOV"),       QStringLiteral("Peso (kg)"),
        QStringLiteral("SIF"),         QStringLiteral("Horário da"),   QStringLiteral("Desossa"),
        QStringLiteral("Habilitação"), QStringLiteral("Conforme Para")};
    // Height on the page of the first "OP:" text, which belongs to the topmost order bar, or -1 if
    // the page has none.
    const auto orderBarTop = [&](int page) {
        for (const PagePrimitive &p : document->page(page)) {
            if (p.kind == PagePrimitive::Kind::Text && p.text == QStringLiteral("OP:"))
                return p.y;
        }
        return -1.0;
    };
    // The first page holds the orders' own headers, none marked.
    QVERIFY(!document->pageTexts(0).contains(continued));
    // The first bar of the first page stands right below the page header. A continued page must
    // have its bar at the same height, with nothing before it.
    const double top = orderBarTop(0);
    for (int page = 1; page < document->pageCount(); ++page) {
        const QStringList texts = document->pageTexts(page);
        const QString at = QStringLiteral("page %1: %2").arg(page + 1).arg(texts.join(u' '));
        // Exactly one mark: a second would mean that the heading was printed twice on the page.
        QVERIFY2(texts.count(continued) == 1, qPrintable(at));
        QVERIFY2(texts.contains(QStringLiteral("500 OP TRASEIRO - Abate: 10/03/2026")), qPrintable(at));
        for (const QString &title : titles)
            QVERIFY2(texts.contains(title), qPrintable(title + u' ' + at));
        QVERIFY2(qAbs(orderBarTop(page) - top) < 0.001, qPrintable(at));
    }
    const QString last = document->pageTexts(document->pageCount() - 1).join(u' ');
    QVERIFY2(last.contains(QStringLiteral("Total OP 201 Peças 2.045,000 kg")), qPrintable(last));
    // The fixture's 6 rows and 200 more, 256.25 + 2,000 kg: reprinting the heading must not count
    // a row again.
    QVERIFY2(last.contains(QStringLiteral("Total Geral 206 Peças 2.256,250 kg")), qPrintable(last));
}

namespace {

// A weight, a count or a legend figure as printed: digits with thousands and decimal separators.
bool isFigure(const QString &text)
{
    // "12" and "1.500.256,250" match. "24006" does not, having no thousands separator, and neither
    // does "10/03/2026". It is static so that the pattern is built once for the many thousands of
    // texts checked.
    static const QRegularExpression figure(QStringLiteral(R"(^-?\d{1,3}(\.\d{3})*(,\d+)?$)"));
    return figure.match(text).hasMatch();
}

} // namespace

// A month's weights pass a million kilograms: every figure stays inside its box, as the screen sets
// its glyphs and as the PDF reads back, smaller where it must, and says what it said.
void tst_R13Report::figuresOfALargePeriodStayInTheirCells()
{
    // 24,000 weighings of 62.5 kg: 1,500,256.250 kg with the fixture's six.
    addWeighings(24000, 62.5);
    m_report->prepare(m_filter, 1);
    const std::unique_ptr<ReportDocument> document = m_report->ppRelatorio().produce();
    const int last = document->pageCount() - 1;
    const QString summary = document->pageTexts(last).join(u' ');
    QVERIFY2(summary.contains(QStringLiteral("Total Geral 24006 Peças 1.500.256,250 kg")), qPrintable(summary));

    // Pixels for each millimetre at 96 dots per inch. The boxes on the page are in millimetres and
    // the shaper answers in pixels, so the box is multiplied by this before the two are compared.
    const double scale = 96 / 25.4; // the screen
    ReportTextShaper shaper(*document, scale);
    ReportTextShaper::ShapedText shaped;
    int shrunk = 0;
    for (int page = 0; page <= last; ++page) {
        for (const PagePrimitive &p : document->page(page)) {
            if (p.kind != PagePrimitive::Kind::Text || !isFigure(p.text))
                continue;
            QVERIFY(shaper.shape(p, p.text, shaped));
            // Both edges are checked, since a figure set to the right that is too wide would run
            // out on the left. The 0.01 pixel allows for rounding.
            QVERIFY2(shaped.x >= p.x * scale - 0.01 && shaped.x + shaped.width <= (p.x + p.w) * scale + 0.01,
                     qPrintable(QStringLiteral("'%1' on page %2 runs out of its box").arg(p.text).arg(page + 1)));
            // Counts the figures whose style was made smaller to fit. Without any, the weights
            // would not have been large enough to try the shrinking.
            shrunk += document->style(p.style).font.pointSizeF() < 7 ? 1 : 0;
        }
    }
    // The weights of the legend's total column and of its summary no longer fit at 7 points.
    QVERIFY2(shrunk >= 4, caseAndRows(QStringLiteral("%1 figure(s) printed below 7 points, where the legend's "
                                                     "totals and summary need at least 4; the legend's rows")
                                          .arg(shrunk),
                                      rowTexts(m_report->cdsLegenda()))
                              .constData());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("r13.pdf"));
    QCOMPARE(m_report->exportPdf(pdf), last + 1);
    QProcess pdftotext;
    // -bbox writes each word with the corners of its box in points. -f and -l keep to the last
    // page, which holds the largest totals; pages count from 1 there, hence last + 1.
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(last + 1), QStringLiteral("-l"),
                     QString::number(last + 1), pdf, QStringLiteral("-")});
    QVERIFY2(pdftotext.waitForFinished(30000), "pdftotext did not finish");
    // The delimiter re( ... )re is needed because the pattern itself contains )" several times,
    // which would end a plain raw string.
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    // A point is 1/72 inch, so 72 points become 25.4 mm, the unit of the boxes on the page.
    constexpr double MmPerPoint = 25.4 / 72;
    constexpr double Tolerance = 0.1; // mm
    const QVector<PagePrimitive> page = document->page(last);
    int figures = 0;
    QRegularExpressionMatchIterator it = word.globalMatch(QString::fromUtf8(pdftotext.readAllStandardOutput()));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Figures only, not the numbers inside longer texts ("OP: 500 OP TRASEIRO").
        const bool figure =
            isFigure(m.captured(5)) &&
            std::any_of(page.begin(), page.end(), [&](const PagePrimitive &p) { return p.text == m.captured(5); });
        if (!figure)
            continue;
        ++figures;
        const double left = m.captured(1).toDouble() * MmPerPoint, right = m.captured(3).toDouble() * MmPerPoint;
        // Only the middle of the word has to lie between the top and bottom of the box, while its
        // left and right edges are checked in full.
        const double middle = (m.captured(2).toDouble() + m.captured(4).toDouble()) / 2 * MmPerPoint;
        // The same figure can print in several places, so one box with that text around the
        // position is enough.
        const bool inItsBox = std::any_of(page.begin(), page.end(), [&](const PagePrimitive &p) {
            return p.text == m.captured(5) && middle >= p.y && middle <= p.y + p.h && left >= p.x - Tolerance &&
                   right <= p.x + p.w + Tolerance;
        });
        QVERIFY2(inItsBox, qPrintable(QStringLiteral("'%1' at %2 .. %3 mm").arg(m.captured(5)).arg(left).arg(right)));
    }
    // Without this the test would pass if pdftotext gave no words at all, as the loop would then
    // check nothing.
    QVERIFY(figures >= 10);
}

void tst_R13Report::orderListStaysInTheHeader_data()
{
    QTest::addColumn<int>("orders");
    QTest::addColumn<int>("shown"); // -1: the leading orders and the count of the others
    QTest::newRow("three orders on one line") << 3 << 3;
    QTest::newRow("seventy orders in a few lines") << 70 << 70;
    QTest::newRow("a thousand orders") << 1000 << -1;
}

// The orders wrap inside the header's box, which grows with them and keeps what stands below them
// below them; past a few lines the first orders show with the count of the others.
void tst_R13Report::orderListStaysInTheHeader()
{
    QFETCH(int, orders);
    QFETCH(int, shown);
    // Orders 500 and 501 have the fixture's rows; the others have none.
    QStringList typed{QStringLiteral("500"), QStringLiteral("501")};
    // Three orders make 500, 501 and 700002. The invented ones have six digits, so the list soon
    // needs several lines.
    for (int i = 2; i < orders; ++i)
        typed << QString::number(700000 + i);
    m_filter.ordensProducao = typed;
    const std::unique_ptr<ReportDocument> document = produce();
    // However long the list is, the header may not grow so far that the rows move to a second
    // page.
    QCOMPARE(document->pageCount(), 1);
    QVERIFY(document->pageTexts(0).join(u' ').contains(QStringLiteral("Total Geral 6 Peças 256,250 kg")));

    const Report &report = m_report->ppRelatorio();
    const auto *memo = report.element<ReportMemo>(QStringLiteral("ppLblOrdemProducao"));
    const QString text = memo->text();
    if (shown >= 0) {
        QCOMPARE(text, typed.join(QStringLiteral(", ")));
    } else {
        // Splits the shortened caption into the orders it shows and the number it leaves out, as
        // in "500, 501 ... e mais 998 ordens".
        static const QRegularExpression count(QStringLiteral(R"(^(.*) \.\.\. e mais (\d+) ordens$)"));
        const QRegularExpressionMatch m = count.match(text);
        QVERIFY2(m.hasMatch(), qPrintable(text));
        const QStringList leading = m.captured(1).split(QStringLiteral(", "));
        QCOMPARE(leading, typed.mid(0, leading.size()));
        // The orders shown and the count of the rest must make up the thousand, so none is lost or
        // counted twice.
        QCOMPARE(leading.size() + m.captured(2).toInt(), orders);
        QVERIFY(leading.size() > 50);
    }

    // The lines as printed: within the box's width, at most five of them, above the inspection
    // text, the "R13" mark and the bottom of the header's frame.
    const QVector<PagePrimitive> page = document->page(0);
    ReportTextMetrics metrics;
    QStringList printed;
    double linesBottom = 0;
    for (const PagePrimitive &p : page) {
        // Picks the printed lines of the memo: text that starts at its left edge, not above its
        // top, and is part of its caption. The positions of the element lie 6.35 below those of
        // the page in both directions, so this is added before comparing.
        const bool orderLine = p.kind == PagePrimitive::Kind::Text && p.y > 6.35 + memo->top() - 0.01 &&
                               qAbs(p.x - (6.35 + memo->left())) < 0.01 && text.contains(p.text);
        if (!orderLine)
            continue;
        printed << p.text;
        QVERIFY(metrics.width(document->style(p.style).font, p.text) <= memo->width());
        linesBottom = std::max(linesBottom, p.y + p.h);
    }
    // The lines break at the space after a comma. Joined with one space they must give the caption
    // again, so no order is lost or cut in two.
    QCOMPARE(printed.join(u' '), text);
    QVERIFY(printed.size() <= 5);
    for (const QString &below :
         {QStringLiteral("R13"), QStringLiteral("Serviço de Inspeção Federal - 1234 - BARRETOS-SP")}) {
        const auto it = std::find_if(page.begin(), page.end(), [&](const PagePrimitive &p) { return p.text == below; });
        QVERIFY2(it != page.end() && it->y >= linesBottom, qPrintable(below));
    }
    // Finds the frame by its upper edge, 6.35 + 18.26 = 24.61 mm down the page, which stays where
    // it is while the height grows.
    const auto frame = std::find_if(page.begin(), page.end(), [](const PagePrimitive &p) {
        return p.kind == PagePrimitive::Kind::Rect && qAbs(p.y - (6.35 + 18.26)) < 0.01;
    });
    QVERIFY(frame != page.end());
    QVERIFY(frame->y + frame->h >= linesBottom);
    // The lower edge has to stay above 6.35 + 51.06 + 17.5 = 74.91 mm, also with a thousand
    // orders.
    QVERIFY(frame->y + frame->h < 6.35 + 51.06 + 5 * 3.5); // the header keeps room for rows
}

QTEST_MAIN(tst_R13Report)
#include "tst_r13report.moc"
