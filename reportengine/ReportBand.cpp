/*
 * Names a band through its QObject name and tells whether its beforePrint() signal has a listener.
 */
#include "reportengine/ReportBand.h"

#include <QMetaMethod>

namespace ReportEngine {

ReportBand::ReportBand(Type type, const QString &name, QObject *parent) : QObject(parent), m_type(type)
{
    setObjectName(name);
}

bool ReportBand::hasBeforePrintHandler() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&ReportBand::beforePrint));
}

} // namespace ReportEngine
