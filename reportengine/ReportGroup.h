#pragma once

#include <QObject>

namespace ReportEngine {

class ReportBand;

// A group of consecutive rows with the same value in the break field. A break of an outer group
// breaks every inner one. Kept together, a group that does not fit in the rest of a page starts on
// the next page when it fits there; a longer group is split across pages.
class ReportGroup : public QObject
{
    Q_OBJECT
public:
    ReportGroup(const QString &name, const QString &breakField, QObject *parent);

    QString breakField() const { return m_breakField; }
    void setBreakField(const QString &field) { m_breakField = field; }
    bool keepTogether() const { return m_keepTogether; }
    void setKeepTogether(bool on) { m_keepTogether = on; }

    ReportBand *headerBand() const { return m_header; }
    ReportBand *footerBand() const { return m_footer; }

private:
    QString m_breakField;
    bool m_keepTogether = false;
    ReportBand *m_header;
    ReportBand *m_footer;
};

} // namespace ReportEngine
