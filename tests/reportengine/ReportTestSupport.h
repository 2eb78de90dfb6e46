#pragma once

#include "reportengine/Report.h"
#include "reportengine/ReportBand.h"
#include "reportengine/ReportDataSource.h"
#include "reportengine/ReportDocument.h"
#include "reportengine/ReportGraphicElements.h"
#include "reportengine/ReportGroup.h"
#include "reportengine/ReportTextElements.h"

#include <QVector>
#include <QString>

// Positions are kept to a thousandth of a millimetre.
#define QVERIFY_NEAR(actual, expected)                                                                                 \
    QVERIFY2(qAbs((actual) - (expected)) < 0.001,                                                                      \
             qPrintable(QStringLiteral("%1 != %2").arg(actual, 0, 'f', 4).arg(expected, 0, 'f', 4)))

// Small reports for the engine's tests. Paper A4 with 6.35 mm margins: 284.3 mm between the margins.
namespace ReportTestSupport {

// A primitive of a page as a device receives it: its kind, style and box in millimetres.
inline ReportEngine::PagePrimitive shape(ReportEngine::PagePrimitive::Kind kind, int style, double x, double y,
                                         double w, double h)
{
    ReportEngine::PagePrimitive p;
    p.kind = kind;
    p.style = style;
    p.x = x;
    p.y = y;
    p.w = w;
    p.h = h;
    return p;
}

inline ReportEngine::ReportLabel *addLabel(QObject *band, const QString &name, const QString &text, double left,
                                           double top, double width = 30, double height = 4)
{
    auto *label = new ReportEngine::ReportLabel(name, band);
    label->setGeometry(left, top, width, height);
    label->setText(text);
    return label;
}

inline ReportEngine::ReportDataText *addField(QObject *band, const QString &name, const QString &field, double left,
                                              double top, double width = 30, double height = 4)
{
    auto *text = new ReportEngine::ReportDataText(name, band);
    text->setGeometry(left, top, width, height);
    text->setFieldName(field);
    return text;
}

inline ReportEngine::ReportCalc *addCalc(QObject *band, const QString &name, ReportEngine::ReportCalc::Type type,
                                         const QString &field, const ReportEngine::ReportGroup *reset, double left,
                                         double top = 0)
{
    auto *calc = new ReportEngine::ReportCalc(name, band);
    calc->setGeometry(left, top, 30, 4);
    calc->setType(type);
    calc->setFieldName(field);
    calc->setResetGroup(reset);
    return calc;
}

// A text primitive of a page, by its printed text; null when absent.
inline const ReportEngine::PagePrimitive *findText(const QVector<ReportEngine::PagePrimitive> &page,
                                                   const QString &text)
{
    for (const ReportEngine::PagePrimitive &p : page) {
        if ((p.kind == ReportEngine::PagePrimitive::Kind::Text) && p.text == text)
            return &p;
    }
    return nullptr;
}

// Page (from 0) whose texts include `text`, or -1.
inline int pageOf(const ReportEngine::ReportDocument &doc, const QString &text)
{
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (doc.pageTexts(i).contains(text))
            return i;
    }
    return -1;
}

// Every page's texts joined, pages separated by "|".
inline QString allTexts(const ReportEngine::ReportDocument &doc)
{
    QStringList pages;
    for (int i = 0; i < doc.pageCount(); ++i)
        pages.append(doc.pageTexts(i).join(u' '));
    return pages.join(QStringLiteral(" | "));
}

// Every primitive of every page, for comparing two productions.
inline QString dump(const ReportEngine::ReportDocument &doc)
{
    QString out;
    for (int i = 0; i < doc.pageCount(); ++i) {
        for (const ReportEngine::PagePrimitive &p : doc.page(i)) {
            out += QStringLiteral("%1:%2 %3 %4 %5 %6 s%7 a%8 %9\n")
                       .arg(i)
                       .arg(int(p.kind))
                       .arg(p.x, 0, 'f', 3)
                       .arg(p.y, 0, 'f', 3)
                       .arg(p.w, 0, 'f', 3)
                       .arg(p.h, 0, 'f', 3)
                       .arg(p.style)
                       .arg(int(p.alignment))
                       .arg(doc.printedText(p, i));
        }
    }
    return out;
}

} // namespace ReportTestSupport
