#pragma once

#include <QLineEdit>

// A one-line edit box for a number. The text is the only state: Value is parsed from it on every
// read, leniently (digits, the first decimal separator and a leading minus sign count; everything
// else is skipped). Keystrokes are filtered (digits, both separator keys, the minus key that toggles
// the sign, Backspace and the clipboard keys), the decimals are held to Decimals, an optional range
// is checked when the focus leaves, and while unfocused the box paints its value formatted, with
// thousands separators when ShowSeparator is on. Separators are the library's format settings.
class TNumEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(TAlignment Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(int Decimals READ Decimals WRITE setDecimals)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(double MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE setShowSeparator)
    Q_PROPERTY(double Value READ Value WRITE setValue)

public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)

    explicit TNumEdit(QWidget *parent = nullptr);

    TAlignment Alignment() const { return FAlignment; }
    void setAlignment(TAlignment alignment);
    int Decimals() const { return FDecimals; }
    void setDecimals(int decimals);
    double MaxValue() const { return FMaxValue; }
    void setMaxValue(double value) { FMaxValue = value; }
    double MinValue() const { return FMinValue; }
    void setMinValue(double value) { FMinValue = value; }
    bool ShowSeparator() const { return FShowSeparator; }
    void setShowSeparator(bool show);
    double Value() const;
    void setValue(double value);

    // What the box shows while it does not have the focus.
    QString paintedText() const;

signals:
    // The focus arrived; raised after the text was rewritten from the value, before it is selected.
    void OnEnter(TNumEdit *Sender);
    // The focus left and the range check passed.
    void OnExit(TNumEdit *Sender);
    // A key went down; raised before the box handles it (the box still receives the key).
    void OnKeyDown(TNumEdit *Sender, int key, Qt::KeyboardModifiers modifiers);
    // The range check failed. Without a receiver the check beeps instead.
    void OnOutOfRange(TNumEdit *Sender);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString formatted(double value, bool thousands) const;
    void rewriteText();
    bool checkRange();
    int caret() const;
    bool wholeTextSelected() const;
    QChar filterKey(QChar key) const;
    QChar toggleSign(QChar key);
    QChar jumpSeparator(QChar key);
    QChar limitDecimals(QChar key);

    TAlignment FAlignment = taRightJustify;
    int FDecimals = 2;
    double FMaxValue = 0;
    double FMinValue = 0;
    bool FShowSeparator = true;
    bool m_enteredByClick = false;
    bool m_focusKept = false; // the focus left only while the window was inactive
};
