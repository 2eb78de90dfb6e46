/*
 * Builds the printed form of report R13: it fills the bands of an empty Report with labels, data
 * fields, rules, boxes, sums and groups, all placed in millimetres. build() is the entry: it binds
 * the list, lays out the page header, adds the groups, and then adds their totals, the detail
 * line, the page footer and the summary with the legend as a subreport. The small helpers at the
 * top create one styled element each and hand it to its band as a QObject child. Once the form
 * stands, setOrderList() finds its memo by element name, so those names are part of the contract
 * with the code that fills the report.
 */
#include "reports/R13ReportLayout.h"

#include "data/LibraryConfig.h"
#include "reportengine/Report.h"
#include "reportengine/ReportBand.h"
#include "reportengine/ReportDataSource.h"
#include "reportengine/ReportGraphicElements.h"
#include "reportengine/ReportGroup.h"
#include "reportengine/ReportRegion.h"
#include "reportengine/ReportSubReport.h"
#include "reportengine/ReportTextElements.h"

#include <QDateTime>

using ReportEngine::Report;
using ReportEngine::ReportBand;
using ReportEngine::ReportCalc;
using ReportEngine::ReportDataSource;
using ReportEngine::ReportDataText;
using ReportEngine::ReportGroup;
using ReportEngine::ReportImage;
using ReportEngine::ReportLabel;
using ReportEngine::ReportLine;
using ReportEngine::ReportMemo;
using ReportEngine::ReportRegion;
using ReportEngine::ReportShape;
using ReportEngine::ReportSubReport;
using ReportEngine::ReportSystemVariable;
using ReportEngine::wrapText;

namespace {

constexpr double PageWidth = 197.30; // A4 less two margins of 6.35 mm
// The box of this rule reaches to 197.12 + 0.27 = 197.39, just past the page width, but the line
// itself is drawn at the box's left edge and so stays inside.
constexpr double RightRule = 197.12; // the rule that closes a line on the right
constexpr double RuleBox = 0.27; // width of the box a vertical rule is drawn in
// Two patterns, for positive and for negative numbers, both with three decimals. Detail weights,
// totals and legend share it, so that a sum reads like the figures it adds.
const QString WeightFormat = QStringLiteral("#,0.000;-#,0.000");
const QColor LegendSilver(192, 192, 192);
// The production orders take at most this many lines of the page header.
constexpr int OrderListLines = 5;

// Height of a text box for a font size: one line of Arial.
double textHeight(double points)
{
    // A point is 25.4 / 72 = 0.3528 mm, and the factor adds a fifth of that as line spacing: 8
    // points give 3.39 mm, 9 points 3.81 mm.
    return points * 0.4233;
}

// The constants below and the inline styles in the calls fill this by position, as in {8, false,
// true, Qt::AlignRight}. A new member belongs at the end with a default, otherwise the existing
// initialisers shift onto the wrong members.
struct Text
{
    double points = 8;
    bool bold = false;
    bool italic = false;
    Qt::Alignment alignment = Qt::AlignLeft;
};

const Text Plain8{};
const Text Bold8{8, true};
const Text Bold8Right{8, true, false, Qt::AlignRight};
const Text Bold9{9, true};
const Text Bold9Right{9, true, false, Qt::AlignRight};
const Text Bold9Centre{9, true, false, Qt::AlignHCenter};
const Text Bold10{10, true};

// Gives an element its place and font in one step and returns it in its own type, so that calls
// can be chained. The height is not a parameter because it follows from the font size; a caller
// that needs another left edge or width changes it afterwards, as the captions of variant 6 do.
template<class T> T *styled(T *element, const Text &style, double left, double top, double width)
{
    element->setGeometry(left, top, width, textHeight(style.points));
    element->setFontSize(style.points, style.bold, style.italic);
    element->setAlignment(style.alignment);
    return element;
}

// A total or a legend figure grows with the period; one too wide for its cell prints smaller.
template<class T> T *figure(T *element)
{
    element->setShrinkToFit(true);
    return element;
}

ReportLabel *label(QObject *parent, const QString &name, const QString &text, double left, double top, double width,
                   const Text &style)
{
    auto *l = styled(new ReportLabel(name, parent), style, left, top, width);
    l->setText(text);
    return l;
}

// The value comes from the data source of the report or subreport that the parent band belongs to,
// so the same helper serves the list and the legend. Without a format an empty string is set.
ReportDataText *field(QObject *parent, const QString &name, const QString &fieldName, double left, double top,
                      double width, const Text &style, const QString &format = QString())
{
    auto *t = styled(new ReportDataText(name, parent), style, left, top, width);
    t->setFieldName(fieldName);
    t->setDisplayFormat(format);
    return t;
}

// The reset group tells where the figure starts again from zero: the order's group gives a total
// per order. Null names no such group and is used for the grand total and for the sums under the
// legend.
ReportCalc *calc(QObject *parent, const QString &name, ReportCalc::Type type, const QString &fieldName,
                 const ReportGroup *reset, double left, double top, double width, const Text &style,
                 const QString &format = QString())
{
    auto *c = styled(new ReportCalc(name, parent), style, left, top, width);
    c->setType(type);
    c->setFieldName(fieldName);
    c->setResetGroup(reset);
    c->setDisplayFormat(format);
    return c;
}

// Without a fill the default is an invalid QColor, not white. The border width is set even when
// the border is switched off, so a later setBorder(true) gives the same line as elsewhere.
ReportShape *box(QObject *parent, const QString &name, double left, double top, double width, double height,
                 const QColor &fill = QColor(), bool border = true)
{
    auto *s = new ReportShape(name, parent);
    s->setGeometry(left, top, width, height);
    s->setFillColor(fill);
    s->setBorder(border);
    s->setBorderWidth(0.5);
    return s;
}

// A vertical rule of a line, drawn at the left edge of its box (or the right edge), as high as its band.
ReportLine *rule(QObject *parent, const QString &name, double left, double height,
                 ReportLine::Position position = ReportLine::Position::Left)
{
    auto *l = new ReportLine(name, parent);
    l->setGeometry(left, 0, RuleBox, height);
    l->setPosition(position);
    l->setLineWidth(0.5);
    // A wrapped memo can make the band higher than it was designed; without the stretch the column
    // rules would stop short and leave gaps between the lines of the list.
    l->setStretchWithParent(true);
    return l;
}

// The bands already belong to the report or the group; this only names and sizes them. Fixed suits
// bands whose contents cannot grow. The page header, the detail line and the summary hold memos or
// a subreport and ask for FollowContent instead.
ReportBand *named(ReportBand *band, const QString &name, double height,
                  ReportBand::HeightMode mode = ReportBand::HeightMode::Fixed)
{
    band->setObjectName(name);
    band->setHeight(height);
    band->setHeightMode(mode);
    return band;
}

// Lays out logo, title and the framed filter block. The frame starts at 18.26 and is 32.81 high,
// which ends at the band's designed height of about 51.06. The band follows its content, so both
// grow when the list of production orders takes more than one line.
void buildPageHeader(Report &report, R13Variant variant)
{
    ReportBand *band =
        named(report.pageHeaderBand(), QStringLiteral("ppHeaderBand1"), 51.06, ReportBand::HeightMode::FollowContent);
    auto *logo = new ReportImage(QStringLiteral("ppImage1"), band);
    logo->setGeometry(0, 1.06, 48.95, 16.40);
    label(band, QStringLiteral("ppLabel1"), QStringLiteral("Mapeamento de Quartos Desossados"), 88.64, 11.64, 106.89,
          {14, true, false, Qt::AlignRight});
    // The frame of the filter captions grows with the list of production orders.
    box(band, QStringLiteral("ppShape30"), 0, 18.26, PageWidth, 32.81)->setStretchWithParent(true);

    // The filter captions, right-aligned in front of their values.
    struct Caption
    {
        const char *name;
        const char *text;
        double top;
        double v6Left;
        double v6Width;
    };
    const Caption captions[] = {
        {"ppLabel5", "Linha Produção:", 19.58, 2.646, 24.871},   {"ppLabel50", "Familia:", 23.81, 7.144, 20.373},
        {"ppLabel51", "Habilitação:", 28.05, 11.430, 16.087},    {"ppLabel53", "Data do Abate:", 32.28, 5.821, 21.696},
        {"ppLabel12", "Entrada Desossa:", 36.25, 4.234, 23.283}, {"ppLabel17", "Ordem Produção:", 40.48, 1.852, 25.665},
    };
    for (const Caption &c : captions) {
        ReportLabel *l =
            label(band, QString::fromLatin1(c.name), QString::fromUtf8(c.text), 0.25, c.top, 27.94, Bold8Right);
        // Variant 6 keeps its own left edge and width for each caption, but they all end at the
        // same place: 2.646 + 24.871 and 11.430 + 16.087 both give 27.517. Variant 7 ends them at
        // 0.25 + 27.94 = 28.19. Both stay clear of the values at 29.10, so a change to one number
        // of a pair needs the opposite change to the other.
        if (variant == R13Variant::V6) {
            l->setLeft(c.v6Left);
            l->setWidth(c.v6Width);
            l->setAutoSize(l->name() != QLatin1String("ppLabel5"));
        }
    }
    field(band, QStringLiteral("ppDBText6"), QStringLiteral("LINHA_PRODUCAO"), 29.10, 19.58, 106.36, Plain8);
    // The labels created with an empty text have no field behind them. Their values come from the
    // filter and not from the rows, so they must be set by element name before the header is
    // printed.
    label(band, QStringLiteral("ppLbFamilia"), QString(), 29.10, 23.81, 106.36, Plain8);
    label(band, QStringLiteral("ppLbProcedencia"), QString(), 29.10, 28.05, 106.36, Plain8);
    label(band, QStringLiteral("ppLblDataAbate"), QString(), 29.10, 32.28, 23.28, Plain8);
    label(band, QStringLiteral("ppLabel18"), QStringLiteral("à"), 54.77, 32.28, 2.12,
          {8, false, false, Qt::AlignRight});
    label(band, QStringLiteral("ppLblDataAbateFinal"), QString(), 60.59, 32.28, 39.42, Plain8);
    label(band, QStringLiteral("ppLblEntradaDesossaInicio"), QString(), 29.10, 36.25, 70.91, Plain8);
    // The production orders wrap within their box (setOrderList keeps them to a few lines); what
    // stands below them moves down with their lines.
    auto *orders = styled(new ReportMemo(QStringLiteral("ppLblOrdemProducao"), band), Plain8, 29.10, 40.48, 165.89);

    // The inspection text grows to the left from its right edge.
    constexpr double SifRight = 184.41;
    constexpr double SifWidth = 150;
    auto *sif = field(band, QStringLiteral("ppDBText21"), QStringLiteral("SIF"), SifRight - SifWidth, 45.77, SifWidth,
                      {8, false, true, Qt::AlignRight});
    sif->setAutoSize(true);
    // The orders memo is one line high by design and ends at 40.48 + 3.39 = 43.87. The three
    // elements tied to it start below that, at 44.45 or lower, and keep their distance when it
    // wraps; untied, further lines of orders would print over them.
    sif->setShiftRelativeTo(orders);
    box(band, QStringLiteral("ppShape31"), 186.53, 44.45, 10.58, 6.35, QColor(238, 238, 238), false)
        ->setShiftRelativeTo(orders);
    label(band, QStringLiteral("ppLabel25"), QStringLiteral("R13"), 188.12, 45.24, 7.11,
          {11, true, false, Qt::AlignRight})
        ->setShiftRelativeTo(orders);
}

// The order header: the order bar, then the column titles of the full layout. Printed again at
// the top of each page the order continues to, marked "(continuação)" at the end of the order's
// description, which then shrinks when it would run into the mark.
void buildOrderHeader(ReportGroup *order)
{
    ReportBand *band = order->headerBand();
    constexpr double DescriptionLeft = 7.41;
    constexpr double DescriptionWidth = 104.51;
    constexpr double ContinuedWidth = 20;
    constexpr double BarHeight = 7.39;
    box(band, QStringLiteral("ppShape1"), 0, 0, PageWidth, BarHeight, QColor(239, 239, 239), false);
    auto *left = new ReportLine(QStringLiteral("ppLine1"), band);
    left->setGeometry(0, 0, RuleBox, BarHeight);
    left->setPosition(ReportLine::Position::Left);
    auto *right = new ReportLine(QStringLiteral("ppLine2"), band);
    right->setGeometry(RightRule, 0, RuleBox, BarHeight);
    right->setPosition(ReportLine::Position::Left);
    label(band, QStringLiteral("ppLabel2"), QStringLiteral("OP:"), 1.59, 1.85, 5.5, Bold8);
    ReportDataText *description = field(band, QStringLiteral("ppDBText1"), QStringLiteral("OP_DESCRICAO"),
                                        DescriptionLeft, 1.85, DescriptionWidth, Bold8);
    ReportLabel *continued =
        label(band, QStringLiteral("ppLblContinuacao"), QStringLiteral("(continuação)"),
              DescriptionLeft + DescriptionWidth - ContinuedWidth, 1.85, ContinuedWidth, Bold8Right);
    continued->setVisible(false);
    order->setReprintsHeader(true);
    // Runs before each printing of the header and sets all three properties both ways, because the
    // same elements serve the first header of an order and its repetitions: a value left from a
    // repetition would otherwise carry over to the next order. The band is the context object and
    // the parent of both texts, so the connection ends together with them.
    QObject::connect(band, &ReportBand::beforePrint, band, [order, description, continued] {
        const bool again = order->isHeaderReprinted();
        continued->setVisible(again);
        // The mark takes the last 20 mm of the description's room, from 91.92 to 111.92. On a
        // repeated header the description is cut to 104.51 - 20 - 1 = 83.51 and ends at 90.92,
        // which leaves 1 mm between them.
        description->setWidth(again ? DescriptionWidth - ContinuedWidth - 1 : DescriptionWidth);
        description->setShrinkToFit(again);
    });
    label(band, QStringLiteral("ppLabel3"), QStringLiteral("Data:"), 113.29, 1.85, 8, Bold8);
    field(band, QStringLiteral("ppDBText2"), QStringLiteral("DATA_ENTRADA"), 121.50, 1.85, 14.82, Bold8,
          QStringLiteral("dd/mm/yyyy"));
    label(band, QStringLiteral("ppLabel4"), QStringLiteral("Linha:"), 137.63, 1.85, 9, Bold8);
    field(band, QStringLiteral("ppDBText3"), QStringLiteral("LINHA_PRODUCAO_OP"), 147.16, 1.85, 48.42, Bold8);

    constexpr double BoxTop = 7.14;
    constexpr double BoxHeight = 9.53;
    constexpr double TitleTop = 10.05;
    struct Title
    {
        const char *box;
        double boxLeft, boxWidth;
        const char *label;
        const char *text;
        double left, width;
        Qt::Alignment alignment;
    };
    // Each box starts about 0.27 before its left neighbour ends, so that the two borders fall on
    // one line: the first ends at 14.02 and the second starts at 13.76. Moving a column therefore
    // means changing the neighbour's width as well, and the matching field and rule in
    // buildDetail(). The boxes end at 7.14 + 9.53 = 16.67, the height build() gives this band.
    const Title titles[] = {
        {"ppRetCamara", 0, 14.02, "ppLblCamara", "Câmara", 0.53, 12.70, Qt::AlignRight},
        {"ppRetLote", 13.76, 9.53, "ppLblLote", "Lote", 14.02, 8.47, Qt::AlignRight},
        {"ppRetSeq", 23.02, 9.26, "ppLblSeq", "Seq.", 23.55, 8.47, Qt::AlignRight},
        {"ppRetBanda", 32.01, 11.11, "ppLblBanda", "Banda", 32.54, 10.05, Qt::AlignLeft},
        {"ppRetSisbov", 42.86, 33.60, "ppLblSisbov", "SISBOV", 43.39, 32.28, Qt::AlignHCenter},
        {"pprecPeso", 76.20, 21.96, "pplblPeso", "Peso (kg)", 78.32, 17.46, Qt::AlignRight},
        {"ppreclblSif", 97.90, 8.73, "pplblSif", "SIF", 98.95, 5.55, Qt::AlignRight},
        {"pprecHorario", 106.36, 21.43, "pplblHorario", "Horário da", 108.48, 17.20, Qt::AlignHCenter},
        {"ppreclblHabilitacao", 127.53, 18.79, "pplblHabilitacao", "Habilitação", 128.32, 17.20, Qt::AlignRight},
        {"ppreclblConformePara", 146.05, 51.33, "pplblConformePara", "Conforme Para", 146.05, 51.33, Qt::AlignHCenter},
    };
    for (const Title &t : titles) {
        box(band, QString::fromLatin1(t.box), t.boxLeft, BoxTop, t.boxWidth, BoxHeight);
        // The titles hold accented letters and need fromUtf8; the element names are plain ASCII,
        // for which fromLatin1 is enough.
        label(band, QString::fromLatin1(t.label), QString::fromUtf8(t.text), t.left, TitleTop, t.width,
              {9, true, false, t.alignment});
    }
    // The time title takes two lines.
    band->findChild<ReportLabel *>(QStringLiteral("pplblHorario"))->setTop(7.94);
    // Second line of the time title. The first was moved up to 7.94 and is 3.81 high, so it ends
    // at 11.75, just above this one. It was looked up by name, so a rename in the table must be
    // repeated in that lookup.
    label(band, QStringLiteral("pplblDesossa"), QStringLiteral("Desossa"), 108.48, 12.17, 17.20, Bold9Centre);
}

// One line per row of the list: nine single-line fields with a rule before each, then the
// conformity memo, the only element whose height depends on its text. The band and the rules
// follow that height. The fields repeat the column positions of the titles in buildOrderHeader(),
// and the two tables have to change together.
void buildDetail(Report &report, R13Variant variant)
{
    constexpr double Height = 3.17;
    ReportBand *band =
        named(report.detailBand(), QStringLiteral("ppDetailBand1"), Height, ReportBand::HeightMode::FollowContent);
    struct Column
    {
        const char *field;
        const char *fieldName;
        double left, width;
        Qt::Alignment alignment;
        const char *rule;
        double ruleLeft;
    };
    const Column columns[] = {
        {"ppTxtCamara", "CAMARA", 0.53, 12.70, Qt::AlignRight, "ppLnCamara", 0},
        {"ppTxtLote", "LOTE", 14.55, 7.94, Qt::AlignRight, "ppLnLote", 13.76},
        {"ppTxtSeq", "SEQUENCIA_ABATE", 24.08, 7.14, Qt::AlignRight, "ppLnSeq", 23.02},
        {"ppTxtBanda", "BANDA", 32.54, 10.05, Qt::AlignHCenter, "ppLnBanda", 32.01},
        {"ppTxtSisbov", "NUMERO_DIA", 43.92, 30.43, Qt::AlignHCenter, "ppLnSisbov", 42.86},
        {"ppedtPeso", "PESO", 78.32, 17.46, Qt::AlignRight, "pplnaSisbovPeso", 76.20},
        {"ppedtSif", "CODIGO_SIF", 99.22, 6.08, Qt::AlignHCenter, "pplnaPesoSif", 98.16},
        {"ppedtHorario", "HORARIO_DESOSSA", 108.48, 17.20, Qt::AlignHCenter, "pplnaSifHorario", 106.63},
        {"ppedtHabilitacao", "DESTINO", 128.32, 17.20, Qt::AlignHCenter, "pplnaHorarioHabilitacao", 127.79},
    };
    for (const Column &c : columns) {
        field(band, QString::fromLatin1(c.field), QString::fromLatin1(c.fieldName), c.left, 0, c.width,
              {8, false, false, c.alignment});
        const QString ruleName = QString::fromLatin1(c.rule);
        // Two rules are drawn at the right edge of their boxes.
        const bool atRight =
            ruleName == QLatin1String("pplnaSisbovPeso") || ruleName == QLatin1String("pplnaHorarioHabilitacao");
        rule(band, ruleName, c.ruleLeft, Height, atRight ? ReportLine::Position::Right : ReportLine::Position::Left);
    }
    // The weight is the only column that needs a display format, so it is set after the loop
    // instead of taking a member in every row of the table.
    band->findChild<ReportDataText *>(QStringLiteral("ppedtPeso"))->setDisplayFormat(WeightFormat);
    auto *conformity = styled(new ReportMemo(QStringLiteral("ppedtConformePara"), band),
                              {8, false, false, Qt::AlignHCenter}, 147.37, 0, 48.42);
    conformity->setFieldName(QStringLiteral("STATUS"));
    // Empty lines inside the text are dropped, so they do not make the row higher than its words
    // need.
    conformity->setKeepEmptyLines(false);
    // Variant 6 moves a conformity text that does not fit in the rest of the page to the next one;
    // variant 7 splits it where the page ends.
    conformity->setPrintWhole(variant == R13Variant::V6);
    rule(band, QStringLiteral("pplnaHabilitacaoConformePara"), 146.31, Height);
    rule(band, QStringLiteral("ppLine11"), RightRule, Height);
}

// A totals line: caption, count of rows, "Peças", sum of the weights, "kg".
struct Totals
{
    // buildTotals() gets this filled by position from long literals, so the order of the members
    // matters: swapping two numbers or two names still compiles and only shows in print.
    const char *shape;
    double height;
    double shapeTop;
    const char *caption;
    const char *captionText;
    double captionLeft, captionWidth;
    const char *count;
    double countLeft, countWidth;
    const char *pieces;
    double piecesLeft;
    const char *sum;
    const char *kg;
    double kgLeft;
};

// Prints the same line for an order, a date or the whole report; only geometry, names and the
// reset group differ. The caption texts go through fromLatin1 and must stay plain ASCII, since an
// accented letter stored as UTF-8 would come out as two characters.
void buildTotals(ReportBand *band, const Totals &t, const ReportGroup *reset)
{
    box(band, QString::fromLatin1(t.shape), 0, t.shapeTop, PageWidth, t.height);
    const double top = t.shapeTop + 0.53;
    label(band, QString::fromLatin1(t.caption), QString::fromLatin1(t.captionText), t.captionLeft, top, t.captionWidth,
          Bold9Right);
    figure(calc(band, QString::fromLatin1(t.count), ReportCalc::Type::Count, QStringLiteral("SEQUENCIA_ABATE"), reset,
                t.countLeft, top, t.countWidth, Bold9Right));
    label(band, QString::fromLatin1(t.pieces), QStringLiteral("Peças"), t.piecesLeft, top, 12, Bold9);
    // The sum ends at 74.88 + 20.90 = 95.78, exactly where the weights of the detail line end
    // (78.32 + 17.46), so that the decimals stand under each other as long as the figure has not
    // been shrunk.
    figure(calc(band, QString::fromLatin1(t.sum), ReportCalc::Type::Sum, QStringLiteral("PESO"), reset, 74.88, top,
                20.90, Bold9Right, WeightFormat));
    label(band, QString::fromLatin1(t.kg), QStringLiteral("kg"), t.kgLeft, top, 5, Bold9);
}

// The legend box: per habilitation the pieces and kilograms of each quarter type and in total.
void buildLegend(ReportSubReport *legend)
{
    ReportBand *title = named(legend->titleBand(), QStringLiteral("ppTitleBand1"), 16.67);
    box(title, QStringLiteral("ppShapeLegenda"), 0, 0, PageWidth, 5.29, LegendSilver);
    label(title, QStringLiteral("ppLabelLegenda"), QStringLiteral("Legenda"), 2.12, 0.79, 40, Bold10);
    box(title, QStringLiteral("ppShapeHabilitacao"), 0.27, 5.29, 83.96, 5.29, LegendSilver, false);
    label(title, QStringLiteral("ppLabelHabilitacao"), QStringLiteral("Habilitação"), 1.59, 6.61, 80.96, Plain8);

    ReportBand *detail = named(legend->detailBand(), QStringLiteral("ppDetailBand2"), 4.76);
    box(detail, QStringLiteral("ppShapeDestino"), 0, 0, 83.08, 4.76);
    field(detail, QStringLiteral("ppDBTextDestino"), QStringLiteral("DESCRICAO_DESTINO"), 1.06, 0.53, 80.70, Plain8);

    ReportBand *summary = named(legend->summaryBand(), QStringLiteral("ppSummaryBand2"), 6.35);
    box(summary, QStringLiteral("ppShapeSomaLegenda"), 0, 0, PageWidth, 6.35);

    // One group of columns per quarter type and one for the total; pieces then weights.
    struct Group
    {
        const char *suffix;
        const char *caption;
        double left;
        const char *pieces;
        const char *weight;
        double piecesLeft;
        double weightLeft;
        double weightWidth;
    };
    // Each group starts where the one before it ends: 83.08 + 28.57 = 111.65, then about 140.23
    // and 168.81, and the last closes at the right side of the page. Within a group the first
    // 12.44 mm hold the pieces and the other 16.13 mm the weight. The captions are read with
    // fromLatin1 and have to be ASCII.
    const Group groups[] = {
        {"Traseiro", "Traseiro", 83.08, "QUANTIDADE_TRASEIRO", "PESO_TRASEIRO", 83.87, 96.57, 14.02},
        {"Dianteiro", "Dianteiro", 111.65, "QUANTIDADE_DIANTEIRO", "PESO_DIANTEIRO", 112.45, 125.68, 14.02},
        {"PA", "Ponta de Agulha", 140.23, "QUANTIDADE_PA", "PESO_PA", 141.02, 153.99, 14.02},
        {"Total", "Total Geral", 168.81, "QUANTIDADE_CLASSIFICACAO", "PESO_CLASSIFICACAO", 169.60, 181.24, 15.08},
    };
    constexpr double GroupWidth = 28.57;
    constexpr double PiecesBox = 12.44;
    constexpr double PiecesWidth = 10.85;
    const Text value7{7, false, false, Qt::AlignRight};
    for (const Group &g : groups) {
        const QString s = QString::fromLatin1(g.suffix);
        // Separates the total from the quarter types. A quarter type without pieces leaves its
        // cells blank, so that the filled ones stand out, while the total prints its zero. The
        // same test is applied to the detail cells and to the sums below them.
        const bool total = s == QLatin1String("Total");
        const double weightBox = g.left + PiecesBox;
        box(title, "ppShapeGrupo" + s, g.left, 5.29, GroupWidth, 5.29, LegendSilver);
        label(title, "ppLabelGrupo" + s, QString::fromLatin1(g.caption), g.left, 5.82, GroupWidth, Bold9Centre);
        box(title, "ppShapePecas" + s, g.left, 10.58, PiecesBox, 6.35, LegendSilver);
        label(title, "ppLabelPecas" + s, QStringLiteral("Peças"), g.piecesLeft, 12.17, PiecesWidth,
              {8, false, false, Qt::AlignRight});
        box(title, "ppShapePesos" + s, weightBox, 10.58, GroupWidth - PiecesBox, 6.35, LegendSilver);
        label(title, "ppLabelPesos" + s, QStringLiteral("Pesos (kg)"), weightBox, 12.17, GroupWidth - PiecesBox,
              {8, false, false, Qt::AlignHCenter});

        box(detail, "ppShapeQtd" + s, g.left, 0, PiecesBox, 4.76);
        figure(field(detail, "ppDBQtd" + s, QString::fromLatin1(g.pieces), g.piecesLeft, 0.79, PiecesWidth, value7))
            ->setBlankWhenZero(!total);
        box(detail, "ppShapePeso" + s, weightBox, 0, GroupWidth - PiecesBox, 4.76);
        figure(field(detail, "ppDBPeso" + s, QString::fromLatin1(g.weight), g.weightLeft, 0.79, g.weightWidth, value7,
                     WeightFormat))
            ->setBlankWhenZero(!total);

        box(summary, "ppShapeSomaQtd" + s, g.left, 0, PiecesBox, 6.35);
        // These sums are children of the subreport's summary band and add up fields of the legend
        // query, not of the list. There is no group to restart them, so each covers all rows of
        // the legend.
        figure(calc(summary, "ppCalcQtd" + s, ReportCalc::Type::Sum, QString::fromLatin1(g.pieces), nullptr,
                    g.piecesLeft, 1.59, PiecesWidth, value7, QStringLiteral("0")))
            ->setBlankWhenZero(!total);
        box(summary, "ppShapeSomaPeso" + s, weightBox, 0, GroupWidth - PiecesBox, 6.35);
        figure(calc(summary, "ppCalcPeso" + s, ReportCalc::Type::Sum, QString::fromLatin1(g.weight), nullptr,
                    g.weightLeft, 1.59, g.weightWidth, value7, WeightFormat))
            ->setBlankWhenZero(!total);
    }
}

void buildSummary(Report &report, R13Variant variant, ReportDataSource *legenda)
{
    ReportBand *band = named(report.summaryBand(), QStringLiteral("ppSummaryBand1"),
                             variant == R13Variant::V7 ? 46.83 : 16.93, ReportBand::HeightMode::FollowContent);
    // "Total Geral" stays under the last rows; a legend box that does not fit there goes on alone.
    band->setSplitsBeforeWholeParts(true);
    buildTotals(band,
                {"ppShapeTotalGeral", 5.82, 2.65, "ppLabelTotalGeral", "Total Geral", 6.88, 16.67, "ppDBCalc3", 23.28,
                 17.20, "ppLabelPecasGeral", 42.33, "ppedtSomaPesoGeral", "ppLabelKgGeral", 96.57},
                nullptr);

    auto *legend = new ReportSubReport(QStringLiteral("ppSubReport1"), band);
    // The designed height is one title, one detail line and one summary: 16.67 + 4.76 + 6.35 =
    // 27.78. Each further habilitation adds a line, which is why what follows is tied to this
    // element instead of standing at a fixed place.
    legend->setGeometry(0, 11.91, PageWidth, 16.67 + 4.76 + 6.35);
    legend->setDataSource(legenda);
    buildLegend(legend);
    // In variant 6 neither the region nor its memo exists. Code that looks up ppMemoObservacao by
    // name has to take the variant into account.
    if (variant == R13Variant::V6)
        return;

    // The observation block follows the legend box and grows with its text.
    auto *region = new ReportRegion(QStringLiteral("ppRegionObservacao"), band);
    // By design the region starts at 11.91 + 27.78 + 0.79 = 40.48. The shift relative to the
    // legend moves it down by what the legend has grown, so the gap of 0.79 remains. Its title and
    // memo are children of the region and are placed relative to it, not to the band.
    region->setGeometry(0, legend->top() + legend->height() + 0.79, PageWidth, 10.05);
    region->setBorder(true);
    region->setBorderWidth(0.5);
    region->setShiftRelativeTo(legend);
    box(region, QStringLiteral("ppShapeObservacao"), 0, 0, PageWidth, 5.29, LegendSilver);
    label(region, QStringLiteral("ppLabelObservacao"), QStringLiteral("Observação"), 2.12, 0.53, 40, Bold10);
    auto *memo = styled(new ReportMemo(QStringLiteral("ppMemoObservacao"), region), Plain8, 1.87, 5.82, 193.46);
    // Unlike the conformity text, empty lines are kept here: they separate the paragraphs of a
    // free text.
    memo->setKeepEmptyLines(true);
}

// The caption is read from the configuration while the form is built, so a later change shows only
// in a newly built report. The emission caption and time are placed here in both variants; whether
// they print is settled per run in R13Report::prepare().
void buildPageFooter(Report &report)
{
    ReportBand *band = named(report.pageFooterBand(), QStringLiteral("ppFooterBand1"), 4.23);
    auto *top = new ReportLine(QStringLiteral("ppLine12"), band);
    top->setGeometry(0, 0, PageWidth, 0.27);
    top->setPosition(ReportLine::Position::Top);
    top->setLineWidth(0.75);
    label(band, QStringLiteral("ppLabelRodape"), R13ReportLayout::footerCaption(), 0, 0.79, 54, Plain8);
    label(band, QStringLiteral("ppLabelUsuario"), QStringLiteral("Usuário:"), 54.50, 0.79, 10.54,
          {8, false, false, Qt::AlignRight});
    field(band, QStringLiteral("ppDBTextUsuario"), QStringLiteral("USUARIO"), 65.88, 0.79, 46.04, Plain8);
    label(band, QStringLiteral("ppLabelEmissao"), QStringLiteral("Emissão:"), 136.26, 0.79, 11.77,
          {8, false, false, Qt::AlignRight});
    auto *printed =
        styled(new ReportSystemVariable(QStringLiteral("ppSystemVariableEmissao"), band), Plain8, 148.70, 0.79, 24.34);
    printed->setType(ReportSystemVariable::Type::PrintDateTime);
    // Display formats of the report elements write the month as mm and the minutes as nn. The
    // bookmarks in addOutline() use QDate::toString, where the month is MM and mm would mean
    // minutes, so the two kinds of pattern cannot be exchanged.
    printed->setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    auto *page = styled(new ReportSystemVariable(QStringLiteral("ppSystemVariablePagina"), band),
                        {8, false, false, Qt::AlignRight}, 176.48, 0.79, 11.11);
    page->setType(ReportSystemVariable::Type::PageNumberOfCount);
    // Page number and page count, for example 3/12.
    page->setDisplayFormat(QStringLiteral("%1/%2"));
}

// The PDF's bookmarks: the deboning dates and, under each, its production orders.
void addOutline(ReportGroup *date, ReportGroup *order)
{
    date->setOutline(0, [](const ReportDataSource &data, int row) {
        const QVariant value = data.value(row, data.fieldIndex(QStringLiteral("DATA_ENTRADA")));
        const QDate day = value.toDateTime().date();
        // A value that is not a date keeps its own text as the bookmark instead of an empty line;
        // a null value still gives an empty one.
        return day.isValid() ? day.toString(QStringLiteral("dd/MM/yyyy")) : value.toString();
    });
    order->setOutline(1, [](const ReportDataSource &data, int row) {
        // Both values go into one arg() call, which replaces the two markers in a single pass.
        // With chained calls, a %2 inside the first value would be taken for a marker.
        return QStringLiteral("OP %1 - %2")
            .arg(data.value(row, data.fieldIndex(QStringLiteral("OP"))).toString(),
                 data.value(row, data.fieldIndex(QStringLiteral("OP_DESCRICAO"))).toString());
    });
}

} // namespace

namespace R13ReportLayout {

// Takes the names from the column table of the query itself, so the fields differ by variant and
// follow each change made there without a second list.
QStringList listaFields(R13Variant variant)
{
    QStringList fields;
    for (const R13Sql::RelatorioColumn &column : R13Sql::relatorioColumns(variant))
        fields << column.name;
    return fields;
}

QStringList legendaFields()
{
    // buildLegend() binds its cells to these names, so a new figure in the legend has to be added
    // in both places. CLASSIFICACAO_RASTREABILIDADE is a field of the rows that no legend cell
    // prints.
    return {"QUANTIDADE_TRASEIRO", "QUANTIDADE_DIANTEIRO",     "QUANTIDADE_PA",
            "PESO_TRASEIRO",       "PESO_DIANTEIRO",           "PESO_PA",
            "PESO_CLASSIFICACAO",  "QUANTIDADE_CLASSIFICACAO", "CLASSIFICACAO_RASTREABILIDADE",
            "DESCRICAO_DESTINO"};
}

// Needs the form from build(), because the memo is found by name and its font and width decide
// what fits. The list must be joined with a comma and a space: with another separator it counts as
// a single order, and a text that is too long would shrink to "... e mais 1 ordem".
void setOrderList(Report &report, const QString &listaOPFiltro)
{
    auto *memo = report.element<ReportMemo>(QStringLiteral("ppLblOrdemProducao"));
    const auto fits = [&](const QString &text) {
        return wrapText(memo->font(), text, memo->width(), false).size() <= OrderListLines;
    };
    if (fits(listaOPFiltro)) {
        memo->setText(listaOPFiltro);
        return;
    }
    // The most leading orders that fit together with the count of the others.
    const QStringList orders = listaOPFiltro.split(QStringLiteral(", "));
    // Text for the first orders and the count of the rest, with the singular for exactly one. With
    // no order shown, only the count remains, without a leading space.
    const auto shortened = [&](qsizetype shown) {
        const qsizetype rest = orders.size() - shown;
        const QString others =
            rest == 1 ? QStringLiteral("... e mais 1 ordem") : QStringLiteral("... e mais %1 ordens").arg(rest);
        return shown == 0 ? others : orders.mid(0, shown).join(QStringLiteral(", ")) + u' ' + others;
    };
    qsizetype low = 0; // fits
    qsizetype high = orders.size(); // does not fit
    // Halves the range between a count that fits and one that does not until they are neighbours.
    // With ten orders of which six fit, it tries 5 (fits), 7 (does not) and 6 (fits), and ends
    // with low = 6 and "... e mais 4 ordens". The count alone, at low = 0, is taken to fit without
    // a test, so a single order too long for the box leaves just the count.
    while (high - low > 1) {
        const qsizetype middle = (low + high) / 2;
        (fits(shortened(middle)) ? low : high) = middle;
    }
    memo->setText(shortened(low));
}

QString footerCaption()
{
    // A caption made only of spaces counts as not configured and gives the default as well.
    const QString configured = LibraryConfig::footerCaption().trimmed();
    return configured.isEmpty() ? QStringLiteral("Relatório R13") : configured;
}

// Expects a report without content, since it adds groups and elements and removes none. The list
// feeds the report itself and the legend only the subreport in the summary. The variants differ
// here in the filter captions, in how a long conformity text crosses a page and in the observation
// block.
void build(Report &report, R13Variant variant, ReportDataSource *lista, ReportDataSource *legenda)
{
    report.setObjectName(QStringLiteral("ppRelatorio"));
    report.setDataSource(lista);
    buildPageHeader(report, variant);

    // The groups are added from the outermost to the innermost: date, order description, order,
    // inspection code. The bookmark levels and the totals rest on this nesting, and the rows have
    // to arrive sorted the same way, otherwise a date or an order would open more than once.
    ReportGroup *date = report.addGroup(QStringLiteral("ppGroup2"), QStringLiteral("DATA_ENTRADA"));
    ReportGroup *orderText = report.addGroup(QStringLiteral("ppGroup1"), QStringLiteral("OP_DESCRICAO"));
    ReportGroup *order = report.addGroup(QStringLiteral("ppGroup3"), QStringLiteral("OP"));
    ReportGroup *inspection = report.addGroup(QStringLiteral("ppGroup5"), QStringLiteral("CODIGO_SIF"));
    date->setKeepTogether(true);
    inspection->setKeepTogether(true);
    addOutline(date, order);
    // Bands of height 0 take no room in print; they are named and sized like the others so that
    // each can be found by name.
    named(date->headerBand(), QStringLiteral("ppGroupHeaderBand2"), 0);
    named(orderText->headerBand(), QStringLiteral("ppGroupHeaderBand1"), 0)->setVisible(false);
    named(orderText->footerBand(), QStringLiteral("ppGroupFooterBand1"), 0);
    named(inspection->headerBand(), QStringLiteral("ppGroupHeaderBand5"), 0);
    named(inspection->footerBand(), QStringLiteral("ppGroupFooterBand5"), 0);

    named(order->headerBand(), QStringLiteral("ppGroupHeaderBand3"), 16.67);
    buildOrderHeader(order);
    // The order's total sits in its own footer and restarts with its group, the date's total
    // likewise. Footer and reset group must be the same group, or the line would show the sum of
    // another range.
    buildTotals(named(order->footerBand(), QStringLiteral("ppGroupFooterBand3"), 4.76),
                {"ppShapeTotalOP", 4.76, 0, "ppLabelTotalOP", "Total OP", 10.58, 12.96, "ppDBCalc9", 24.34, 16.14,
                 "ppLabelPecasOP", 41.80, "ppedtSomaPesoOP", "ppLabelKgOP", 96.57},
                order);
    buildTotals(named(date->footerBand(), QStringLiteral("ppGroupFooterBand2"), 5.29),
                {"ppShapeTotalData", 5.29, 0, "ppLabelTotalData", "Total Data", 8.20, 15.35, "ppDBCalc6", 24.34, 16.14,
                 "ppLabelPecasData", 42.33, "ppedtSomaPesoData", "ppLabelKgData", 96.45},
                date);

    buildDetail(report, variant);
    buildPageFooter(report);
    buildSummary(report, variant, legenda);
}

} // namespace R13ReportLayout
