/*
 * Holds a two-line text whose lines the box separates with "\n" and the store with CR LF. keyRule
 * judges a character before it goes in, for key presses and input method commits alike;
 * applyChange then works over the text after a change, pasted or set text included. Both rules use
 * stored text and stored caret positions, so the box converts with storedText, storedCaret and
 * setStoredCaret around them. onTextChanged writes a corrected text back under inChange_, which
 * keeps it from answering its own change.
 */
#include "ui/deptedit.h"

#include "app/textrules.h"
#include "store/recordrules.h"
#include "ui/desktop.h"
#include "ui/devicepixels.h"
#include "ui/fieldrules.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

constexpr int kLineBytes = kDeptLineBytes;
constexpr int kBytes = kDeptLines * kDeptLineBytes;   // both lines without the CR LF

const QString kCrLf = QStringLiteral("\r\n");

// Splits a text into characters (a surrogate pair stays together).
QStringList characters(const QString& text)
{
    QStringList out;
    for (qsizetype i = 0; i < text.size();) {
        const int units = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        out << text.mid(i, units);
        i += units;
    }
    return out;
}

// The stored text (lines joined by CR LF) and the text as the box holds it.
QString storedFrom(const QString& boxText)
{
    QString s = boxText;
    s.replace(QLatin1Char('\n'), kCrLf);
    return s;
}

QString boxFrom(const QString& stored)
{
    QString s = stored;
    // CR LF goes first; the other way round each pair would turn into two line breaks.
    s.replace(kCrLf, QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

} // namespace

// ---- Rules ---------------------------------------------------------------------------------------

int DeptEdit::line2Start(const QString& text)
{
    // In "AB\r\nCD" the CR is character 3, so brk is 3, line2 is 5 and the result is 4, the index
    // of C.
    const int brk = int(text.indexOf(QLatin1Char('\r'))) + 1;
    const int line2 = brk != 0 ? brk + 2 : getWrapPos(text, kLineBytes);
    return line2 != 0 ? line2 - 1 : -1;
}

DeptEdit::Key DeptEdit::keyRule(const QString& text, int caret, const QString& ch)
{
    // brk and line2 are 1-based character positions, 0 for none; caret is 0-based.
    const int brk = int(text.indexOf(QLatin1Char('\r'))) + 1;
    const int line2 = brk != 0 ? brk + 2 : getWrapPos(text, kLineBytes);
    const bool onLine1 = line2 != 0 ? caret < line2 - 1 : getTextWidth(text.left(caret)) <= kLineBytes;

    if (ch == QStringLiteral("\r")) {
        if (!onLine1)
            return Key::MoveOn;
        if (brk != 0 || line2 != 0)
            return Key::ToLine2;
        return Key::InsertBreak;
    }

    // A character takes 1 + dbl bytes: on a first line of 39 a one-byte character makes 40 and
    // passes, a two-byte one makes 41 and is refused.
    const int dbl = getCharCode(ch) < 0 ? 1 : 0;
    auto refusedIf = [](bool refused) { return refused ? Key::Refuse : Key::Pass; };
    if (brk != 0) {
        if (onLine1)
            return refusedIf(getTextWidth(text.left(brk - 1)) + 1 + dbl > kLineBytes
                             || getByteLen(text) + 1 + dbl > fieldByteLimit(RecField::busho));
        return refusedIf(getTextWidth(text.mid(line2 - 1)) + 1 + dbl > kLineBytes);
    }
    // Without a break, text typed on the first line pushes the rest on to the second, so only the
    // 80 bytes of both lines count.
    if (onLine1 || line2 == 0)
        return refusedIf(getByteLen(text) + 1 + dbl > kBytes);
    return refusedIf(getTextWidth(text.mid(line2 - 1)) + 1 + dbl > kLineBytes);
}

bool DeptEdit::applyChange(QString& text, int& caret)
{
    bool cut = false;
    const int p = int(text.indexOf(QLatin1Char('\r'))) + 1;   // 1-based, 0 for none
    if (p == 0) {
        const int w = getWrapPos(text, kLineBytes);
        if (w != 0) {
            // The soft wrap becomes a real line break in front of character w.
            if (getTextWidth(text.mid(w - 1)) > kLineBytes) {
                // Cut before the break goes in, as kBytes does not count the CR LF.
                text = text.left(getFitLength(text, kBytes));
                cut = true;
            }
            // With w = 41 the break goes in at index 40; a caret at 45 moves to 47 with its
            // character, one at 40 stays at the end of the first line.
            text.insert(std::min<qsizetype>(w - 1, text.size()), kCrLf);
            if (caret >= w)
                caret += 2;
            caret = std::min<int>(caret, int(text.size()));
            return cut;
        }
        if (getByteLen(text) > kBytes) {
            text = text.left(getFitLength(text, kBytes));
            cut = true;
        }
    } else {
        // p + 1 is the index right behind the first CR LF, so the search finds the second break,
        // if there is one.
        const qsizetype second = text.indexOf(QLatin1Char('\r'), p + 1);
        if (second >= 0) {
            text = text.left(second);
            cut = true;
        }
        if (getTextWidth(text.mid(p + 1)) > kLineBytes) {
            text = text.left(getFitLength(text, kBytes));
            cut = true;
        }
    }
    caret = std::min<int>(caret, int(text.size()));
    return cut;
}

// ---- The box ---------------------------------------------------------------------------------------

DeptEdit::DeptEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(frameKeepingMargins());
    connect(this, &QPlainTextEdit::textChanged, this, &DeptEdit::onTextChanged);
}

void DeptEdit::setVisibleChars(int chars)
{
    // Measured with the font set at the time of the call, so a later font change needs another
    // call.
    const QFontMetrics fm(font());
    const int charWidth = fm.horizontalAdvance(QLatin1Char('0'));
    const int margins = 2 * (frameWidth() + int(document()->documentMargin()));
    setFixedWidth(charWidth * chars + margins + charWidth / 2);
    setFixedHeight(fm.lineSpacing() * 2 + margins + 2);
}

QString DeptEdit::storedText() const
{
    return storedFrom(toPlainText());
}

void DeptEdit::setStoredText(const QString& text)
{
    // An equal text is left alone, since setPlainText would reset the caret and the undo history.
    if (storedText() != text)
        setPlainText(boxFrom(text));
}

// A line break is one character in the box and two in the store: box caret 3 in "AB\nCD" is 4 in
// the stored text.
int DeptEdit::storedCaret() const
{
    const int pos = textCursor().position();
    return pos + int(toPlainText().left(pos).count(QLatin1Char('\n')));
}

void DeptEdit::setStoredCaret(int pos)
{
    const QString stored = storedText();
    pos = std::clamp(pos, 0, int(stored.size()));
    // A position between CR and LF lands at the start of the second line: for 3 in "AB\r\nCD" no
    // whole CR LF lies before it, so it stays 3 in the box.
    const int inBox = pos - int(stored.left(pos).count(kCrLf));
    QTextCursor c = textCursor();
    c.setPosition(std::min(inBox, int(toPlainText().size())));
    setTextCursor(c);
}

void DeptEdit::onTextChanged()
{
    if (inChange_)
        return;
    const QString oldBox = toPlainText();
    QString text = storedFrom(oldBox);
    int caret = storedCaret();
    const bool cut = applyChange(text, caret);
    const QString newBox = boxFrom(text);
    if (newBox != oldBox) {
        // Replace only the part that differs, so that the box keeps its own cursor and undo.
        qsizetype prefix = 0;
        const qsizetype common = std::min(oldBox.size(), newBox.size());
        while (prefix < common && oldBox.at(prefix) == newBox.at(prefix))
            ++prefix;
        qsizetype suffix = 0;
        // The bound keeps the suffix from overlapping the prefix: from "AA" to "AAA" the prefix is
        // 2, the suffix 0 and one A goes in.
        while (suffix < common - prefix
               && oldBox.at(oldBox.size() - 1 - suffix) == newBox.at(newBox.size() - 1 - suffix))
            ++suffix;
        inChange_ = true;
        QTextCursor c(document());
        c.setPosition(int(prefix));
        c.setPosition(int(oldBox.size() - suffix), QTextCursor::KeepAnchor);
        c.insertText(newBox.mid(prefix, newBox.size() - suffix - prefix));
        inChange_ = false;
        setStoredCaret(caret);
    }
    if (cut)
        beep();
}

bool DeptEdit::typeChar(const QString& ch)
{
    if (keyRule(storedText(), storedCaret(), ch) == Key::Refuse)
        return false;
    // Runs onTextChanged before it returns, so a soft wrap is already a real break when the next
    // character is judged.
    insertPlainText(ch);
    return true;
}

void DeptEdit::keyPressEvent(QKeyEvent* event)
{
    if (isEnterKey(event)) {
        const QString text = storedText();
        switch (keyRule(text, storedCaret(), QStringLiteral("\r"))) {
        case Key::MoveOn:
            FieldRules::moveFocusOn(this);
            break;
        case Key::ToLine2:
            setStoredCaret(line2Start(text));
            break;
        default:
            insertPlainText(QStringLiteral("\n"));
            break;
        }
        event->accept();
        return;
    }
    if (!typesText(event)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const QStringList chars = characters(event->text());
    if (chars.size() == 1) {
        if (keyRule(storedText(), storedCaret(), chars.first()) != Key::Refuse) {
            QPlainTextEdit::keyPressEvent(event);
            return;
        }
        beep();
        event->accept();
        return;
    }
    for (const QString& ch : chars) {
        if (!typeChar(ch)) {
            beep();
            break;
        }
    }
    event->accept();
}

void DeptEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (!commit.isEmpty()) {
        // A commit of several characters goes in as if typed one by one, so that it stops
        // where key-by-key typing would, line break rule included.
        for (const QString& ch : characters(commit)) {
            if (ch.at(0).unicode() < 0x20)
                continue;
            if (!typeChar(ch)) {
                beep();
                break;
            }
        }
        // The text is already in; emptied, the event leaves the base class only the composition
        // text to handle, and nothing goes in twice.
        event->setCommitString(QString());
    }
    QPlainTextEdit::inputMethodEvent(event);
}
