// What a user first sees of the R13 filter windows of both variants in the font in use: the
// lookup buttons show their magnifier, every date shows whole, what stands beside a grown edit has
// moved aside, and no two controls overlap.

#include "R13TestSupport.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QtTest>

using namespace R13TestSupport;

namespace {

// One control of a row of the window's resource: its name, its geometry there, and whether its
// values all take one width (a date), so that it grows to show them.
struct RowControl
{
    const char *name;
    QRect resource;
    bool fixedWidthContent;
};

// The windows' sizing rule, reached as a window of either variant reaches it.
struct SizingRule : TF_RMapeamentoDesossaV7
{
    using R13FilterForm::fitToText;
};

} // namespace

Q_DECLARE_METATYPE(QVector<RowControl>)

class tst_R13FilterLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void lookupButtonsShowTheMagnifier_data();
    void lookupButtonsShowTheMagnifier();
    void datesShowWhole_data();
    void datesShowWhole();
    void growingMovesTheRowAside();
    void controlsDoNotOverlap();

private:
    std::unique_ptr<VariantWindow> m_session;
};

void tst_R13FilterLayout::initTestCase_data()
{
    addVariantRows();
}

void tst_R13FilterLayout::init()
{
    m_session = std::make_unique<VariantWindow>();
    QVERIFY(QTest::qWaitForWindowExposed(m_session->window.get()));
}

void tst_R13FilterLayout::cleanup()
{
    m_session.reset();
}

void tst_R13FilterLayout::lookupButtonsShowTheMagnifier_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("family") << QStringLiteral("btnFamília");
    QTest::newRow("habilitation") << QStringLiteral("btnHabiitacao");
    QTest::newRow("production orders") << QStringLiteral("btnOrdemProducao");
}

// The image comes with the library, not from the desktop's icon theme, and fits its button.
void tst_R13FilterLayout::lookupButtonsShowTheMagnifier()
{
    QFETCH(QString, name);
    auto *button = m_session->window->findChild<QToolButton *>(name);
    QVERIFY(button);
    QVERIFY(button->isVisible());
    QVERIFY(!button->icon().isNull());
    QVERIFY(button->icon().availableSizes().contains(button->iconSize()));
    QCOMPARE(button->icon().pixmap(button->iconSize()).size(), button->iconSize());
    // The image and the button's frame around it fit in the button.
    const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    QVERIFY(button->iconSize().width() + 2 * frame <= button->width());
    QVERIFY(button->iconSize().height() + 2 * frame <= button->height());
    // Something is drawn on the flat button: not every pixel is the background's.
    const QImage drawn = button->grab().toImage();
    const QRgb background = drawn.pixel(0, 0);
    int painted = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            painted += drawn.pixel(x, y) != background;
    }
    QVERIFY2(painted >= 16, qPrintable(QString::number(painted)));
}

// Both variants place the date rows alike: each row's date edits, then the check box that switches
// the row's range on.
void tst_R13FilterLayout::datesShowWhole_data()
{
    QTest::addColumn<QVector<RowControl>>("row");
    QTest::newRow("slaughter dates") << QVector<RowControl>{
        {"cxDateEditDataAbate", QRect(115, 133, 140, 21), true},
        {"cxDateEditDataAbateFinal", QRect(259, 132, 140, 21), true},
        {"cbFiltrarDataAbate", QRect(401, 134, 17, 17), false}};
    QTest::newRow("deboning dates and times")
        << QVector<RowControl>{{"cxDateEditDataDesossaInicial", QRect(115, 159, 140, 21), true},
                               {"cxDateEditDataDesossaFinal", QRect(259, 159, 140, 21), true},
                               {"cbFiltrarDataDesossa", QRect(401, 161, 17, 17), false}};
}

// A date edit as narrow as the resource draws would cut the last figures in a wider font: it is at
// least as wide as Qt measures its widest value with frame and buttons, keeps its left edge and
// never shrinks; what stands to its right moves right by what it grew, so the row keeps its gaps.
void tst_R13FilterLayout::datesShowWhole()
{
    QFETCH(QVector<RowControl>, row);
    int grown = 0; // what the edits to the left have grown so far
    for (const RowControl &control : row) {
        auto *widget = m_session->window->findChild<QWidget *>(QString::fromLatin1(control.name));
        QVERIFY2(widget, control.name);
        QRect expected = control.resource.translated(grown, 0);
        if (control.fixedWidthContent) {
            auto *edit = qobject_cast<QDateTimeEdit *>(widget);
            QVERIFY2(edit, control.name);
            QVERIFY2(edit->width() >= edit->sizeHint().width(), control.name);
            expected.setWidth(std::max(control.resource.width(), edit->sizeHint().width()));
            grown += expected.width() - control.resource.width();
        }
        QCOMPARE(widget->geometry(), expected);
    }
}

// The rule on a row of its own, whatever the font: an edit narrower than its widest date grows to
// the right and pushes what stands to its right on its row, nothing else; one wide enough keeps
// its width.
void tst_R13FilterLayout::growingMovesTheRowAside()
{
    QWidget parent;
    parent.resize(600, 100);
    auto *edit = new QDateTimeEdit(&parent);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    edit->setGeometry(10, 10, 40, 21);
    auto *beside = new QCheckBox(&parent);
    beside->setGeometry(60, 12, 17, 17);
    auto *before = new QLabel(&parent);
    before->setGeometry(0, 14, 8, 13);
    auto *below = new QCheckBox(&parent);
    below->setGeometry(60, 40, 17, 17);
    const int needed = edit->sizeHint().width();
    QVERIFY(needed > 40);

    SizingRule::fitToText(edit, false);
    QCOMPARE(edit->geometry(), QRect(10, 10, needed, 21));
    QCOMPARE(beside->geometry(), QRect(60 + needed - 40, 12, 17, 17));
    QCOMPARE(before->geometry(), QRect(0, 14, 8, 13));
    QCOMPARE(below->geometry(), QRect(60, 40, 17, 17));

    edit->resize(needed + 30, 21);
    const QRect besideNow = beside->geometry();
    SizingRule::fitToText(edit, false);
    QCOMPARE(edit->width(), needed + 30);
    QCOMPARE(beside->geometry(), besideNow);
}

// The filter controls (the tool bar above them is the base window's) lie inside the window and
// none covers another; a borderless group counts as the controls it holds.
void tst_R13FilterLayout::controlsDoNotOverlap()
{
    QVector<const QWidget *> controls;
    for (const QWidget *child : m_session->window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->objectName() == QLatin1String("Panel_ToolBar") || !child->isVisible())
            continue;
        if (child->metaObject() == &QFrame::staticMetaObject) {
            for (const QWidget *member : child->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                controls << member;
        } else {
            controls << child;
        }
    }
    QVERIFY(controls.size() >= 20);
    const auto place = [this](const QWidget *control) {
        return QRect(control->mapTo(m_session->window.get(), QPoint(0, 0)), control->size());
    };
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QVERIFY2(m_session->window->rect().contains(place(controls[i])), qPrintable(controls[i]->objectName()));
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            QVERIFY2(!place(controls[i]).intersects(place(controls[j])),
                     qPrintable(controls[i]->objectName() + QLatin1String(" covers ") + controls[j]->objectName()));
        }
    }
}

QTEST_MAIN(tst_R13FilterLayout)
#include "tst_r13filterlayout.moc"
