// A family code that the family edit's exit check refuses stops what moved the focus out of the
// edit, in the filter windows of both variants: a press of the mouse on another control (a lookup
// button, a run button, a check box, an option, another edit, the line list, a date) or the wheel
// over a date. The warning shows once, the family goes back to all, the focus comes back to the
// family edit and every other control is as it was. The same gestures act after a code that
// exists. Sair and the window's close box still close the window, without the check.

#include "R13TestSupport.h"

#include "forms/NumEdit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest>

using namespace R13TestSupport;

namespace {

const QString FamilyGone = QStringLiteral("Família de Rendimento não encontrada no Sistema!");

enum class Gesture { Click, Wheel };
// What the gesture does after a code that exists.
enum class Effect { ChangesAControl, TakesTheFocus, OpensAWindow };

// While it lives, closes every modal window other than a message box or a preview that opens over
// the filter window (a lookup, the print dialog), noting its class.
class ModalsOpened
{
public:
    ModalsOpened()
        : m_watch(
              [](QWidget *window) {
                  return ModalDriver::isActiveModal(window) && !qobject_cast<TCF_Preview7 *>(window);
              },
              [this](QWidget *window) {
                  opened << QString::fromLatin1(window->metaObject()->className());
                  window->close();
              })
    {}
    QStringList opened;

private:
    ModalWatch m_watch;
};

} // namespace

Q_DECLARE_METATYPE(Gesture)
Q_DECLARE_METATYPE(Effect)

class tst_R13RefusedFamily : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void refusedCodeStopsWhatMovedTheFocus_data();
    void refusedCodeStopsWhatMovedTheFocus();
    void windowClosesDespiteARefusedCode_data();
    void windowClosesDespiteARefusedCode();

private:
    void typeFamily(const QString &code);
    // What the controls hold, whether a list is open and whether a run fetched the report; all but
    // the family and its caption.
    QStringList state() const;

    std::unique_ptr<VariantWindow> m_session;
};

void tst_R13RefusedFamily::initTestCase_data()
{
    addVariantRows();
}

void tst_R13RefusedFamily::init()
{
    m_session = std::make_unique<VariantWindow>();
    QVERIFY(QTest::qWaitForWindowActive(m_session->window.get()));
}

void tst_R13RefusedFamily::cleanup()
{
    m_session.reset();
}

void tst_R13RefusedFamily::typeFamily(const QString &code)
{
    auto *familia = m_session->window->findChild<TNumEdit *>(QStringLiteral("edtFamilia"));
    familia->setFocus();
    QTRY_VERIFY(familia->hasFocus());
    familia->selectAll();
    QTest::keyClicks(familia, code);
}

QStringList tst_R13RefusedFamily::state() const
{
    QStringList state;
    for (const QWidget *widget : m_session->window->findChildren<QWidget *>()) {
        const QString name = widget->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || name == QLatin1String("edtFamilia") ||
            name == QLatin1String("lblFamilia"))
            continue;
        QString value;
        if (auto *button = qobject_cast<const QAbstractButton *>(widget); button && button->isCheckable())
            value = QString::number(button->isChecked());
        else if (auto *list = qobject_cast<const QComboBox *>(widget))
            value = QString::number(list->currentIndex());
        else if (auto *date = qobject_cast<const QDateTimeEdit *>(widget))
            value = date->dateTime().toString(Qt::ISODate);
        else if (auto *line = qobject_cast<const QLineEdit *>(widget))
            value = line->text();
        else if (auto *box = qobject_cast<const QPlainTextEdit *>(widget))
            value = box->toPlainText();
        else if (auto *label = qobject_cast<const QLabel *>(widget))
            value = label->text();
        else
            continue;
        state << name + QLatin1Char('=') + value;
    }
    const QWidget *popup = QApplication::activePopupWidget();
    state << QStringLiteral("open list=") + (popup ? QString::fromLatin1(popup->metaObject()->className()) : QString());
    state << QStringLiteral("report fetched=") +
                 QString::number(m_session->window->relatorio().cds_Relatorio().isActive());
    return state;
}

void tst_R13RefusedFamily::refusedCodeStopsWhatMovedTheFocus_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<Effect>("effect");
    QTest::addColumn<bool>("refused");

    struct Row
    {
        const char *control;
        Gesture gesture;
        Effect effect;
    };
    const QVector<Row> rows{
        {"btnHabiitacao", Gesture::Click, Effect::OpensAWindow}, // the lookup
        {"btnOrdemProducao", Gesture::Click, Effect::OpensAWindow},
        {"B_Visualiza", Gesture::Click, Effect::OpensAWindow}, // the preview
        {"B_Imprime", Gesture::Click, Effect::OpensAWindow}, // the print dialog
        {"cbFiltrarDataAbate", Gesture::Click, Effect::ChangesAControl},
        {"cbFiltrarDataDesossa", Gesture::Click, Effect::ChangesAControl},
        {"cbCamarasSequestro", Gesture::Click, Effect::ChangesAControl},
        {"CkbExibirSisBov", Gesture::Click, Effect::ChangesAControl},
        {"rgOrdenacaoHorarioDesossa", Gesture::Click, Effect::ChangesAControl}, // variant 7 only
        {"DBLookupComboBoxLinha", Gesture::Click, Effect::ChangesAControl}, // its list opens
        {"cxDateEditDataAbateFinal", Gesture::Wheel, Effect::ChangesAControl}, // the day steps
        {"edtHabilitacao", Gesture::Click, Effect::TakesTheFocus},
        {"edtOrdemProducao", Gesture::Click, Effect::TakesTheFocus},
        {"edtObservacao", Gesture::Click, Effect::TakesTheFocus}, // variant 7 only
        {"cxDateEditDataAbate", Gesture::Click, Effect::TakesTheFocus},
    };
    for (const Row &row : rows) {
        const char *how = row.gesture == Gesture::Click ? "click on" : "wheel over";
        for (const bool refused : {true, false}) {
            QTest::addRow("%s %s, code %s", how, row.control, refused ? "refused" : "found")
                << QString::fromLatin1(row.control) << row.gesture << row.effect << refused;
        }
    }
}

void tst_R13RefusedFamily::refusedCodeStopsWhatMovedTheFocus()
{
    QFETCH(QString, control);
    QFETCH(Gesture, gesture);
    QFETCH(Effect, effect);
    QFETCH(bool, refused);
    auto *target = m_session->window->findChild<QWidget *>(control);
    if (!target)
        QSKIP("this variant has no such control");

    typeFamily(refused ? QStringLiteral("999") : QStringLiteral("101"));
    const QStringList before = state();
    MessageBoxWatch messages;
    ModalsOpened modals;
    PreviewWatch previews;
    // As the window system hands the gesture to the window, before the window hands it on.
    QWindow *window = m_session->window->windowHandle();
    if (gesture == Gesture::Click) {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          target->mapTo(m_session->window.get(), target->rect().center()));
    } else {
        // Over the date's button: the date's text box passes no wheel on to the date.
        const QPoint at = target->mapTo(m_session->window.get(), QPoint(target->width() - 4, target->height() / 2));
        QWheelEvent wheel(at, m_session->window->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        QApplication::sendEvent(window, &wheel);
    }
    const QStringList after = state();
    QWidget *focus = m_session->window->focusWidget();
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();

    auto *familia = m_session->window->findChild<TNumEdit *>(QStringLiteral("edtFamilia"));
    if (refused) {
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.text(), FamilyGone);
        QCOMPARE(after, before);
        QCOMPARE(modals.opened, QStringList());
        QCOMPARE(previews.count, 0);
        QCOMPARE(familia->text(), QStringLiteral("0"));
        QCOMPARE(m_session->window->findChild<QLabel *>(QStringLiteral("lblFamilia"))->text(),
                 QStringLiteral("<Todas>"));
        QCOMPARE(focus, familia);
    } else {
        // The gesture acts, so that the refused rows show it stopped.
        QCOMPARE(messages.count(), 0);
        switch (effect) {
        case Effect::ChangesAControl:
            QVERIFY(after != before);
            break;
        case Effect::TakesTheFocus:
            QVERIFY(focus && (focus == target || target->isAncestorOf(focus)));
            break;
        case Effect::OpensAWindow:
            QCOMPARE(modals.opened.size() + previews.count, 1);
            break;
        }
    }
}

void tst_R13RefusedFamily::windowClosesDespiteARefusedCode_data()
{
    QTest::addColumn<bool>("closeBox"); // else B_Sair
    QTest::newRow("Sair") << false;
    QTest::newRow("close box") << true;
}

void tst_R13RefusedFamily::windowClosesDespiteARefusedCode()
{
    QFETCH(bool, closeBox);
    typeFamily(QStringLiteral("999"));
    MessageBoxWatch messages;
    if (closeBox) {
        m_session->window->windowHandle()->close();
    } else {
        QWidget *sair = m_session->window->B_Sair();
        QTest::mouseClick(m_session->window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          sair->mapTo(m_session->window.get(), sair->rect().center()));
    }
    QTRY_VERIFY(!m_session->window->isVisible());
    QCOMPARE(messages.count(), 0);
}

QTEST_MAIN(tst_R13RefusedFamily)
#include "tst_r13refusedfamily.moc"
