/*
 * Shows a report's pages in a scroll area and produces them in short slices on the event loop, so
 * that the first pages can be read while the rest are made. startGeneration() makes the producer
 * and the first page, then generateSlice() rearms a timer until no page is left and takes over the
 * finished document. m_busy marks a running producer call, during which other events may arrive; a
 * stop asked for then is noted and carried out when the call returns. Page changes go through
 * showPage(), and changes of zoom, size or colour through updatePageGeometry().
 */
#include "reportengine/ReportViewer.h"

#include "reportengine/Report.h"
#include "reportengine/ReportDataSource.h"
#include "reportengine/ReportDocument.h"
#include "reportengine/ReportPageRenderer_p.h"
#include "reportengine/ReportError.h"
#include "reportengine/ReportProducer_p.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtMath>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <exception>
#include <functional>
#include <limits>

namespace ReportEngine {

namespace {
// Time given to generation before the event loop runs again.
constexpr int SliceMilliseconds = 40;
}

// The page, drawn at the viewer's scale with dead space around it, inside the scroll area.
class ReportPageWidget : public QWidget
{
public:
    explicit ReportPageWidget(QWidget *parent) : QWidget(parent) {}

    // Told a page's message when the page cannot be read back from the pages' file.
    std::function<void(const QString &)> onUnreadablePage;

    // The widget does not own the document, so whoever frees it must set another here before the
    // next paint. The renderer is made for one document and goes when the pointer changes; a mere
    // change of page keeps it.
    void setPage(const ReportDocument *document, int pageIndex)
    {
        if (document != m_document) {
            m_renderer.reset();
            m_unreadablePage = -1;
        }
        m_document = document;
        m_pageIndex = pageIndex;
        update();
    }
    // The boxes are in millimetres on the page and `current` is an index into them; -1 marks none
    // as current.
    void setHighlights(int pageIndex, const QVector<QRectF> &boxes, int current)
    {
        m_highlightPage = pageIndex;
        m_highlights = boxes;
        m_currentHighlight = current;
        update();
    }
    // Where a point of the page (millimetres) lies on this widget.
    QPointF pixelsOf(const QPointF &mm) const { return mm * m_pixelsPerMm + QPointF(m_deadSpace, m_deadSpace); }
    void setLook(double pixelsPerMm, int deadSpace, const QColor &background, const QColor &page)
    {
        m_pixelsPerMm = pixelsPerMm;
        m_deadSpace = deadSpace;
        m_background = background;
        m_pageColor = page;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_background);
        // Without a page only the background is painted.
        if (!m_document || m_pageIndex < 0 || m_pageIndex >= m_document->pageCount())
            return;
        const QSizeF paper = m_document->pageSize() * m_pixelsPerMm;
        // From here on the origin is the paper's top left corner, so page positions need only the
        // scale.
        painter.translate(m_deadSpace, m_deadSpace);
        painter.fillRect(QRectF(QPointF(0, 0), paper), m_pageColor);
        painter.setRenderHint(QPainter::Antialiasing);
        // Keeps whatever a page draws beyond its paper out of the dead space.
        painter.setClipRect(QRectF(QPointF(0, 0), paper));
        if (!m_renderer)
            m_renderer = std::make_unique<ReportPageRenderer>(*m_document);
        // A page that failed stays blank and is not read again at each repaint.
        if (m_pageIndex == m_unreadablePage)
            return;
        try {
            m_renderer->render(painter, m_pageIndex, m_pixelsPerMm);
        } catch (const ReportError &error) {
            // Told once, after the painting, as a failed generation is.
            m_unreadablePage = m_pageIndex;
            // The handler replaces pages and emits signals, which must not happen inside a paint
            // event. With `this` as context, the call is dropped if the widget is destroyed first.
            QTimer::singleShot(0, this, [this, message = error.message()] {
                if (onUnreadablePage)
                    onUnreadablePage(message);
            });
            return;
        }
        if (m_pageIndex == m_highlightPage)
            paintHighlights(painter);
    }

private:
    // Translucent marks, so the text stays readable under them.
    void paintHighlights(QPainter &painter) const
    {
        painter.setPen(Qt::NoPen);
        for (qsizetype i = 0; i < m_highlights.size(); ++i) {
            const QRectF &box = m_highlights.at(i);
            const QColor color = i == m_currentHighlight ? QColor(255, 120, 0, 130) : QColor(255, 220, 0, 110);
            painter.fillRect(QRectF(box.topLeft() * m_pixelsPerMm, box.size() * m_pixelsPerMm), color);
        }
    }

    const ReportDocument *m_document = nullptr;
    std::unique_ptr<ReportPageRenderer> m_renderer;
    // Counted from 0, while the viewer counts from 1 and uses 0 for no page, which arrives here as
    // -1.
    int m_pageIndex = -1;
    // The last page that failed to be read, forgotten when the document changes.
    int m_unreadablePage = -1;
    double m_pixelsPerMm = 1;
    int m_deadSpace = 0;
    QColor m_background;
    QColor m_pageColor;
    int m_highlightPage = -1;
    QVector<QRectF> m_highlights;
    qsizetype m_currentHighlight = -1;
};

ReportViewer::ReportViewer(QWidget *parent)
    : QWidget(parent), m_scrollArea(new QScrollArea(this)), m_pageWidget(new ReportPageWidget(m_scrollArea)),
      m_sliceTimer(new QTimer(this)), m_backgroundColor(palette().color(QPalette::Dark))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollArea);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidget(m_pageWidget);
    // updatePageGeometry() sets the page widget's size from paper and zoom; the scroll area must
    // not stretch it.
    m_scrollArea->setWidgetResizable(false);
    m_scrollArea->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Wheel events reach the filter before the scroll area scrolls, so a turn at the end of a page
    // can be taken from them.
    m_scrollArea->viewport()->installEventFilter(this);
    m_sliceTimer->setSingleShot(true);
    // A zero interval runs the next slice once the event loop has handled what is pending.
    m_sliceTimer->setInterval(0);
    connect(m_sliceTimer, &QTimer::timeout, this, [this] { generateSlice(SliceMilliseconds); });
    m_pageWidget->onUnreadablePage = [this](const QString &message) { failGeneration(message); };
    updatePageGeometry();
}

ReportViewer::~ReportViewer()
{
    // The report may since have been given to another viewer, whose link must stay.
    if (m_report && m_report->m_viewer == this)
        m_report->m_viewer = nullptr;
}

// Setting the same report again changes nothing and keeps its pages. Another one drops the pages
// and any generation, and the new report's pages appear only after startGeneration().
void ReportViewer::setReport(Report *report)
{
    if (m_report == report)
        return;
    m_sliceTimer->stop();
    m_producer.reset();
    m_document.reset();
    if (m_report && m_report->m_viewer == this)
        m_report->m_viewer = nullptr;
    m_report = report;
    if (report)
        report->m_viewer = this;
    // Until showPage(0) the page widget still points to the old document, so nothing painted may
    // come between.
    updatePageGeometry();
    showPage(0);
    setStatusText(QString());
}

// The finished or failed document comes first, then the one still growing in the producer, so
// callers read pages the same way during and after generation. Null when there is neither.
const ReportDocument *ReportViewer::document() const
{
    if (m_document)
        return m_document.get();
    return m_producer ? m_producer->document() : nullptr;
}

int ReportViewer::pageCount() const
{
    const ReportDocument *doc = document();
    return doc ? doc->pageCount() : 0;
}

bool ReportViewer::isGenerating() const
{
    return m_producer != nullptr;
}

// Needs a report to be set. Pages of an earlier generation are dropped before the new one begins.
void ReportViewer::startGeneration()
{
    if (m_busy)
        return; // asked again by an event the running generation let through: it goes on
    m_stopRequested = false;
    m_failure.clear();
    m_sliceTimer->stop();
    m_document.reset();
    m_producer = std::make_unique<ReportProducer>(*m_report);
    showPage(0);
    setStatusText(tr("Gerando páginas..."));
    // Starting may read data and let events through. Until the flag is cleared, they can neither
    // start a second generation nor run a slice, and each way out must clear it.
    m_busy = true;
    try {
        m_producer->start();
    } catch (const std::exception &e) {
        m_busy = false;
        // After a stop the exception comes from the interruption, so it is dropped without a
        // message.
        if (m_stopRequested)
            dropGeneration();
        else
            failGeneration(QString::fromUtf8(e.what()));
        return;
    }
    m_busy = false;
    if (m_stopRequested) {
        dropGeneration();
        return;
    }
    updatePageGeometry(); // the paper of this production
    // The first page at once; the rest in slices between which the event loop runs.
    generateSlice(0);
}

// Runs the producer for about `milliseconds`, then either rearms the timer or takes over the
// finished document. The time is checked between calls, so a slow page can exceed it.
void ReportViewer::generateSlice(int milliseconds)
{
    if (!m_producer)
        return;
    if (m_busy) { // an event let through by the data source: the running slice goes on
        m_sliceTimer->start();
        return;
    }
    if (!m_report) { // the report was destroyed: so are its pages
        m_producer.reset();
        showPage(0);
        setStatusText(QString());
        return;
    }
    QElapsedTimer clock;
    clock.start();
    bool more = true;
    const int pagesBefore = pageCount();
    // Compares counts instead of tracking pages, since one producePage() call need not add a page.
    const auto tellPagesAdded = [this, pagesBefore] {
        if (pageCount() > pagesBefore)
            emit pagesAdded();
    };
    m_busy = true;
    try {
        // The body runs before the clock is checked: a limit of 0 makes exactly one call, and 40
        // goes on until 40 ms have passed.
        do {
            more = m_producer->producePage();
            // Shows the first page as soon as it exists, without waiting for the slice to end.
            if (m_pageNo == 0 && pageCount() > 0)
                showPage(1);
        } while (more && clock.elapsed() < milliseconds && !m_stopRequested);
    } catch (const std::exception &e) {
        m_busy = false;
        if (m_stopRequested) { // what failed was the reading the stop interrupted
            dropGeneration();
            return;
        }
        // The pages made before the failure are kept, so the count can still tell which of them
        // this slice added.
        failGeneration(QString::fromUtf8(e.what()));
        tellPagesAdded();
        return;
    }
    m_busy = false;
    if (m_stopRequested) {
        dropGeneration();
        return;
    }
    tellPagesAdded();
    if (more) {
        const ReportDataSource *data = m_report->dataSource();
        // Without a data source, or with no rows counted, the text names only the page. With 12
        // pages made it speaks of page 13, the one being worked on.
        const int rows = data ? data->rowCount() : 0;
        setStatusText(rows > 0 ? tr("Gerando página %1... (%2 linhas lidas)")
                                     .arg(pageCount() + 1)
                                     .arg(m_report->formatSettings().formatFloat(QStringLiteral("#,0"), rows))
                               : tr("Gerando página %1...").arg(pageCount() + 1));
        m_sliceTimer->start();
        return;
    }
    m_document = m_producer->takeDocument();
    m_producer.reset();
    // The document has moved out of the producer; the widget is given the pointer from its new
    // owner.
    m_pageWidget->setPage(m_document.get(), m_pageNo - 1);
    updatePageGeometry();
    setStatusText(tr("Página %1 de %2").arg(m_pageNo).arg(pageCount()));
}

void ReportViewer::stopGeneration()
{
    if (!m_producer)
        return;
    // While a producer call is on the stack the producer cannot be destroyed, so it is only asked
    // to stop, and that call's caller drops the generation when it returns. Otherwise the pages go
    // at once.
    m_stopRequested = true;
    m_sliceTimer->stop();
    if (m_busy)
        m_producer->stop();
    else
        dropGeneration();
}

// Throws away all pages, the finished ones too, and leaves no message; failGeneration() keeps them
// instead.
void ReportViewer::dropGeneration()
{
    m_sliceTimer->stop();
    m_producer.reset();
    m_document.reset();
    m_pageWidget->setPage(nullptr, -1);
    showPage(0);
    setStatusText(QString());
}

void ReportViewer::completeGeneration()
{
    if (!isGenerating())
        return;
    if (m_busy) {
        setStatusText(tr("Aguarde: os dados do relatório ainda estão sendo lidos."));
        return;
    }
    m_sliceTimer->stop();
    // The largest int is about 24.8 days in milliseconds, so in practice this one slice runs to
    // the last page, without returning to the event loop.
    generateSlice(std::numeric_limits<int>::max());
}

// Also reached from the page widget when a page cannot be read back. If generation is already over
// there is no producer, and m_document stays as it is.
void ReportViewer::failGeneration(const QString &message)
{
    m_failure = message;
    m_sliceTimer->stop();
    // The document must be taken before the producer is destroyed, or the pages made so far would
    // go with it.
    if (m_producer)
        m_document = m_producer->takeDocument();
    m_producer.reset();
    m_pageWidget->setPage(m_document.get(), m_pageNo - 1);
    setStatusText(message);
    emit generationFailed(message);
}

void ReportViewer::showPage(int pageNo)
{
    const int count = pageCount();
    // With 12 pages, 15 becomes 12 and 0 becomes 1; with no pages the number is 0. Callers may
    // therefore pass numbers out of range.
    pageNo = count == 0 ? 0 : std::clamp(pageNo, 1, count);
    // Done even when the number stays the same, because the document behind it may be another one.
    m_pageWidget->setPage(document(), pageNo - 1);
    if (pageNo == m_pageNo)
        return;
    m_pageNo = pageNo;
    m_scrollArea->verticalScrollBar()->setValue(0);
    // During generation the slices write their own progress text, which this must not replace.
    if (!isGenerating() && count > 0)
        setStatusText(tr("Página %1 de %2").arg(pageNo).arg(count));
    emit pageChanged();
}

bool ReportViewer::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the event, so the new page is not scrolled by the same wheel step.
    if (watched == m_scrollArea->viewport() && event->type() == QEvent::Wheel &&
        turnPageByWheel(*static_cast<QWheelEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool ReportViewer::turnPageByWheel(const QWheelEvent &event)
{
    if (event.modifiers() != Qt::NoModifier)
        return false;
    // Some devices report only pixels, hence the second choice. A negative delta scrolls down.
    const int delta = event.angleDelta().y() != 0 ? event.angleDelta().y() : event.pixelDelta().y();
    QScrollBar *bar = m_scrollArea->verticalScrollBar();
    // A page that fits the view has equal minimum and maximum, so each wheel step turns a page.
    if (delta < 0 && bar->value() >= bar->maximum() && m_pageNo < pageCount()) {
        nextPage();
        return true;
    }
    if (delta > 0 && bar->value() <= bar->minimum() && m_pageNo > 1) {
        priorPage();
        // Going back continues from the bottom of the earlier page. It must follow priorPage(),
        // which scrolls to the top.
        bar->setValue(bar->maximum());
        return true;
    }
    return false;
}

void ReportViewer::setHighlights(int pageNo, const QVector<QRectF> &boxes, int current)
{
    // Without boxes the page becomes -1, which matches no page. The shown page is not changed.
    m_pageWidget->setHighlights(boxes.isEmpty() ? -1 : pageNo - 1, boxes, current);
}

// The box must be on the page shown, since only positions are scrolled, not pages. The scroll area
// takes a point and margins: at scale 4 and dead space 10, a box at (20, 30) of 40 × 5 mm gives
// the point (170, 140) with margins 90 and 20.
void ReportViewer::ensureVisible(const QRectF &box)
{
    const QPointF centre = m_pageWidget->pixelsOf(box.center());
    const QPointF half = (m_pageWidget->pixelsOf(box.bottomRight()) - m_pageWidget->pixelsOf(box.topLeft())) / 2;
    m_scrollArea->ensureVisible(qRound(centre.x()), qRound(centre.y()), qRound(half.x()) + m_deadSpace,
                                qRound(half.y()) + m_deadSpace);
}

void ReportViewer::firstPage()
{
    showPage(1);
}
void ReportViewer::priorPage()
{
    showPage(std::max(1, m_pageNo - 1));
}
void ReportViewer::nextPage()
{
    showPage(m_pageNo + 1);
}
void ReportViewer::lastPage()
{
    showPage(pageCount());
}
void ReportViewer::gotoPage(int absolutePageNo)
{
    showPage(absolutePageNo);
}

// False without a report or while pages are being generated. An exception from printing is shown
// as status and then passed on, so callers must be ready for it.
bool ReportViewer::print()
{
    if (!m_report)
        return false;
    if (isGenerating()) {
        setStatusText(tr("Aguarde o fim da geração das páginas para imprimir."));
        return false;
    }
    // The report goes to the printer for this one production and always comes back to the screen.
    struct BackToScreen
    {
        Report *report;
        // Runs on return and on exception alike, so the device is put back either way.
        ~BackToScreen() { report->setDevice(Report::Device::Screen); }
    } backToScreen{m_report};
    m_report->setDevice(Report::Device::Printer);
    setStatusText(tr("Imprimindo..."));
    bool printed = false;
    try {
        printed = m_report->print(m_pageNo);
    } catch (const std::exception &e) {
        setStatusText(QString::fromUtf8(e.what()));
        throw;
    }
    setStatusText(pageCount() > 0 ? tr("Página %1 de %2").arg(m_pageNo).arg(pageCount()) : QString());
    return printed;
}

// Choosing Percentage here brings back the last percentage set.
void ReportViewer::setZoomSetting(ZoomSetting setting)
{
    m_zoomSetting = setting;
    updatePageGeometry();
}

void ReportViewer::setZoomPercentage(int percentage)
{
    // The number is clamped to the zoom limits, and setting it also leaves the fitting modes.
    m_zoomPercentage = std::clamp(percentage, MinimumZoom, MaximumZoom);
    m_zoomSetting = ZoomSetting::Percentage;
    updatePageGeometry();
}

void ReportViewer::setStatusText(const QString &text)
{
    // An unchanged text emits nothing, so slices may set it freely.
    if (text == m_statusText)
        return;
    m_statusText = text;
    emit statusChanged();
}

// Existing pages keep the paper they were made for. Before there are any, the report's layout
// decides, and without a report A4 is assumed.
QSizeF ReportViewer::paperSize() const
{
    if (const ReportDocument *doc = document())
        return doc->pageSize();
    return m_report ? m_report->pageLayout().fullRect(QPageLayout::Millimeter).size() : QSizeF(210, 297);
}

double ReportViewer::pixelsPerMm() const
{
    const QSizeF paper = paperSize();
    // The size without scroll bars: measured with them, the scale would depend on bars that the
    // scale itself makes appear.
    const QSize view = m_scrollArea->maximumViewportSize();
    // At least one pixel is kept, so the scale stays positive in a very small view.
    const double fitWidth = std::max(1, view.width() - 2 * m_deadSpace) / paper.width();
    switch (m_zoomSetting) {
    case ZoomSetting::PageWidth: {
        // The vertical scroll bar takes room when the page is taller than the view.
        const double withBar =
            std::max(1, view.width() - 2 * m_deadSpace - m_scrollArea->verticalScrollBar()->sizeHint().width()) /
            paper.width();
        // In a view of 820 × 600 with dead space 5, A4 fits at 810 / 210 = 3.86 pixels per
        // millimetre and is about 1146 high, so the bar's width is taken off first.
        return paper.height() * fitWidth + 2 * m_deadSpace > view.height() ? withBar : fitWidth;
    }
    case ZoomSetting::WholePage:
        return std::min(fitWidth, std::max(1, view.height() - 2 * m_deadSpace) / paper.height());
    case ZoomSetting::Percentage:
        break;
    }
    // At 96 dpi, 100 % is 3.78 pixels per millimetre, making A4 about 794 pixels wide.
    return logicalDpiX() / 25.4 * m_zoomPercentage / 100.0;
}

// Must run after a change to anything pixelsPerMm() or the look depends on, such as paper, zoom,
// view size, dead space or colours.
void ReportViewer::updatePageGeometry()
{
    const double scale = pixelsPerMm();
    const QSizeF paper = paperSize();
    // Rounded up so that the last part of a pixel is not cut off, with dead space on both sides.
    m_pageWidget->resize(qCeil(paper.width() * scale) + 2 * m_deadSpace,
                         qCeil(paper.height() * scale) + 2 * m_deadSpace);
    m_pageWidget->setLook(scale, m_deadSpace, m_backgroundColor, m_pageColor);
    QPalette p = m_scrollArea->palette();
    // Colours the part of the scroll area the page widget does not cover, so both look like one
    // surface.
    p.setColor(QPalette::Window, m_backgroundColor);
    m_scrollArea->setPalette(p);
    m_scrollArea->setBackgroundRole(QPalette::Window);
}

void ReportViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The fitting zooms follow the size of the view.
    updatePageGeometry();
}

void ReportViewer::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    updatePageGeometry();
}

void ReportViewer::setPageColor(const QColor &color)
{
    m_pageColor = color;
    updatePageGeometry();
}

void ReportViewer::setDeadSpace(int pixels)
{
    m_deadSpace = std::max(0, pixels);
    updatePageGeometry();
}

int ReportViewer::verticalPosition() const
{
    return m_scrollArea->verticalScrollBar()->value();
}
void ReportViewer::setVerticalPosition(int position)
{
    m_scrollArea->verticalScrollBar()->setValue(position);
}
int ReportViewer::verticalLineStep() const
{
    return m_scrollArea->verticalScrollBar()->singleStep();
}
int ReportViewer::visibleHeight() const
{
    return m_scrollArea->viewport()->height();
}
int ReportViewer::verticalRange() const
{
    // The bar's maximum is the content less the view: 1000 pixels in a view of 600 give 400 + 600.
    // When all of it fits, the result is the view's height.
    return m_scrollArea->verticalScrollBar()->maximum() + visibleHeight();
}
int ReportViewer::horizontalPosition() const
{
    return m_scrollArea->horizontalScrollBar()->value();
}
void ReportViewer::setHorizontalPosition(int position)
{
    m_scrollArea->horizontalScrollBar()->setValue(position);
}
int ReportViewer::horizontalLineStep() const
{
    return m_scrollArea->horizontalScrollBar()->singleStep();
}
int ReportViewer::visibleWidth() const
{
    return m_scrollArea->viewport()->width();
}
int ReportViewer::horizontalRange() const
{
    // Worked out as in verticalRange(), from the horizontal bar.
    return m_scrollArea->horizontalScrollBar()->maximum() + visibleWidth();
}

Report *ReportViewer::report() const
{
    return m_report;
}

} // namespace ReportEngine
