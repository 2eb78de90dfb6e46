#include "forms/NumEdit.h"

#include "format/FormatSettings.h"
#include "forms/DefaultBeep.h"

#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>
#include <limits>

namespace {

constexpr QChar kNone;
constexpr QChar kCopy(3);
constexpr QChar kBackspace(8);
constexpr QChar kEnter(13);
constexpr QChar kPaste(22);
constexpr QChar kCut(24);

QChar decimalSeparator()
{
    return FormatSettings::instance().decimalSeparator;
}

// The character a key produces on the host platform: clipboard keys and Ctrl+letter give their
// control codes; keys without a character (arrows, Home, Delete...), other Ctrl and Alt combinations
// and Escape, which belongs to the window, give none.
QChar keyCharacter(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy))
        return kCopy;
    if (event->matches(QKeySequence::Paste))
        return kPaste;
    if (event->matches(QKeySequence::Cut))
        return kCut;
    switch (event->key()) {
    case Qt::Key_Backspace:
        return kBackspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kEnter;
    default:
        break;
    }
    const Qt::KeyboardModifiers mods =
        event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier);
    if (mods == Qt::ControlModifier && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        return QChar(event->key() - Qt::Key_A + 1);
    if (mods != Qt::NoModifier)
        return kNone;
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return kNone;
    return text.at(0);
}

bool isClipboardKey(QChar key)
{
    return key == kCopy || key == kPaste || key == kCut;
}

Qt::Alignment qtAlignment(TNumEdit::TAlignment alignment)
{
    switch (alignment) {
    case TNumEdit::taLeftJustify:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case TNumEdit::taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case TNumEdit::taRightJustify:
        break;
    }
    return Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent)
{
    QLineEdit::setAlignment(qtAlignment(FAlignment));
}

void TNumEdit::setAlignment(TAlignment alignment)
{
    if (alignment == FAlignment)
        return;
    FAlignment = alignment;
    QLineEdit::setAlignment(qtAlignment(alignment));
    if (hasFocus())
        selectAll();
}

void TNumEdit::setDecimals(int decimals)
{
    FDecimals = qBound(0, decimals, 255);
    rewriteText();
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setShowSeparator(bool show)
{
    if (show == FShowSeparator)
        return;
    FShowSeparator = show;
    update();
}

double TNumEdit::Value() const
{
    const QString current = text();
    if (current == objectName())
        return 0;
    const QChar separator = decimalSeparator();
    QString working(QStringLiteral("0"));
    bool separatorSeen = false;
    for (const QChar c : current) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            working += c;
        } else if (c == separator && !separatorSeen) {
            working += c;
            separatorSeen = true;
        }
    }
    if (working.endsWith(separator))
        working.chop(1);
    double number = 0;
    // The working text is a well-formed number: it fails to convert only when it is too large for a
    // double (some 310 digits before the separator), read as infinite then, never as 0, which a code
    // box takes for "all"; or too small (hundreds of zeros behind the separator), which is 0.
    if (!FormatSettings::instance().strToFloat(working, &number)) {
        qsizetype wholeDigits = 0; // before the separator, from the first that is not 0
        for (const QChar c : working) {
            if (c == separator)
                break;
            if (wholeDigits > 0 || c != QLatin1Char('0'))
                ++wholeDigits;
        }
        number =
            wholeDigits > std::numeric_limits<double>::max_exponent10 ? std::numeric_limits<double>::infinity() : 0;
    }
    if (working != QLatin1String("0") && current.startsWith(QLatin1Char('-')))
        return -number;
    return number;
}

void TNumEdit::setValue(double value)
{
    setText(formatted(value, false));
    if (hasFocus())
        selectAll();
    update();
}

QString TNumEdit::paintedText() const
{
    return formatted(Value(), FShowSeparator);
}

// Fixed-point text with exactly Decimals digits after the separator.
QString TNumEdit::formatted(double value, bool thousands) const
{
    QString format = thousands ? QStringLiteral("#,0") : QStringLiteral("0");
    if (FDecimals > 0)
        format += QLatin1Char('.') + QString(FDecimals, QLatin1Char('0'));
    return FormatSettings::instance().formatFloat(format, value);
}

void TNumEdit::rewriteText()
{
    setText(formatted(Value(), false));
}

int TNumEdit::caret() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

bool TNumEdit::wholeTextSelected() const
{
    return selectedText().length() == text().length();
}

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    emit OnKeyDown(this, event->key(), event->modifiers());
    // Ctrl+A selects the whole number, so that what is typed next replaces it.
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        event->accept();
        return;
    }
    QChar key = keyCharacter(event);
    if (key.isNull() && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        // Alt+digit and the like type nothing here (the edit itself would type them unfiltered).
        event->ignore();
        return;
    }
    if (key.isNull() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    key = filterKey(key);
    if (key == QLatin1Char('-'))
        key = toggleSign(key);
    if (key == decimalSeparator())
        key = jumpSeparator(key);
    if (!key.isNull() && key != kBackspace && !isClipboardKey(key))
        key = limitDecimals(key);

    if (key.isNull())
        event->accept();
    else if (key == kBackspace || isClipboardKey(key))
        QLineEdit::keyPressEvent(event);
    else
        insert(QString(key));
}

// Accepts digits, both separator keys (as the decimal separator), the minus key, Backspace and the
// clipboard keys; nothing may be typed in front of a minus sign, no separator without decimals.
QChar TNumEdit::filterKey(QChar key) const
{
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        key = decimalSeparator();
    const bool allowed = (key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QLatin1Char(',') ||
                         key == QLatin1Char('.') || key == QLatin1Char('-') || key == kBackspace || isClipboardKey(key);
    const bool inFrontOfMinus = Value() < 0 && caret() == 0 && !hasSelectedText() && key != QLatin1Char('-');
    const bool separatorWithoutDecimals = key == decimalSeparator() && FDecimals == 0;
    if (!allowed || inFrontOfMinus || separatorWithoutDecimals) {
        defaultBeep();
        return kNone;
    }
    return key;
}

// The minus key toggles the sign wherever the caret stands, keeping its distance from the end;
// over a whole selection it replaces the text instead.
QChar TNumEdit::toggleSign(QChar key)
{
    if (wholeTextSelected())
        return key;
    const int oldCaret = caret();
    const int oldLength = text().length();
    const double value = Value();
    if (value > 0)
        setText(QLatin1Char('-') + text());
    else if (value < 0)
        setText(text().mid(1));
    setCursorPosition(qMax(0, oldCaret + text().length() - oldLength));
    return kNone;
}

// The separator key jumps behind an existing separator; otherwise the text is cut to Decimals
// digits behind the caret before the separator goes in.
QChar TNumEdit::jumpSeparator(QChar key)
{
    if (wholeTextSelected())
        return key;
    const QString current = text();
    const int existing = current.indexOf(decimalSeparator());
    if (existing >= 0) {
        setCursorPosition(existing + 1);
        return kNone;
    }
    const int at = caret();
    if (at + FDecimals < current.length()) {
        setText(current.left(at + FDecimals));
        setCursorPosition(at);
    }
    return key;
}

// Behind a separator whose decimals are full, a typed character replaces the last decimal, or is
// refused with a beep at the end of the text.
QChar TNumEdit::limitDecimals(QChar key)
{
    const QString current = text();
    const int p = current.indexOf(decimalSeparator()) + 1;
    if (p == 0 || hasSelectedText() || caret() < p || current.length() - p < FDecimals)
        return key;
    const int at = caret();
    if (at < current.length()) {
        setText(current.left(current.length() - 1));
        setCursorPosition(at);
        return key;
    }
    defaultBeep();
    return kNone;
}

namespace {
// The window losing activation or a pop-up opening takes the focus away only for a while.
bool isPassing(const QFocusEvent *event)
{
    return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}
} // namespace

// Entering rewrites the text from the value, raises OnEnter and selects the whole text. The focus
// coming back after the window was inactive (or a pop-up was open) is no entry.
void TNumEdit::focusInEvent(QFocusEvent *event)
{
    const bool entry = !(isPassing(event) && m_focusKept);
    m_focusKept = false;
    if (entry)
        rewriteText();
    QLineEdit::focusInEvent(event);
    if (!entry)
        return;
    m_enteredByClick = event->reason() == Qt::MouseFocusReason;
    emit OnEnter(this);
    selectAll();
}

// Leaving runs the range check; a failure keeps the focus here and raises no OnExit.
void TNumEdit::focusOutEvent(QFocusEvent *event)
{
    m_focusKept = isPassing(event);
    if (!m_focusKept && !checkRange())
        return;
    QLineEdit::focusOutEvent(event);
    update();
    if (!m_focusKept)
        emit OnExit(this);
}

bool TNumEdit::checkRange()
{
    // A number too large to be read is outside every range, also where no range is set.
    const double value = Value();
    if (std::isfinite(value) && ((FMaxValue == 0 && FMinValue == 0) || (FMinValue <= value && value <= FMaxValue)))
        return true;
    if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::OnOutOfRange)))
        emit OnOutOfRange(this);
    else
        defaultBeep();
    selectAll();
    setFocus();
    return false;
}

// A click into the unfocused box selects its whole text. Qt gives the focus before the press
// arrives, so the focus entry remembers that a click brought it.
void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    const bool selectWhole = m_enteredByClick && event->button() == Qt::LeftButton;
    m_enteredByClick = false;
    QLineEdit::mousePressEvent(event);
    if (selectWhole)
        selectAll();
}

// Unfocused, the box paints its formatted value itself; focused, the edit paints its plain text.
void TNumEdit::paintEvent(QPaintEvent *event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    area = area.marginsRemoved(textMargins()).adjusted(2, 1, -2, -1);
    painter.setPen(palette().color(QPalette::Text));
    painter.setClipRect(area);
    painter.drawText(area, int(qtAlignment(FAlignment)), paintedText());
}
