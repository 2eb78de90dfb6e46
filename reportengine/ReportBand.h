#pragma once

#include "reportengine/ReportElement.h"

#include <QObject>

namespace ReportEngine {

// A horizontal strip of elements printed as a unit: the page header, a group header or footer, the
// detail (once per row), the page footer, the summary, or the title, detail and summary of a
// sub-report. Its elements are its children of type ReportElement, drawn in creation order.
class ReportBand : public QObject
{
    Q_OBJECT
public:
    enum class Type { PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, Summary, Title };
    enum class HeightMode {
        Fixed, // the band keeps its height; memos show the lines that fit their box
        FollowContent // the band grows (or shrinks) with memos, regions and sub-reports
    };

    ReportBand(Type type, const QString &name, QObject *parent);

    Type type() const { return m_type; }

    double height() const { return m_height; } // millimetres; zero prints nothing
    void setHeight(double mm) { m_height = mm; }
    HeightMode heightMode() const { return m_heightMode; }
    void setHeightMode(HeightMode mode) { m_heightMode = mode; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    // What happens when the band holds parts printed whole (a sub-report, a memo printed whole)
    // and does not fit in the rest of a page. Off (the default): the whole band moves to the next
    // page. On: the band is split before the first such part that does not fit: what stands above
    // it stays on the page, and the part goes on whole with everything below it. A part taller
    // than a page is split where the page ends either way.
    bool splitsBeforeWholeParts() const { return m_splitsBeforeWholeParts; }
    void setSplitsBeforeWholeParts(bool on) { m_splitsBeforeWholeParts = on; }

    // Whether anything listens to beforePrint() (a production takes a new snapshot after it).
    bool hasBeforePrintHandler() const;

signals:
    // Emitted before each printing of the band (the page header before every page, the summary
    // once; not for the bands of a sub-report); the owner may change elements and open data here.
    // An exception thrown here stops the production.
    void beforePrint();

private:
    Type m_type;
    double m_height = 0;
    HeightMode m_heightMode = HeightMode::Fixed;
    bool m_visible = true;
    bool m_splitsBeforeWholeParts = false;
};

} // namespace ReportEngine
