/*
 * Checks a numeric edit from four sides: how any text is read as a number, how a number is written
 * and painted, what each key does to text and caret, and what happens when the focus comes and
 * goes. Reading is lenient and skips what does not belong to a number, while typing is strict and
 * answers a refused character with a beep. Beeps are counted through a handler installed for the
 * whole run, and the count is cleared before each row. Tests that need only text and keys use a
 * lone edit; those about focus use a shown window with a second edit to move to.
 */
#include "forms/DefaultBeep.h"
#include "forms/NumEdit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <limits>

namespace {
// A global, because the beep handler is a plain function with no object to count in. init() clears
// it, so each row sees only its own beeps.
int g_beeps = 0;
void countBeep()
{
    ++g_beeps;
}
} // namespace

// The numeric edit under the plant's settings: "," decimal separator, "." thousands separator.
class tst_NumEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void readingValue_data();
    void readingValue();
    void displayText_data();
    void displayText();
    void typing_data();
    void typing();
    void decimalsRewriteTheText();
    void ctrlASelectsSoThatTypingReplaces();
    void keyDownSeesEveryKey();
    void focusEntryRewritesAndSelects_data();
    void focusEntryRewritesAndSelects();
    void rangeCheckOnExit_data();
    void rangeCheckOnExit();
    void clickWhileFocusedPlacesTheCaret();
    void activationLossIsNoExitNorEntry();

private:
    // A shown, active window holding the numeric edit and a plain edit after it.
    struct Window
    {
        QWidget widget;
        TNumEdit *num = nullptr;
        QLineEdit *other = nullptr;
    };
    static void show(Window &w);
};

void tst_NumEdit::initTestCase()
{
    setBeepHandler(countBeep);
}

void tst_NumEdit::init()
{
    g_beeps = 0;
}

void tst_NumEdit::cleanupTestCase()
{
    setBeepHandler(nullptr);
}

void tst_NumEdit::show(Window &w)
{
    // The numeric edit is created first, so Tab leads from it to the plain edit and Shift+Tab
    // leads back; the entry and exit tests rely on this.
    auto *layout = new QVBoxLayout(&w.widget);
    w.num = new TNumEdit(&w.widget);
    w.num->setObjectName(QStringLiteral("NumEdit1"));
    w.other = new QLineEdit(&w.widget);
    layout->addWidget(w.num);
    layout->addWidget(w.other);
    w.widget.show();
    w.widget.activateWindow();
    // Focus changes are reported only in an active window, so the callers' focus checks depend on
    // this wait.
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
}

void tst_NumEdit::readingValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("empty: only the leading 0 is left") << "" << 0.0;
    QTest::newRow("a lone minus sign: no digit, so no sign") << "-" << 0.0;
    QTest::newRow("letters only") << "abc" << 0.0;
    QTest::newRow("letters between digits are skipped") << "12a3" << 123.0;
    // Only a minus sign in front of the digits makes the number negative; this one is skipped like
    // a letter.
    QTest::newRow("a minus sign counts only in front") << "5-" << 5.0;
    QTest::newRow("negative fraction") << "-0,5" << -0.5;
    QTest::newRow("thousands separators are skipped") << "1.234,56" << 1234.56;
    // Reading drops the dot and leaves 15. Typing is different: there the dot key enters the
    // decimal separator.
    QTest::newRow("a dot is a thousands separator here") << "1.5" << 15.0;
    // The first comma stays and the second is dropped, so the text reads as 1,23.
    QTest::newRow("only the first decimal separator counts") << "1,2,3" << 1.23;
    QTest::newRow("a trailing separator") << "7," << 7.0;
    QTest::newRow("blanks around the number") << " 42 " << 42.0;
    // A text equal to the edit's own object name counts as no number. By the digit rule alone it
    // would read 1, as "NumEdit2" reads 2 in the next row.
    QTest::newRow("the component name reads 0, not 1") << "NumEdit1" << 0.0;
    QTest::newRow("another name keeps its digit") << "NumEdit2" << 2.0;
    const double infinity = std::numeric_limits<double>::infinity();
    // The largest double is about 1.8e308, a number of 309 digits. The overflow reads as infinity,
    // so the exit check can refuse it; a 0 would pass for a real entry.
    QTest::newRow("310 digits: too large, never 0") << QString(310, QLatin1Char('9')) << infinity;
    QTest::newRow("310 negative digits") << "-" + QString(310, QLatin1Char('9')) << -infinity;
    // The value is 1e-401, far below the smallest double of about 4.9e-324. Too small reads as 0,
    // unlike too large.
    QTest::newRow("400 zeros behind the separator: 0") << "0," + QString(400, QLatin1Char('0')) + "1" << 0.0;
}

void tst_NumEdit::readingValue()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    TNumEdit edit;
    // Needed for the row whose text is the component name; in the other rows the name plays no
    // part.
    edit.setObjectName(QStringLiteral("NumEdit1"));
    edit.setText(text);
    QCOMPARE(edit.Value(), value);
}

void tst_NumEdit::displayText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("showSeparator");
    QTest::addColumn<QString>("painted");
    QTest::addColumn<QString>("text");
    // The grouping exists only in the painted text. The text being edited stays free of thousands
    // separators, and both are rounded to the same decimals.
    QTest::newRow("grouped, rounded to two decimals") << 1234567.891 << 2 << true << "1.234.567,89"
                                                      << "1234567,89";
    QTest::newRow("without separators the display is the plain text") << 1234567.891 << 2 << false << "1234567,89"
                                                                      << "1234567,89";
    QTest::newRow("negative, decimals padded") << -1234.5 << 2 << true << "-1.234,50"
                                               << "-1234,50";
    QTest::newRow("no decimals: no separator") << 1234.0 << 0 << true << "1.234"
                                               << "1234";
    QTest::newRow("zero") << 0.0 << 3 << true << "0,000"
                          << "0,000";
}

void tst_NumEdit::displayText()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(bool, showSeparator);
    QFETCH(QString, painted);
    QFETCH(QString, text);
    TNumEdit edit;
    // The decimals are set before the value, so that setValue() writes the text with the row's own
    // number of decimals.
    edit.setDecimals(decimals);
    edit.setShowSeparator(showSeparator);
    edit.setValue(value);
    QCOMPARE(edit.paintedText(), painted);
    QCOMPARE(edit.text(), text);
}

void tst_NumEdit::typing_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart"); // the caret when selLength is 0
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("beeps");

    const int none = Qt::NoModifier;
    // Without decimals neither separator key has a place in the number: text and caret stay and
    // the edit beeps.
    QTest::newRow("no decimals: comma refused") << 0 << "12" << 2 << 0 << int(Qt::Key_Comma) << none << "12" << 2 << 1;
    QTest::newRow("no decimals: dot refused") << 0 << "12" << 2 << 0 << int(Qt::Key_Period) << none << "12" << 2 << 1;
    QTest::newRow("dot types the decimal separator")
        << 2 << "12" << 2 << 0 << int(Qt::Key_Period) << none << "12," << 3 << 0;
    QTest::newRow("comma types the decimal separator")
        << 2 << "12" << 2 << 0 << int(Qt::Key_Comma) << none << "12," << 3 << 0;
    QTest::newRow("letter refused") << 2 << "12" << 2 << 0 << int(Qt::Key_A) << none << "12" << 2 << 1;
    QTest::newRow("Enter refused") << 2 << "12" << 2 << 0 << int(Qt::Key_Return) << none << "12" << 2 << 1;
    // Ctrl or Alt with a digit is ignored without a beep, because it is no attempt to type a
    // character.
    QTest::newRow("Ctrl+digit types no character")
        << 2 << "12" << 2 << 0 << int(Qt::Key_1) << int(Qt::ControlModifier) << "12" << 2 << 0;
    QTest::newRow("Alt+digit types no character")
        << 2 << "12" << 2 << 0 << int(Qt::Key_1) << int(Qt::AltModifier) << "12" << 2 << 0;
    // Ctrl+B arrives as a control character and is refused like a letter. Ctrl+C and Ctrl+A are
    // commands of the edit and do not beep.
    QTest::newRow("Ctrl+B is a refused control character")
        << 2 << "12" << 2 << 0 << int(Qt::Key_B) << int(Qt::ControlModifier) << "12" << 2 << 1;

    // The caret is 1 from the end of "12". "-12" has 3 characters, so it lands at 3 - 1 = 2.
    QTest::newRow("minus in the middle: sign, caret keeps its distance from the end")
        << 2 << "12" << 1 << 0 << int(Qt::Key_Minus) << none << "-12" << 2 << 0;
    QTest::newRow("minus again removes the sign")
        << 2 << "-12" << 2 << 0 << int(Qt::Key_Minus) << none << "12" << 1 << 0;
    // The caret is 3 from the end, but "12" has only 2 characters: 2 - 3 would be -1, so it is
    // held at 0.
    QTest::newRow("minus at the start of a negative: caret stays at 0")
        << 2 << "-12" << 0 << 0 << int(Qt::Key_Minus) << none << "12" << 0 << 0;
    QTest::newRow("minus on zero changes nothing") << 2 << "0" << 1 << 0 << int(Qt::Key_Minus) << none << "0" << 1 << 0;
    // With everything selected the sign is typed, not toggled: it replaces the text and begins a
    // new number.
    QTest::newRow("minus over the whole text replaces it")
        << 2 << "12" << 0 << 2 << int(Qt::Key_Minus) << none << "-" << 1 << 0;
    QTest::newRow("minus in an empty box types it") << 2 << "" << 0 << 0 << int(Qt::Key_Minus) << none << "-" << 1 << 0;
    // The distance is counted from the start of the selection: 3 - 1 = 2 from the end of "123", so
    // 4 - 2 = 2 in "-123". The selected digit is kept.
    QTest::newRow("minus over part of the text toggles the sign")
        << 2 << "123" << 1 << 1 << int(Qt::Key_Minus) << none << "-123" << 2 << 0;

    // A second separator is never inserted; the caret moves from 0 to 3, just behind the comma,
    // and there is no beep.
    QTest::newRow("separator jumps behind the existing one")
        << 2 << "12,34" << 0 << 0 << int(Qt::Key_Comma) << none << "12,34" << 3 << 0;
    // The comma first gives "1,2345"; two decimals are kept, "1,23", and the caret stands behind
    // the comma at 2.
    QTest::newRow("separator cuts the text to the decimals behind the caret")
        << 2 << "12345" << 1 << 0 << int(Qt::Key_Comma) << none << "1,23" << 2 << 0;
    QTest::newRow("separator over the whole text replaces it")
        << 2 << "1,23" << 0 << 4 << int(Qt::Key_Comma) << none << "," << 1 << 0;

    // Both decimals are taken and the caret is behind them, so there is no later digit to push out
    // and the key is refused.
    QTest::newRow("full decimals: digit at the end refused")
        << 2 << "1,23" << 4 << 0 << int(Qt::Key_5) << none << "1,23" << 4 << 1;
    // The 9 gives "1,923", one decimal too many; the last digit is dropped and "1,92" is left,
    // with the caret behind the 9.
    QTest::newRow("full decimals: digit behind the separator drops the last")
        << 2 << "1,23" << 2 << 0 << int(Qt::Key_9) << none << "1,92" << 3 << 0;
    QTest::newRow("full decimals: Backspace works")
        << 2 << "1,23" << 3 << 0 << int(Qt::Key_Backspace) << none << "1,3" << 2 << 0;
    // Replacing "23" by one digit leaves a single decimal, so the limit does not stand in the way.
    QTest::newRow("full decimals: a selection is replaced")
        << 2 << "1,23" << 2 << 2 << int(Qt::Key_7) << none << "1,7" << 3 << 0;
    // The limit applies only behind the separator; a digit in front of it makes the whole part
    // longer.
    QTest::newRow("full decimals: digits in front of the separator are free")
        << 2 << "1,23" << 1 << 0 << int(Qt::Key_4) << none << "14,23" << 2 << 0;
    QTest::newRow("decimals not full yet") << 2 << "1,2" << 3 << 0 << int(Qt::Key_5) << none << "1,25" << 4 << 0;
    QTest::newRow("full decimals: copy changes nothing")
        << 2 << "1,23" << 3 << 0 << int(Qt::Key_C) << int(Qt::ControlModifier) << "1,23" << 3 << 0;

    // The digit would give "1-5", where the minus no longer stands in front and would not count
    // when read.
    QTest::newRow("digit in front of a minus sign refused")
        << 2 << "-5" << 0 << 0 << int(Qt::Key_1) << none << "-5" << 0 << 1;
    QTest::newRow("digit behind the minus sign") << 2 << "-5" << 1 << 0 << int(Qt::Key_1) << none << "-15" << 2 << 0;
    // The selection covers the minus sign, so the digit replaces it and the number turns positive.
    QTest::newRow("digit over a selection at the start of a negative")
        << 2 << "-5" << 0 << 1 << int(Qt::Key_1) << none << "15" << 1 << 0;
}

void tst_NumEdit::typing()
{
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);
    QFETCH(int, caret);
    QFETCH(int, beeps);

    TNumEdit edit;
    edit.setDecimals(decimals);
    // setText() moves the caret to the end and drops any selection, so it has to come before the
    // caret or the selection is placed.
    edit.setText(text);
    if (selLength > 0)
        edit.setSelection(selStart, selLength);
    else
        edit.setCursorPosition(selStart);
    // The key goes straight to the edit, which needs neither a shown window nor the focus for it.
    QTest::keyClick(&edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(edit.text(), expected);
    QCOMPARE(edit.cursorPosition(), caret);
    QCOMPARE(g_beeps, beeps);
}

// A family code typed over another: Ctrl+A selects the whole box, without a beep, and the digits
// typed next replace the old code instead of joining it ("1101" then 9999 gives 9999).
void tst_NumEdit::ctrlASelectsSoThatTypingReplaces()
{
    TNumEdit edit;
    edit.setDecimals(0);
    edit.setText(QStringLiteral("1101"));
    // With the caret in the middle and nothing selected, the digits would join the old code as
    // "11999901".
    edit.setCursorPosition(2);
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(edit.selectedText(), QStringLiteral("1101"));
    QTest::keyClicks(&edit, QStringLiteral("9999"));
    QCOMPARE(edit.text(), QStringLiteral("9999"));
    QCOMPARE(edit.Value(), 9999.0);
    QCOMPARE(g_beeps, 0);
}

void tst_NumEdit::decimalsRewriteTheText()
{
    TNumEdit edit;
    // The text is read as 1234.6, the dot being skipped. Three decimals rewrite it as "1234,600",
    // and none then rounds it up to "1235".
    edit.setText(QStringLiteral("1.234,6"));
    edit.setDecimals(3);
    QCOMPARE(edit.text(), QStringLiteral("1234,600"));
    edit.setDecimals(0);
    QCOMPARE(edit.text(), QStringLiteral("1235"));
}

void tst_NumEdit::keyDownSeesEveryKey()
{
    TNumEdit edit;
    qRegisterMetaType<Qt::KeyboardModifiers>(); // for the spy to keep it (Qt 5 knows it only so)
    QSignalSpy keyDown(&edit, &TNumEdit::OnKeyDown);
    // A plain click sends one key press. The click with Ctrl sends two, first Ctrl and then
    // PageDown, which makes three signals in all.
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_PageDown, Qt::ControlModifier);
    // Every key goes down, the Ctrl key itself included.
    QCOMPARE(keyDown.count(), 3);
    // Argument 1 of the signal is the key and argument 2 the modifiers held with it.
    QCOMPARE(keyDown.at(0).at(1).toInt(), int(Qt::Key_Return));
    QCOMPARE(keyDown.at(1).at(1).toInt(), int(Qt::Key_Control));
    QCOMPARE(keyDown.at(2).at(1).toInt(), int(Qt::Key_PageDown));
    QCOMPARE(keyDown.at(2).at(2).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ControlModifier));
    QCOMPARE(g_beeps, 1); // the Enter character itself is refused
}

void tst_NumEdit::focusEntryRewritesAndSelects_data()
{
    QTest::addColumn<bool>("byClick");
    QTest::newRow("by keyboard") << false;
    QTest::newRow("by a click") << true;
}

void tst_NumEdit::focusEntryRewritesAndSelects()
{
    QFETCH(bool, byClick);
    Window w;
    show(w);
    // A text put in by code is left as it is, stray letter included, until the edit is entered.
    // Entry reads it as 1234.5 and writes it back with two decimals.
    w.num->setText(QStringLiteral("1.234,5x"));
    // The focus is moved away before the spy starts, so the one entry counted is the one made by
    // the click or the key.
    w.other->setFocus();
    QSignalSpy entered(w.num, &TNumEdit::OnEnter);
    if (byClick)
        QTest::mouseClick(w.num, Qt::LeftButton, {}, QPoint(3, w.num->height() / 2));
    else
        QTest::keyClick(w.other, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(w.num->hasFocus());
    QCOMPARE(entered.count(), 1);
    QCOMPARE(w.num->text(), QStringLiteral("1234,50"));
    // Everything must be selected after a click too, although a click in a line edit normally just
    // places the caret.
    QCOMPARE(w.num->selectedText(), w.num->text());
}

void tst_NumEdit::clickWhileFocusedPlacesTheCaret()
{
    Window w;
    show(w);
    w.num->setValue(12345);
    w.num->setFocus();
    QVERIFY(w.num->hasFocus());
    // Taking the focus selects the text; without that selection the check after the click would
    // prove nothing.
    QVERIFY(w.num->hasSelectedText());
    QTest::mouseClick(w.num, Qt::LeftButton, {}, QPoint(3, w.num->height() / 2));
    // Only the click that brings the focus selects everything. A later one places the caret as in
    // any line edit, or the user could never reach a single digit.
    QVERIFY(!w.num->hasSelectedText());
}

void tst_NumEdit::rangeCheckOnExit_data()
{
    QTest::addColumn<double>("minValue");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("withHandler");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("pasted"); // a text put in once the edit has the focus
    QTest::newRow("above the range, beeps") << 1.0 << 10.0 << 11.0 << false << false << QString();
    QTest::newRow("above the range, calls OnOutOfRange") << 1.0 << 10.0 << 11.0 << true << false << QString();
    QTest::newRow("below the range") << 1.0 << 10.0 << 0.5 << false << false << QString();
    QTest::newRow("the lower bound is in") << 1.0 << 10.0 << 1.0 << false << true << QString();
    QTest::newRow("the upper bound is in") << 1.0 << 10.0 << 10.0 << false << true << QString();
    // Two zero bounds switch the range off, so even -1e9 may leave. In the next row one bound is
    // set, the range is 0 to 5 and 6 is refused.
    QTest::newRow("both bounds 0: no range") << 0.0 << 0.0 << -1e9 << false << true << QString();
    QTest::newRow("one bound 0 is still a range") << 0.0 << 5.0 << 6.0 << false << false << QString();
    const QString huge(310, QLatin1Char('9'));
    // With no range set the edit still refuses to be left, because the text reads as infinity.
    QTest::newRow("310 digits pasted, no range: refused") << 0.0 << 0.0 << 1.0 << false << false << huge;
    QTest::newRow("310 digits pasted, calls OnOutOfRange") << 0.0 << 0.0 << 1.0 << true << false << huge;
    QTest::newRow("310 negative digits pasted in a range") << -10.0 << 10.0 << 1.0 << false << false << "-" + huge;
    // The text is 1e308, which still fits in a double, so no limit is broken and the exit goes
    // through.
    QTest::newRow("309 digits are a number")
        << 0.0 << 0.0 << 1.0 << false << true << "1" + QString(308, QLatin1Char('0'));
}

void tst_NumEdit::rangeCheckOnExit()
{
    QFETCH(double, minValue);
    QFETCH(double, maxValue);
    QFETCH(double, value);
    QFETCH(bool, withHandler);
    QFETCH(bool, passes);
    QFETCH(QString, pasted);

    Window w;
    show(w);
    w.num->setMinValue(minValue);
    w.num->setMaxValue(maxValue);
    w.num->setValue(value);
    w.num->setFocus();
    // Entry rewrites the text from its value, so the long text goes in only after the edit has the
    // focus, as a paste would.
    if (!pasted.isEmpty())
        w.num->setText(pasted);
    // Drops the selection made on entry. Otherwise the last check could not tell whether the
    // refused exit selected the text again.
    w.num->setCursorPosition(0);
    QSignalSpy exited(w.num, &TNumEdit::OnExit);
    int outOfRange = 0;
    if (withHandler)
        connect(w.num, &TNumEdit::OnOutOfRange, w.num, [&](TNumEdit *sender) {
            QCOMPARE(sender, w.num);
            ++outOfRange;
        });
    QTest::keyClick(w.num, Qt::Key_Tab);

    // A refused exit sends no OnExit and leaves the focus in the edit, so a handler of OnExit runs
    // only for a value that was accepted.
    QCOMPARE(exited.count(), passes ? 1 : 0);
    QCOMPARE(w.other->hasFocus(), passes);
    QCOMPARE(w.num->hasFocus(), !passes);
    // The two answers exclude each other: with a handler connected OnOutOfRange is sent once and
    // there is no beep, without one there is a single beep.
    QCOMPARE(outOfRange, !passes && withHandler ? 1 : 0);
    QCOMPARE(g_beeps, !passes && !withHandler ? 1 : 0);
    if (!passes)
        QCOMPARE(w.num->selectedText(), w.num->text());
}

void tst_NumEdit::activationLossIsNoExitNorEntry()
{
    Window w;
    show(w);
    w.num->setMinValue(1);
    w.num->setMaxValue(10);
    // The value lies outside 1 to 10, so an exit check run by mistake when the window loses
    // activation would beep.
    w.num->setValue(11);
    w.num->setFocus();
    // Removes the selection made on entry and sets a caret position that a second entry would
    // change.
    w.num->setCursorPosition(1);
    QSignalSpy entered(w.num, &TNumEdit::OnEnter);
    QSignalSpy exited(w.num, &TNumEdit::OnExit);
    QWidget second;
    second.show();
    second.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&second));
    QCOMPARE(exited.count(), 0);
    QCOMPARE(g_beeps, 0);
    // The inactive window still remembers its focus widget; hasFocus() would be false here,
    // because another window is active.
    QCOMPARE(w.widget.focusWidget(), w.num);

    // Coming back is no entry either: no OnEnter, the caret stays where it was.
    w.widget.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    QVERIFY(w.num->hasFocus());
    QCOMPARE(entered.count(), 0);
    QCOMPARE(w.num->cursorPosition(), 1);
    QVERIFY(!w.num->hasSelectedText());
}

QTEST_MAIN(tst_NumEdit)
#include "tst_numedit.moc"
