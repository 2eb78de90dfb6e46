/*
 * Builds a report and its data without a database, so that the engine can be timed on its own.
 * makeSyntheticReport lays out the bands and elements and ties them to a data source, from which
 * the engine takes values by row and field number while it produces pages. Layout and data meet in
 * the field names: a name used by a group, text, memo or total has to appear in fieldNames(),
 * whose order in turn has to match the cases of value(). The source is passed as a plain pointer
 * and stays the caller's, so it must outlive the use of the report.
 */
#pragma once

#include "reportengine/Report.h"
#include "reportengine/ReportBand.h"
#include "reportengine/ReportDataSource.h"
#include "reportengine/ReportGraphicElements.h"
#include "reportengine/ReportGroup.h"
#include "reportengine/ReportTextElements.h"

#include <QDateTime>

#include <memory>

// Rows of the shape of a deboning list, computed from the row number (so that a quarter of a
// million rows take no memory): 500 rows per entry date, 30 per production order.
class SyntheticRows : public ReportEngine::ReportDataSource
{
public:
    // Not a multiple of RowsPerOrder, so a date can change in the middle of an order: order 16
    // covers rows 480 to 509, and row 500 starts the second date.
    static constexpr int RowsPerDate = 500;
    // At 240,000 rows this gives 8,000 orders over 480 dates.
    static constexpr int RowsPerOrder = 30;

    explicit SyntheticRows(int rows) : m_rows(rows) {}

    int rowCount() const override { return m_rows; }
    // The position of a name in this list is the field number that value() receives, so an
    // insertion here means renumbering the cases there.
    QStringList fieldNames() const override
    {
        return {QStringLiteral("DATA_ENTRADA"),    QStringLiteral("OP"),
                QStringLiteral("CAMARA"),          QStringLiteral("LOTE"),
                QStringLiteral("SEQUENCIA_ABATE"), QStringLiteral("BANDA"),
                QStringLiteral("NUMERO_DIA"),      QStringLiteral("PESO"),
                QStringLiteral("CODIGO_SIF"),      QStringLiteral("HORARIO_DESOSSA"),
                QStringLiteral("DESTINO"),         QStringLiteral("STATUS"),
                QStringLiteral("USUARIO"),         QStringLiteral("OP_DESCRICAO")};
    }
    // Depends on nothing but its arguments, so rows can be read in any order and more than once
    // with the same result. Row 1234, for example, belongs to order 1234 / 30 = 41: its OP is
    // 1041, its date 2024-01-03, its CAMARA 100 + 41 % 7 = 106 and its LOTE 4000 + 1234 / 200 =
    // 4006.
    QVariant value(int row, int field) const override
    {
        const int order = row / RowsPerOrder;
        switch (field) {
        case 0:
            return QDate(2024, 1, 1).addDays(row / RowsPerDate);
        case 1:
            return order + 1000;
        case 2:
            return 100 + order % 7;
        case 3:
            return 4000 + row / 200;
        case 4:
            return row % 900 + 1;
        case 5:
            return row % 2 ? QStringLiteral("B") : QStringLiteral("A");
        case 6:
            // Padded with zeros to six digits after the prefix, so the text keeps one length: row
            // 1234 gives 45658 and hence 105045658.
            return QStringLiteral("105%1").arg(row * 37 % 1000000, 6, 10, QChar(u'0'));
        case 7:
            // The multiplier scatters the weights between 40 and 99.999; row 1234 gives 52046 /
            // 1000 + 40 = 92.046. The product is an int and fits up to row 271,181. The large run
            // ends at row 239,999 with 1,900,552,081, so a much longer report would need a wider
            // type.
            return 40 + (row * 7919 % 60000) / 1000.0;
        case 8:
            return 1234 + order % 3;
        case 9:
            // The offset stays below 36,000 seconds, so times run from 06:00:00 to 15:59:59 and
            // never spill into the next day. UTC keeps local clock changes out of the values.
            return QDateTime(QDate(2024, 1, 1).addDays(row / RowsPerDate), QTime(6, 0).addSecs(row % 36000), Qt::UTC);
        case 10:
            return row % 5 ? QStringLiteral("UE") : QStringLiteral("CHILE");
        case 11:
            // Every fiftieth row, starting with row 0, carries a text too long for one line of the
            // 14 mm status memo, so some detail rows have to grow.
            return row % 50 ? QStringLiteral("UE") : QStringLiteral("UE, HILTON, CHINA, MERCADO INTERNO");
        case 12:
            return QStringLiteral("OPERADOR");
        case 13:
            return QStringLiteral("ORDEM %1 - DESOSSA TRASEIRO").arg(order + 1000);
        }
        // A field number outside the list gives an invalid QVariant.
        return {};
    }

private:
    int m_rows;
};

// A report of the deboning-list shape: page header with a framed filter box, a date group with
// totals (kept together) around an order group with a title bar, column titles and totals, a 3.17 mm
// detail line of 11 data texts, a conformity memo and 11 vertical rules, a page footer with
// "page N of M" and the print date, a summary with the grand totals. A handler fills the page
// header before every page.
inline std::unique_ptr<ReportEngine::Report> makeSyntheticReport(ReportEngine::ReportDataSource *data)
{
    auto report = std::make_unique<ReportEngine::Report>();
    report->setDataSource(data);
    report->setFormatSettings(FormatSettings::brazilian());
    // The part after the semicolon is the pattern for negative numbers. Shared by the weight
    // column and the totals.
    const QString weight = QStringLiteral("#,0.000;-#,0.000");

    // Creates one fixed text on a band and returns it. Here and below, elements are made with new
    // and handed their band as parent; nothing in this function deletes them.
    auto label = [](QObject *band, const QString &name, const QString &text, double x, double y, double w, double size,
                    bool bold, Qt::Alignment align = Qt::AlignLeft) {
        auto *l = new ReportEngine::ReportLabel(name, band);
        // The height follows the font size: 8 points give 3.6 mm, a little more than the 2.82 mm
        // that 8 points measure.
        l->setGeometry(x, y, w, size * 0.45);
        l->setText(text);
        l->setFontSize(size, bold);
        l->setAlignment(align);
        return l;
    };
    // Passing an invalid colour, QColor(), leaves the shape as a frame without a fill. Callers
    // that want the fill without the frame switch the border off on the returned shape.
    auto box = [](QObject *band, const QString &name, double x, double y, double w, double h, QColor fill) {
        auto *s = new ReportEngine::ReportShape(name, band);
        s->setGeometry(x, y, w, h);
        s->setFillColor(fill);
        return s;
    };

    ReportEngine::ReportBand *header = report->pageHeaderBand();
    header->setHeight(51.06);
    label(header, QStringLiteral("title"), QStringLiteral("Mapeamento de Quartos Desossados"), 88.64, 11.64, 106.89, 14,
          true, Qt::AlignRight);
    box(header, QStringLiteral("filterBox"), 0, 18.26, 197.3, 32.81, QColor());
    const char *captions[] = {
        "Linha Produção:", "Familia:", "Habilitação:", "Data do Abate:", "Entrada Desossa:", "Ordem Produção:"};
    // Six caption and value pairs, 4.2 mm apart: the last starts at 19.58 + 5 * 4.2 = 40.58 mm,
    // still inside the filter box, which ends at 51.07 mm. The names matter, as value1 is looked
    // up again further down.
    for (int i = 0; i < 6; ++i) {
        label(header, QStringLiteral("caption%1").arg(i), QString::fromUtf8(captions[i]), 0.25, 19.58 + i * 4.2, 27.94,
              8, true, Qt::AlignRight);
        label(header, QStringLiteral("value%1").arg(i), QStringLiteral("<Todas>"), 29.1, 19.58 + i * 4.2, 106, 8,
              false);
    }
    box(header, QStringLiteral("codeBox"), 186.53, 44.45, 10.58, 6.35, QColor(238, 238, 238))->setBorder(false);
    label(header, QStringLiteral("code"), QStringLiteral("R13"), 188.12, 45.24, 7.11, 11, true, Qt::AlignRight);

    // The date group is added before the order group because it is the outer of the two.
    ReportEngine::ReportGroup *date = report->addGroup(QStringLiteral("dateGroup"), QStringLiteral("DATA_ENTRADA"));
    date->setKeepTogether(true);
    ReportEngine::ReportGroup *order = report->addGroup(QStringLiteral("orderGroup"), QStringLiteral("OP"));

    ReportEngine::ReportBand *orderHeader = order->headerBand();
    // Holds the title bar and, below it, the column titles, whose boxes end at 7.14 + 9.53 = 16.67
    // mm, exactly the height of the band.
    orderHeader->setHeight(16.67);
    box(orderHeader, QStringLiteral("orderBar"), 0, 0, 197.12, 7.39, QColor(239, 239, 239))->setBorder(false);
    label(orderHeader, QStringLiteral("orderCaption"), QStringLiteral("OP:"), 1.59, 1.85, 6, 8, true);
    auto *orderText = new ReportEngine::ReportDataText(QStringLiteral("orderText"), orderHeader);
    orderText->setGeometry(7.41, 1.85, 104.51, 3.6);
    orderText->setFieldName(QStringLiteral("OP_DESCRICAO"));
    orderText->setFontSize(8, true);

    // One entry describes both the title in the order header and the data text in the detail band,
    // so the two share position, width and alignment.
    struct Column
    {
        const char *title;
        const char *field;
        double x;
        double w;
        Qt::Alignment align;
    };
    const Column columns[] = {{"Câmara", "CAMARA", 0.53, 12.7, Qt::AlignRight},
                              {"Lote", "LOTE", 14.55, 7.94, Qt::AlignRight},
                              {"Seq.", "SEQUENCIA_ABATE", 24.08, 7.14, Qt::AlignRight},
                              {"Banda", "BANDA", 32.54, 10.05, Qt::AlignHCenter},
                              {"SISBOV", "NUMERO_DIA", 43.92, 30.43, Qt::AlignHCenter},
                              {"Peso (kg)", "PESO", 78.32, 17.46, Qt::AlignRight},
                              {"SIF", "CODIGO_SIF", 99.22, 6.08, Qt::AlignHCenter},
                              {"Horário", "HORARIO_DESOSSA", 108.48, 17.2, Qt::AlignHCenter},
                              {"Habilitação", "DESTINO", 128.32, 17.2, Qt::AlignHCenter},
                              {"Usuário", "USUARIO", 147.37, 20, Qt::AlignLeft},
                              {"Data", "DATA_ENTRADA", 168, 14, Qt::AlignHCenter}};
    // Left edges of the vertical rules, in millimetres. They fall between the columns: CAMARA ends
    // at 0.53 + 12.7 = 13.23 and the next rule stands at 13.76. Moving a column means checking its
    // neighbours here.
    const double rules[] = {0, 13.76, 23.02, 32.01, 42.86, 76.2, 98.16, 106.63, 127.79, 146.31, 197.12};
    ReportEngine::ReportBand *detail = report->detailBand();
    detail->setHeight(3.17);
    // 3.17 mm is the height of a one-line row; in this mode the band adapts when the status memo
    // needs more lines.
    detail->setHeightMode(ReportEngine::ReportBand::HeightMode::FollowContent);
    int i = 0;
    for (const Column &c : columns) {
        auto *title = label(orderHeader, QStringLiteral("title%1").arg(i), QString::fromUtf8(c.title), c.x, 10.05, c.w,
                            9, true, c.align);
        Q_UNUSED(title);
        // Half a millimetre wider than the title on each side, so the frame does not touch the
        // text.
        box(orderHeader, QStringLiteral("titleBox%1").arg(i), c.x - 0.5, 7.14, c.w + 1, 9.53, QColor());
        auto *text = new ReportEngine::ReportDataText(QStringLiteral("text%1").arg(i), detail);
        text->setGeometry(c.x, 0, c.w, 3.17);
        text->setFieldName(QString::fromLatin1(c.field));
        text->setAlignment(c.align);
        // Wrapping the name in QByteArray compares the characters; == between two char pointers
        // would compare addresses.
        if (QByteArray(c.field) == "PESO")
            text->setDisplayFormat(weight);
        // In this format mm is the month, so the minutes are written nn.
        if (QByteArray(c.field) == "HORARIO_DESOSSA")
            text->setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
        ++i;
    }
    auto *memo = new ReportEngine::ReportMemo(QStringLiteral("status"), detail);
    memo->setGeometry(183, 0, 14, 3.17);
    memo->setFieldName(QStringLiteral("STATUS"));
    memo->setFontSize(6);
    memo->setKeepEmptyLines(false);
    // The bound has to equal the number of entries in rules.
    for (int r = 0; r < 11; ++r) {
        auto *rule = new ReportEngine::ReportLine(QStringLiteral("rule%1").arg(r), detail);
        rule->setGeometry(rules[r], 0, 0.27, 3.17);
        rule->setPosition(ReportEngine::ReportLine::Position::Left);
        rule->setLineWidth(0.5);
        // Without stretching, a rule would stop at 3.17 mm and leave a gap beside a row that has
        // grown.
        rule->setStretchWithParent(true);
    }

    // Fills a footer or summary band with a frame, a count and a sum of PESO. The prefix keeps the
    // element names of the three uses apart. The reset group tells the two calculations when to
    // start again; null, as passed for the summary, lets them run over the whole report.
    auto totals = [&](ReportEngine::ReportBand *band, const QString &prefix, const QString &caption,
                      const ReportEngine::ReportGroup *reset) {
        band->setHeight(5.29);
        box(band, prefix + QStringLiteral("Frame"), 0, 0, 197.12, 5.29, QColor());
        label(band, prefix + QStringLiteral("Caption"), caption, 8.2, 0.8, 15.35, 9, true, Qt::AlignRight);
        auto *count = new ReportEngine::ReportCalc(prefix + QStringLiteral("Count"), band);
        count->setGeometry(24.34, 0.8, 16.14, 4);
        count->setAlignment(Qt::AlignRight);
        count->setFontSize(9, true);
        count->setResetGroup(reset);
        label(band, prefix + QStringLiteral("Pieces"), QStringLiteral("Peças"), 42.33, 0.8, 12, 9, true);
        auto *sum = new ReportEngine::ReportCalc(prefix + QStringLiteral("Sum"), band);
        sum->setGeometry(74.88, 0.8, 20.9, 4);
        sum->setType(ReportEngine::ReportCalc::Type::Sum);
        sum->setFieldName(QStringLiteral("PESO"));
        sum->setDisplayFormat(weight);
        sum->setAlignment(Qt::AlignRight);
        sum->setFontSize(9, true);
        sum->setResetGroup(reset);
        label(band, prefix + QStringLiteral("Kg"), QStringLiteral("kg"), 96.57, 0.8, 6, 9, true);
    };
    totals(order->footerBand(), QStringLiteral("order"), QStringLiteral("Total OP"), order);
    totals(date->footerBand(), QStringLiteral("date"), QStringLiteral("Total Data"), date);
    totals(report->summaryBand(), QStringLiteral("report"), QStringLiteral("Total Geral"), nullptr);

    ReportEngine::ReportBand *footer = report->pageFooterBand();
    footer->setHeight(4.23);
    auto *rule = new ReportEngine::ReportLine(QStringLiteral("footerRule"), footer);
    // Zero height makes this a horizontal line.
    rule->setGeometry(0, 0, 197.3, 0);
    label(footer, QStringLiteral("vendor"), QStringLiteral("Sistema de gestão"), 0, 0.5, 50, 8, false);
    label(footer, QStringLiteral("userCaption"), QStringLiteral("Usuário:"), 54.5, 0.5, 10.54, 8, false,
          Qt::AlignRight);
    auto *user = new ReportEngine::ReportDataText(QStringLiteral("user"), footer);
    user->setGeometry(65.88, 0.5, 46.04, 3.6);
    user->setFieldName(QStringLiteral("USUARIO"));
    label(footer, QStringLiteral("printedCaption"), QStringLiteral("Emissão:"), 136.26, 0.5, 11.77, 8, false,
          Qt::AlignRight);
    auto *printed = new ReportEngine::ReportSystemVariable(QStringLiteral("printed"), footer);
    printed->setGeometry(148.7, 0.5, 24.34, 3.6);
    printed->setType(ReportEngine::ReportSystemVariable::Type::PrintDateTime);
    // Like the plant's reports, the page header is filled in before every page.
    auto *family = report->element<ReportEngine::ReportLabel>(QStringLiteral("value1"));
    // The handler sets the text the label already has, so the pages look the same but the cost of
    // a handler per page is measured. The header is the context object, so the connection ends
    // with it and the captured label pointer is not used afterwards.
    QObject::connect(header, &ReportEngine::ReportBand::beforePrint, header,
                     [family] { family->setText(QStringLiteral("<Todas>")); });
    auto *page = new ReportEngine::ReportSystemVariable(QStringLiteral("page"), footer);
    page->setGeometry(176.48, 0.5, 20, 3.6);
    // The total is known only when the last page has been laid out, so this text cannot be final
    // while earlier pages are being built.
    page->setType(ReportEngine::ReportSystemVariable::Type::PageNumberOfCount);
    page->setAlignment(Qt::AlignRight);
    return report;
}
