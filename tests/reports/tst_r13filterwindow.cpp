// The filter window of report R13, variant 7, on the fixture plant: its controls and defaults, the
// date switches, the exit checks of the family, habilitation and order edits with their messages,
// and the run with its checks and its preview.

#include "R13TestSupport.h"

#include "forms/NumEdit.h"
#include "forms/U_Preview7.h"
#include "reportengine/Report.h"
#include "reportengine/ReportDocument.h"
#include "reportengine/ReportViewer.h"
#include "reports/U_RMapeamentoDesossaV7.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

using namespace R13TestSupport;

// Tests the R13 filter window by itself: its layout and starting values, the checks made when an
// edit is left, and the run from button to preview. Every test gets a plant and a window of its
// own from init. The exit checks are started by moving the focus, through leave, and the runs by
// clicking the window's own buttons. Watches for message boxes and previews are set up before the
// action they observe, because those windows appear while the action is running. The stopped runs
// are checked for their message and for having produced no preview.
class tst_R13FilterWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void captionSizeAndControls_data();
    void captionSizeAndControls();
    void tabOrder();
    void defaults();
    void dateSwitches();
    void familyExitCheck();
    void habilitationExitCheck();
    void orderCaption();
    void runPreviewsTheReport();
    void runStopsOnDeboningRange();
    void runStopsOnRefusedFamily();
    void runStopsOnBadOrder();
    void runStopsOnDatabaseError();

private:
    template<class T> T *control(const char *name) const;
    void leave(QWidget *edit, const QString &text);
    void setFixtureDay();

    // Declared before the window so that it is destroyed after it, even if cleanup has not run.
    std::unique_ptr<Plant> m_plant;
    std::unique_ptr<TF_RMapeamentoDesossaV7> m_window;
};

template<class T> T *tst_R13FilterWindow::control(const char *name) const
{
    // Qualified because the member template hides the free function of the same name.
    return R13TestSupport::control<T>(m_window.get(), name);
}

void tst_R13FilterWindow::init()
{
    // The plant comes first because the window takes its data from it, such as the lines in its
    // combo box.
    m_plant = std::make_unique<Plant>();
    m_window = std::make_unique<TF_RMapeamentoDesossaV7>();
    // Leaves text in the box before the window is shown. defaults then finds the box empty, which
    // proves that showing the window clears what an earlier use left there.
    control<QPlainTextEdit>("edtObservacao")->setPlainText(QStringLiteral("da vez anterior"));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void tst_R13FilterWindow::cleanup()
{
    // Takes down in the reverse order of init, so the window never outlives its plant.
    m_window.reset();
    m_plant.reset();
}

// Types a value into an edit and moves the focus on, as the user leaves it.
void tst_R13FilterWindow::leave(QWidget *edit, const QString &text)
{
    // A message box that closed leaves the window to be activated again.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    edit->setFocus();
    // The exit check runs only when the edit loses the focus, so the edit must really have it
    // first.
    QTRY_VERIFY(edit->hasFocus());
    // The family and habilitation edits take this path as line edits, with their old content
    // selected so that typing replaces it. Any other widget passed in has to be a QPlainTextEdit.
    if (auto *line = qobject_cast<QLineEdit *>(edit)) {
        line->selectAll();
        QTest::keyClicks(line, text);
    } else {
        // The text is set directly, without key presses. The edit still has the focus, so leaving
        // it below starts the exit check just the same.
        qobject_cast<QPlainTextEdit *>(edit)->setPlainText(text);
    }
    // There is no wait for the edit to lose the focus, because a refused exit gives it back. The
    // callers check where the focus ends up.
    control<QCheckBox>("cbCamarasSequestro")->setFocus();
}

// The window starts with today's date in both slaughter edits and that filter on. The runs need
// the fixture's day instead, or they would depend on the date of the test.
void tst_R13FilterWindow::setFixtureDay()
{
    control<QDateEdit>("cxDateEditDataAbate")->setDate(QDate(2026, 3, 10));
    control<QDateEdit>("cxDateEditDataAbateFinal")->setDate(QDate(2026, 3, 10));
}

void tst_R13FilterWindow::captionSizeAndControls_data()
{
    // The rows give position and size inside the parent widget. An empty text means that the text
    // is not compared, as for edits and the ordering group.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::newRow("line") << "DBLookupComboBoxLinha" << QRect(115, 83, 353, 21) << QString();
    QTest::newRow("family") << "edtFamilia" << QRect(115, 109, 70, 21) << QString();
    QTest::newRow("family caption") << "lblFamilia" << QRect(218, 112, 250, 13) << "<Todas>";
    QTest::newRow("habilitation") << "edtHabilitacao" << QRect(115, 184, 81, 21) << QString();
    QTest::newRow("orders") << "edtOrdemProducao" << QRect(115, 210, 81, 72) << QString();
    QTest::newRow("observation") << "edtObservacao" << QRect(115, 288, 353, 82) << QString();
    QTest::newRow("sequestration") << "cbCamarasSequestro" << QRect(115, 376, 288, 17)
                                   << "Imprimir Carcaças contidas em Câmaras de Sequestro";
    QTest::newRow("weight") << "ckbExibePeso" << QRect(115, 394, 300, 17) << "Exibir Peso da Desossa";
    QTest::newRow("time") << "ckbExibeHorario" << QRect(115, 412, 300, 17) << "Exibir Horário da Desossa";
    QTest::newRow("legend") << "CkB_ExibirLegenda" << QRect(115, 431, 300, 17) << "Exibir Quadro Legenda";
    QTest::newRow("chamber") << "chkExebirCamara" << QRect(115, 450, 300, 17) << "Exibir a Coluna Câmara";
    QTest::newRow("sisbov") << "CkbExibirSisBov" << QRect(115, 468, 154, 17) << "Exibir a Coluna SISBOV";
    QTest::newRow("ordering") << "rgOrdenacao" << QRect(105, 489, 356, 24) << QString();
    QTest::newRow("ordering caption") << "lblOrdenacao" << QRect(5, 494, 105, 13) << "Ordenação";
    QTest::newRow("family button") << "btnFamília" << QRect(190, 109, 21, 21) << QString();
    // The date rows, whose edits grow to show their dates, are tested with both variants' layout.
}

void tst_R13FilterWindow::captionSizeAndControls()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("R13 - Mapeamento de Quartos Desossados"));
    QCOMPARE(m_window->size(), QSize(505, 543));
    auto *widget = m_window->findChild<QWidget *>(name);
    // Names the missing widget in the failure and stops before the pointer is used.
    QVERIFY2(widget, qPrintable(name));
    // An option box whose caption the font in use draws wider grows to the right to show it whole.
    if (qobject_cast<QCheckBox *>(widget))
        geometry.setWidth(std::max(geometry.width(), widget->sizeHint().width()));
    QCOMPARE(widget->geometry(), geometry);
    // Read as a property so that labels and check boxes can be compared without casting to either.
    if (!text.isEmpty())
        QCOMPARE(widget->property("text").toString(), text);
}

void tst_R13FilterWindow::tabOrder()
{
    // The order is not that of the screen alone: the final slaughter date comes before the first
    // one, and each date switch comes after its two edits.
    const QStringList expected{"DBLookupComboBoxLinha",
                               "edtFamilia",
                               "cxDateEditDataAbateFinal",
                               "cxDateEditDataAbate",
                               "cbFiltrarDataAbate",
                               "cxDateEditDataDesossaInicial",
                               "cxDateEditDataDesossaFinal",
                               "cbFiltrarDataDesossa",
                               "edtHabilitacao",
                               "edtOrdemProducao",
                               "edtObservacao",
                               "cbCamarasSequestro",
                               "ckbExibePeso",
                               "ckbExibeHorario",
                               "CkB_ExibirLegenda",
                               "chkExebirCamara",
                               "CkbExibirSisBov"};
    QStringList order;
    QWidget *start = control<QWidget>("DBLookupComboBoxLinha");
    // The focus chain is a ring, so the walk needs a fixed beginning, the line combo box. Widgets
    // that are not in the list, such as the inner parts of compound controls, are passed over, and
    // a name already met is not added again.
    for (QWidget *w = start; order.size() < expected.size(); w = w->nextInFocusChain()) {
        if (expected.contains(w->objectName()) && !order.contains(w->objectName()))
            order << w->objectName();
    }
    QCOMPARE(order, expected);
    // The lookup buttons do not take the focus, so they are no tab stops and clicking one does not
    // by itself move the focus off an edit.
    for (const char *button : {"btnFamília", "btnHabiitacao", "btnOrdemProducao"})
        QCOMPARE(control<QToolButton>(button)->focusPolicy(), Qt::NoFocus);
}

void tst_R13FilterWindow::defaults()
{
    const QDate today = QDate::currentDate();
    // The current company's line comes first; the slaughter line is no deboning line.
    auto *linha = control<QComboBox>("DBLookupComboBoxLinha");
    // Two entries are expected in all: the slaughter line in the plant must not be among them.
    QCOMPARE(linha->count(), 2);
    QCOMPARE(linha->currentText(), QStringLiteral("DESOSSA UM"));
    QCOMPARE(control<TNumEdit>("edtFamilia")->text(), QStringLiteral("0"));
    QCOMPARE(control<QLabel>("lblFamilia")->text(), QStringLiteral("<Todas>"));
    QCOMPARE(control<TNumEdit>("edtHabilitacao")->Value(), 0.0);
    QCOMPARE(control<QLabel>("lblHabilitacao")->text(), QStringLiteral("<Todas>"));
    QCOMPARE(control<QLabel>("txtOrdemProducao")->text(), QStringLiteral("<Todas>"));
    QVERIFY(control<QPlainTextEdit>("edtOrdemProducao")->toPlainText().isEmpty());
    QVERIFY(control<QPlainTextEdit>("edtObservacao")->toPlainText().isEmpty());

    QCOMPARE(control<QDateEdit>("cxDateEditDataAbate")->date(), today);
    QCOMPARE(control<QDateEdit>("cxDateEditDataAbateFinal")->date(), today);
    QCOMPARE(control<QDateTimeEdit>("cxDateEditDataDesossaInicial")->date(), today);
    // The final edge starts at the current time and not at the end of the day. The minute of
    // leeway covers the time since the window was set up.
    QVERIFY(control<QDateTimeEdit>("cxDateEditDataDesossaFinal")->dateTime().secsTo(QDateTime::currentDateTime()) < 60);
    QVERIFY(control<QCheckBox>("cbFiltrarDataAbate")->isChecked());
    QVERIFY(control<QDateEdit>("cxDateEditDataAbate")->isEnabled());
    // The two date filters start in opposite states, slaughter on and deboning off, and the edits
    // are enabled or disabled to match.
    QVERIFY(!control<QCheckBox>("cbFiltrarDataDesossa")->isChecked());
    QVERIFY(!control<QDateTimeEdit>("cxDateEditDataDesossaInicial")->isEnabled());
    QVERIFY(!control<QDateTimeEdit>("cxDateEditDataDesossaFinal")->isEnabled());

    for (const char *box : {"cbCamarasSequestro", "ckbExibePeso", "ckbExibeHorario", "CkB_ExibirLegenda",
                            "chkExebirCamara", "CkbExibirSisBov"})
        QVERIFY2(control<QCheckBox>(box)->isChecked(), box);
    QVERIFY(control<QRadioButton>("rgOrdenacaoSequenciaAbate")->isChecked());

    // The same defaults are read again through currentFilter, so that controls and filter cannot
    // drift apart unnoticed. Here 10 is the id of the line DESOSSA UM, and the ordering 0 goes
    // with the option checked above.
    const R13Filter filter = m_window->currentFilter();
    QCOMPARE(filter.idLinhaProducao, 10.0);
    QCOMPARE(filter.familia, 0);
    QCOMPARE(filter.ordenacao, 0);
    QVERIFY(filter.filtrarDataAbate && !filter.filtrarDataDesossa && filter.camarasSequestro);
}

void tst_R13FilterWindow::dateSwitches()
{
    auto *abate = control<QCheckBox>("cbFiltrarDataAbate");
    auto *desossa = control<QCheckBox>("cbFiltrarDataDesossa");
    // The slaughter filter starts on, so this click turns it off and the last one in the test
    // turns it on again.
    QTest::mouseClick(abate, Qt::LeftButton);
    QVERIFY(!control<QDateEdit>("cxDateEditDataAbate")->isEnabled());
    QVERIFY(!control<QDateEdit>("cxDateEditDataAbateFinal")->isEnabled());
    QVERIFY(!m_window->currentFilter().filtrarDataAbate);
    QTest::mouseClick(desossa, Qt::LeftButton);
    QVERIFY(control<QDateTimeEdit>("cxDateEditDataDesossaInicial")->isEnabled());
    // Besides being enabled, an edit in use must be drawn on white.
    QCOMPARE(control<QDateTimeEdit>("cxDateEditDataDesossaFinal")->palette().color(QPalette::Base), QColor(Qt::white));
    QVERIFY(m_window->currentFilter().filtrarDataDesossa);
    QTest::mouseClick(abate, Qt::LeftButton);
    QVERIFY(control<QDateEdit>("cxDateEditDataAbate")->isEnabled());
}

void tst_R13FilterWindow::familyExitCheck()
{
    auto *familia = control<TNumEdit>("edtFamilia");
    auto *caption = control<QLabel>("lblFamilia");
    {
        // The block limits the watch to the refused code, so it is gone before the valid codes are
        // tried.
        MessageBoxWatch watch;
        // The fixture has no family 999, so the exit check has to refuse it.
        leave(familia, QStringLiteral("999"));
        QTRY_COMPARE(watch.count(), 1);
        QCOMPARE(watch.text(), QStringLiteral("Família de Rendimento não encontrada no Sistema!"));
        QCOMPARE(watch.icon(), QMessageBox::Warning);
        QCOMPARE(watch.title(), m_window->windowTitle());
    }
    QCOMPARE(familia->text(), QStringLiteral("0"));
    QCOMPARE(caption->text(), QStringLiteral("<Todas>"));
    // Waited for, because the focus first leaves the edit and is then brought back.
    QTRY_COMPARE(m_window->focusWidget(), familia); // the exit was refused

    leave(familia, QStringLiteral("101"));
    QCOMPARE(caption->text(), QStringLiteral("TRASEIRO ESPECIAL"));
    // Code 0 is accepted as all families and is not looked up as a code of its own.
    leave(familia, QStringLiteral("0"));
    QCOMPARE(caption->text(), QStringLiteral("<Todas>"));
}

void tst_R13FilterWindow::habilitationExitCheck()
{
    auto *habilitacao = control<TNumEdit>("edtHabilitacao");
    auto *caption = control<QLabel>("lblHabilitacao");
    // Starts from a valid habilitation, so that the reset after the unknown 77 shows as a change
    // from 2 to 0 and from its name to <Todas>.
    leave(habilitacao, QStringLiteral("2"));
    QCOMPARE(caption->text(), QStringLiteral("UNIAO EUROPEIA"));
    {
        MessageBoxWatch watch;
        leave(habilitacao, QStringLiteral("77"));
        QTRY_COMPARE(watch.count(), 1);
        QCOMPARE(watch.text(), QStringLiteral("Habilitação não encontrada!"));
        // An unknown habilitation is reported as an error, while an unknown family gives only a
        // warning.
        QCOMPARE(watch.icon(), QMessageBox::Critical);
        QCOMPARE(watch.title(), m_window->windowTitle());
    }
    QCOMPARE(habilitacao->Value(), 0.0);
    QCOMPARE(caption->text(), QStringLiteral("<Todas>"));
    // Here lies the difference from the family edit: the code is reset as well, but the exit is
    // allowed, so the user is not held in the edit.
    QTRY_COMPARE(m_window->focusWidget(), control<QCheckBox>("cbCamarasSequestro")); // the focus moved on
}

void tst_R13FilterWindow::orderCaption()
{
    auto *ordens = control<QPlainTextEdit>("edtOrdemProducao");
    leave(ordens, QStringLiteral("500\n501"));
    QCOMPARE(control<QLabel>("txtOrdemProducao")->text(), QString());
    // Lines holding only spaces count as no orders, so the caption returns to <Todas>.
    leave(ordens, QStringLiteral(" \n "));
    QCOMPARE(control<QLabel>("txtOrdemProducao")->text(), QStringLiteral("<Todas>"));
}

void tst_R13FilterWindow::runPreviewsTheReport()
{
    setFixtureDay();
    // An observation with wording of its own, so that finding it among the preview texts proves it
    // travelled from the edit to the page.
    control<QPlainTextEdit>("edtObservacao")->setPlainText(QStringLiteral("Sem ocorrências"));
    PreviewWatch previews;
    m_window->B_Visualiza()->click();
    QCOMPARE(previews.count, 1);
    // The six records are what the fixture gives for its day with no other narrowing.
    // runStopsOnRefusedFamily expects the same number after the family has been reset.
    QCOMPARE(m_window->relatorio().cds_Relatorio().recordCount(), 6);
    QVERIFY(previews.texts.contains(QStringLiteral("Total Geral")));
    QVERIFY(previews.texts.contains(QStringLiteral("Sem ocorrências")));
    // The day set in the date edits, in the day, month, year form in which the report prints it.
    QVERIFY(previews.texts.contains(QStringLiteral("10/03/2026")));
}

void tst_R13FilterWindow::runStopsOnDeboningRange()
{
    setFixtureDay();
    // The range is off by default, and the edges are set only after it has been switched on.
    QTest::mouseClick(control<QCheckBox>("cbFiltrarDataDesossa"), Qt::LeftButton);
    // The start, 11/03 at 08:00, lies a day after the end, 10/03 at 08:00, which is what the run
    // has to refuse.
    control<QDateTimeEdit>("cxDateEditDataDesossaInicial")->setDateTime(QDateTime(QDate(2026, 3, 11), QTime(8, 0)));
    control<QDateTimeEdit>("cxDateEditDataDesossaFinal")->setDateTime(QDateTime(QDate(2026, 3, 10), QTime(8, 0)));
    PreviewWatch previews;
    MessageBoxWatch messages;
    m_window->B_Visualiza()->click();
    QTRY_COMPARE(messages.count(), 1);
    QCOMPARE(messages.text(), QStringLiteral("Data Final maior do que a data Inicial !"));
    // This message is shown without an icon, unlike the other messages tested here.
    QCOMPARE(messages.icon(), QMessageBox::NoIcon);
    QCOMPARE(messages.title(), m_window->windowTitle());
    QCOMPARE(previews.count, 0);
    // The report's data set was never opened, so the range is checked before any data is fetched.
    QVERIFY(!m_window->relatorio().cds_Relatorio().isActive());
    // The focus goes to the first edge of the range, ready to be corrected.
    QTRY_COMPARE(m_window->focusWidget(), control<QDateTimeEdit>("cxDateEditDataDesossaInicial"));
}

// A family code refused as the run takes the focus off its edit stops the run: the user was told.
void tst_R13FilterWindow::runStopsOnRefusedFamily()
{
    setFixtureDay();
    auto *familia = control<TNumEdit>("edtFamilia");
    // The helper leave is not used here: the focus must still be in the edit when the run starts,
    // so that the run itself sets off the exit check.
    familia->setFocus();
    QTRY_VERIFY(familia->hasFocus());
    familia->selectAll();
    QTest::keyClicks(familia, QStringLiteral("999"));
    PreviewWatch previews;
    MessageBoxWatch messages;
    // A click made from code does not move the focus as a mouse click might, so it is the run that
    // takes the focus off the edit.
    m_window->B_Visualiza()->click();
    QTRY_COMPARE(messages.count(), 1);
    QCOMPARE(messages.text(), QStringLiteral("Família de Rendimento não encontrada no Sistema!"));
    QCOMPARE(messages.title(), m_window->windowTitle());
    // The refusal has already reset the code to 0, but the run must not go on with a filter the
    // user did not ask for.
    QCOMPARE(previews.count, 0);
    // The next run goes on with the family reset to all.
    m_window->B_Visualiza()->click();
    QCOMPARE(previews.count, 1);
    QCOMPARE(m_window->relatorio().cds_Relatorio().recordCount(), 6);
}

void tst_R13FilterWindow::runStopsOnBadOrder()
{
    setFixtureDay();
    // The first line is a valid order and the second a word, so one good line is not enough to let
    // the run through.
    control<QPlainTextEdit>("edtOrdemProducao")->setPlainText(QStringLiteral("500\nquinhentos"));
    PreviewWatch previews;
    MessageBoxWatch messages;
    // Uses the print button, to show that printing goes through the same check as the preview.
    m_window->B_Imprime()->click();
    QTRY_COMPARE(messages.count(), 1);
    // Only the quoted line is looked for, since the message has to tell the user which of the
    // lines is wrong.
    QVERIFY2(messages.text().contains(QLatin1String("'quinhentos'")), qPrintable(messages.text()));
    QCOMPARE(messages.icon(), QMessageBox::Critical);
    QCOMPARE(messages.title(), m_window->windowTitle());
    QCOMPARE(previews.count, 0);
    // The order lines are read before the data set is opened, so a bad one costs no query.
    QVERIFY(!m_window->relatorio().cds_Relatorio().isActive());
    QTRY_COMPARE(m_window->focusWidget(), control<QPlainTextEdit>("edtOrdemProducao")); // the line to mend
}

void tst_R13FilterWindow::runStopsOnDatabaseError()
{
    setFixtureDay();
    // Closed only after the window has loaded its lists, so the failure comes from the run and not
    // from opening the window.
    m_plant->connection().close();
    PreviewWatch previews;
    MessageBoxWatch messages;
    m_window->B_Visualiza()->click();
    QTRY_COMPARE(messages.count(), 1);
    QCOMPARE(messages.icon(), QMessageBox::Critical);
    QCOMPARE(messages.title(), m_window->windowTitle());
    // The wording of a database error depends on the driver, so it is enough that the message says
    // something.
    QVERIFY(!messages.text().isEmpty());
    // After a failed query there must be no preview, not even an empty one.
    QCOMPARE(previews.count, 0);
}

QTEST_MAIN(tst_R13FilterWindow)
#include "tst_r13filterwindow.moc"
