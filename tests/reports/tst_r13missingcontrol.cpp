// A filter window whose resource lacks a control it binds (a control renamed in its .ui file) fails
// with a message naming the control, instead of a window that crashes on its first use of it.

#include "data/R13Error.h"
#include "forms/NumEdit.h"
#include "reports/R13FilterForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

// The controls every variant binds, by component name, and those of variant 7 alone.
using MakeControl = std::function<QWidget *(QWidget *parent)>;
// Wraps the construction of one widget type in a function, so that controls of different classes
// fit in one list and a new set can be made for each window.
template<class T> MakeControl make()
{
    // The parent given here owns the widget and deletes it with itself, so callers keep no
    // pointer.
    return [](QWidget *parent) -> QWidget * { return new T(parent); };
}
const QVector<QPair<const char *, MakeControl>> &sharedControls()
{
    // Built once, on the first call, and then shared by every window; it holds only names and
    // factories, no widgets.
    static const QVector<QPair<const char *, MakeControl>> controls{
        {"DBLookupComboBoxLinha", make<QComboBox>()},
        {"edtFamilia", make<TNumEdit>()},
        {"lblFamilia", make<QLabel>()},
        {"cxDateEditDataAbate", make<QDateEdit>()},
        {"cxDateEditDataAbateFinal", make<QDateEdit>()},
        {"cbFiltrarDataAbate", make<QCheckBox>()},
        {"cxDateEditDataDesossaInicial", make<QDateTimeEdit>()},
        {"cxDateEditDataDesossaFinal", make<QDateTimeEdit>()},
        {"cbFiltrarDataDesossa", make<QCheckBox>()},
        {"edtHabilitacao", make<TNumEdit>()},
        {"lblHabilitacao", make<QLabel>()},
        {"edtOrdemProducao", make<QPlainTextEdit>()},
        {"txtOrdemProducao", make<QLabel>()},
        {"cbCamarasSequestro", make<QCheckBox>()},
        {"ckbExibePeso", make<QCheckBox>()},
        {"ckbExibeHorario", make<QCheckBox>()},
        {"CkB_ExibirLegenda", make<QCheckBox>()},
        {"chkExebirCamara", make<QCheckBox>()},
        {"CkbExibirSisBov", make<QCheckBox>()},
        {"btnFamília", make<QToolButton>()},
        {"btnHabiitacao", make<QToolButton>()},
        {"btnOrdemProducao", make<QToolButton>()},
    };
    return controls;
}
// Added to the shared list for variant 7 only; a variant 6 window is built without these.
const QVector<QPair<const char *, MakeControl>> &variant7Controls()
{
    static const QVector<QPair<const char *, MakeControl>> controls{
        {"edtObservacao", make<QPlainTextEdit>()},
        {"rgOrdenacaoHorarioDesossa", make<QRadioButton>()},
    };
    return controls;
}

// A filter window whose resource has the variant's controls but one.
class WindowWithout : public R13FilterForm
{
public:
    WindowWithout(R13Variant variant, const QString &missing) : R13FilterForm(variant)
    {
        // A copy, so that appending variant 7's controls leaves the static shared list as it was
        // for the next window.
        QVector<QPair<const char *, MakeControl>> controls = sharedControls();
        if (variant == R13Variant::V7)
            controls += variant7Controls();
        for (const auto &control : std::as_const(controls)) {
            // The names are decoded as UTF-8 because "btnFamília" has an accented letter, which
            // must compare equal to the test row's text. An empty name matches no entry, so every
            // control is then made.
            if (missing != QString::fromUtf8(control.first))
                control.second(this)->setObjectName(QString::fromUtf8(control.first));
        }
        // Comes after the loop, since the controls must already exist under their names. An
        // R13Error thrown here leaves the constructor, and the base class's destructor then
        // deletes the controls made so far.
        bindControls();
    }
};

} // namespace

// Lets the variant be a column of the test table and be read back with QFETCH.
Q_DECLARE_METATYPE(R13Variant)

class tst_R13MissingControl : public QObject
{
    Q_OBJECT

private slots:
    void missingControlIsNamed_data();
    void missingControlIsNamed();
};

void tst_R13MissingControl::missingControlIsNamed_data()
{
    QTest::addColumn<R13Variant>("variant");
    QTest::addColumn<QString>("missing");
    QTest::newRow("the line list") << R13Variant::V7 << QStringLiteral("DBLookupComboBoxLinha");
    QTest::newRow("the habilitation edit of variant 6") << R13Variant::V6 << QStringLiteral("edtHabilitacao");
    QTest::newRow("the family's lookup button") << R13Variant::V7 << QStringLiteral("btnFamília");
    QTest::newRow("variant 7's ordering choice") << R13Variant::V7 << QStringLiteral("rgOrdenacaoHorarioDesossa");
    QTest::newRow("variant 7's observation box") << R13Variant::V7 << QStringLiteral("edtObservacao");
    // Variant 6 has neither: its window builds without them.
    QTest::newRow("nothing missing in variant 6") << R13Variant::V6 << QString();
    QTest::newRow("nothing missing in variant 7") << R13Variant::V7 << QString();
}

// An empty name means that the window must build; any other name means that its construction must
// throw.
void tst_R13MissingControl::missingControlIsNamed()
{
    QFETCH(R13Variant, variant);
    QFETCH(QString, missing);
    try {
        WindowWithout window(variant, missing);
        // Reached only when the constructor did not throw, which is right only for the rows that
        // leave nothing out.
        QVERIFY2(missing.isEmpty(), qPrintable(missing + QStringLiteral(" was not missed")));
    } catch (const R13Error &error) {
        // For the first row the text must be "Componente DBLookupComboBoxLinha ausente da janela
        // do relatório." In a row with nothing missing, an error naming some control fails here
        // too, as the expected text then has no name in it.
        QCOMPARE(error.message(), QStringLiteral("Componente %1 ausente da janela do relatório.").arg(missing));
    }
}

QTEST_MAIN(tst_R13MissingControl)
#include "tst_r13missingcontrol.moc"
