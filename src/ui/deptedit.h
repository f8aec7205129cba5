// The department field: two lines of at most 40 bytes each, 80 bytes in all, stored with the
// lines joined by CR LF. Enter moves from the first line to the second (or makes the break)
// and from the second line on to the next control; a character that would not fit is refused
// with a beep, also when an input method commits several at once; a long first line is broken
// where it wraps, and anything past two lines is cut with a beep. The individual entry window
// and the default values dialog share it.
#pragma once

#include <QPlainTextEdit>

class QInputMethodEvent;
class QKeyEvent;

class DeptEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit DeptEdit(QWidget* parent = nullptr);

    // The text as it is stored (lines joined by CR LF); setting it keeps the rules.
    QString storedText() const;
    void setStoredText(const QString& text);
    // The caret as a position in the stored text.
    int storedCaret() const;
    void setStoredCaret(int pos);
    // Sizes the box for two lines of `chars` half-width characters.
    void setVisibleChars(int chars);

    // ---- The rules, on the stored text (caret positions 0-based) ----
    enum class Key {
        Pass,         // the character goes in
        Refuse,       // discarded with a beep
        MoveOn,       // Enter: the focus moves to the next control
        ToLine2,      // Enter: the caret moves to the start of the second line
        InsertBreak,  // Enter: a line break goes in at the caret
    };
    // What a typed character (or "\r" for Enter) does to the text at the caret.
    static Key keyRule(const QString& text, int caret, const QString& ch);
    // The start of the second line, or -1 when the text has none.
    static int line2Start(const QString& text);
    // The change rule: turns a soft wrap into a real line break, keeps two lines of 40 bytes.
    // Returns true when it had to cut something (the caller beeps).
    static bool applyChange(QString& text, int& caret);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void onTextChanged();
    // Types one character by the rules; false when it was refused.
    bool typeChar(const QString& ch);

    bool inChange_ = false;
};
