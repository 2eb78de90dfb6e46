#pragma once

#include <QObject>

#include <functional>

namespace ReportEngine {

class ReportBand;
class ReportDataSource;

// A group of consecutive rows with the same value in the break field. A break of an outer group
// breaks every inner one. Kept together, a group that does not fit in the rest of a page starts on
// the next page when it fits there; a longer group is split across pages. A group whose header is
// reprinted prints it again at the top of each page it continues to (below the page header and the
// headers reprinted for the groups around it), so that every page of it carries its titles.
class ReportGroup : public QObject
{
    Q_OBJECT
public:
    ReportGroup(const QString &name, const QString &breakField, QObject *parent);

    QString breakField() const { return m_breakField; }
    void setBreakField(const QString &field) { m_breakField = field; }
    bool keepTogether() const { return m_keepTogether; }
    void setKeepTogether(bool on) { m_keepTogether = on; }

    bool reprintsHeader() const { return m_reprintsHeader; }
    void setReprintsHeader(bool on) { m_reprintsHeader = on; }
    // True while the header is printed again on a page the group continues to: in the header's
    // beforePrint() event, the owner may mark it as continued.
    bool isHeaderReprinted() const { return m_headerReprinted; }

    // Each printing of the group (not its reprints) is a bookmark of the PDF at `level`, titled from
    // the group's first row, pointing at the page where the group's first content prints.
    using OutlineTitle = std::function<QString(const ReportDataSource &data, int row)>;
    void setOutline(int level, OutlineTitle title)
    {
        m_outlineLevel = level;
        m_outlineTitle = std::move(title);
    }
    int outlineLevel() const { return m_outlineLevel; }
    const OutlineTitle &outlineTitle() const { return m_outlineTitle; }

    ReportBand *headerBand() const { return m_header; }
    ReportBand *footerBand() const { return m_footer; }

private:
    friend class ReportProducer;

    QString m_breakField;
    bool m_keepTogether = false;
    bool m_reprintsHeader = false;
    bool m_headerReprinted = false;
    int m_outlineLevel = 0;
    OutlineTitle m_outlineTitle;
    ReportBand *m_header;
    ReportBand *m_footer;
};

} // namespace ReportEngine
