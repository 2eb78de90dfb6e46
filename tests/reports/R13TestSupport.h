#pragma once

#include "data/DatabaseConnection.h"
#include "data/MemoryTable.h"
#include "data/SqlStatement.h"
#include "data/U_Global_Library.h"
#include "data/sqlite/SqliteDialect.h"
#include "forms/U_Preview7.h"
#include "lookup/SharedLookups.h"
#include "reportengine/Report.h"
#include "reportengine/ReportDocument.h"
#include "reportengine/ReportViewer.h"
#include "reports/R13Filter.h"
#include "reports/U_RMapeamentoDesossaV6.h"
#include "reports/U_RMapeamentoDesossaV7.h"
#include "tests/fixtures/PlantFixture.h"

#include "tests/fixtures/MessageBoxWatch.h"
#include "tests/fixtures/ModalDriver.h"

#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>

using namespace ReportEngine;

// The small plant of r13_report_fixture.sql on the library's main connection.
namespace R13TestSupport {

class Plant : public PlantFixture::Plant
{
public:
    // A fresh copy of the plant file with the main connection open on it, company 1 in force.
    Plant() : PlantFixture::Plant(QStringLiteral("../reports/r13_report_fixture.sql"), QStringLiteral("1")) {}
};

// A control of a window by its component name (UTF-8: btnFamília is not Latin-1 text); a name that
// is missing stops the test program, naming it.
template<class T> T *control(const QWidget *window, const char *name)
{
    T *widget = window->findChild<T *>(QString::fromUtf8(name));
    if (!widget)
        qFatal("control %s not found", name);
    return widget;
}

// The filter of the fixture's day: line 10, slaughter on 10/03/2026, everything else as the window
// starts.
inline R13Filter fixtureFilter()
{
    R13Filter filter;
    filter.idLinhaProducao = 10;
    filter.dataAbate = QDate(2026, 3, 10);
    filter.dataAbateFinal = QDate(2026, 3, 10);
    filter.dataDesossaInicial = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
    filter.dataDesossaFinal = QDateTime(QDate(2026, 3, 11), QTime(23, 59, 59));
    return filter;
}

// Suites whose every case runs on the filter windows of both variants take the variant as global data.
inline void addVariantRows()
{
    QTest::addColumn<int>("variant");
    QTest::newRow("variant 7") << 7;
    QTest::newRow("variant 6") << 6;
}

// The filter window of the variant of the current global data row, not yet shown.
inline std::unique_ptr<R13FilterForm> filterWindowOfVariant()
{
    QFETCH_GLOBAL(int, variant);
    if (variant == 6)
        return std::make_unique<TF_RMapeamentoDesossaV6>();
    return std::make_unique<TF_RMapeamentoDesossaV7>();
}

// The emission stamp (date and time of the printing) is the one text that differs between two
// productions of the same report.
inline bool writtenByTheClock(const QString &text)
{
    static const QRegularExpression stamp(QStringLiteral("^\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2}:\\d{2}$"));
    return stamp.match(text).hasMatch();
}

// While it lives, closes every preview window that opens once its viewer holds all its pages,
// counting them and keeping the texts of every page. The action given, if any, runs on the preview
// just before it is closed. A preview whose generation failed (it has told the user) is closed
// uncounted, its pages unread: no report of rows that were not read.
class PreviewWatch
{
public:
    using Action = std::function<void(TCF_Preview7 *preview, ReportViewer *viewer)>;

    explicit PreviewWatch(Action beforeClose = {})
        : m_watch(
              [](QWidget *window) {
                  return qobject_cast<TCF_Preview7 *>(window) && ModalDriver::isActiveModal(window);
              },
              [this, beforeClose](QWidget *window) {
                  auto *preview = static_cast<TCF_Preview7 *>(window);
                  ReportViewer *viewer = preview->findChild<ReportViewer *>();
                  const auto failed = [viewer] { return !viewer->failure().isEmpty(); };
                  const bool generated = QTest::qWaitFor(
                      [&] { return failed() || (!viewer->isGenerating() && viewer->pageCount() > 0); }, 60000);
                  if (generated && !failed()) {
                      if (beforeClose)
                          beforeClose(preview, viewer);
                      for (int page = 0; page < viewer->pageCount(); ++page)
                          texts << viewer->document()->pageTexts(page);
                      ++count;
                  } else if (!failed()) {
                      QTest::qFail("the preview generated no pages", __FILE__, __LINE__);
                  }
                  preview->close();
              })
    {}
    int count = 0;
    QStringList texts;

private:
    ModalWatch m_watch;
};

// What each case of the suites on the filter windows of both variants starts from: the plant, the
// shared lookups and the filter window of the variant of the current global data row, shown.
class VariantWindow
{
public:
    VariantWindow()
    {
        createSharedLookups();
        window = filterWindowOfVariant();
        window->show();
    }
    ~VariantWindow()
    {
        window.reset();
        destroySharedLookups();
    }
    VariantWindow(const VariantWindow &) = delete;
    VariantWindow &operator=(const VariantWindow &) = delete;

    Plant plant;
    std::unique_ptr<R13FilterForm> window;
};

} // namespace R13TestSupport
