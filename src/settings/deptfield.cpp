/*
 * Lets a plain text box type by the department rules of frmKojin. Keys and input method commits
 * pass through eventFilter, which asks deptKeyRule before a character goes in; whatever does reach
 * the box fires textChanged, and changed() then applies applyDeptChange to the whole text. The
 * rules work on the stored form with CR LF line ends while the box holds a single LF, so texts and
 * caret positions are converted on each way in and out.
 */
#include "settings/deptfield.h"

#include "entry/frmKojin.h"
#include "ui/desktop.h"
#include "ui/fieldrules.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString toStored(const QString& boxText)
{
    QString s = boxText;
    s.replace(QLatin1Char('\n'), kCrLf);
    return s;
}

QString toBox(const QString& stored)
{
    QString s = stored;
    s.replace(kCrLf, QStringLiteral("\n"));
    // CR LF pairs must be replaced before lone CRs: the other way round, "a\r\nb" would become
    // "a\n\nb" with an extra line.
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// The characters of a text (a surrogate pair stays together).
QStringList characters(const QString& text)
{
    QStringList out;
    for (qsizetype i = 0; i < text.size();) {
        // A high surrogate at the very end of the text has no partner and counts as one unit.
        const int units = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        out << text.mid(i, units);
        i += units;
    }
    return out;
}

} // namespace

DeptFieldAdapter::DeptFieldAdapter(QPlainTextEdit* box) : QObject(box), box_(box) {}

DeptFieldAdapter* DeptFieldAdapter::install(QPlainTextEdit* box)
{
    // The box is the parent, so the adapter is destroyed together with it.
    auto* adapter = new DeptFieldAdapter(box);
    box->installEventFilter(adapter);
    QObject::connect(box, &QPlainTextEdit::textChanged, adapter, &DeptFieldAdapter::changed);
    return adapter;
}

QString DeptFieldAdapter::text() const
{
    return toStored(box_->toPlainText());
}

void DeptFieldAdapter::setText(const QString& stored)
{
    // An equal text is left alone, since setPlainText would reset the cursor and the undo history.
    if (text() != stored)
        box_->setPlainText(toBox(stored));
}

// The caret as a position in the stored text, one more for each line break before it. In "ab\ncd",
// box position 4 lies before the d and gives 5, its position in "ab\r\ncd".
int DeptFieldAdapter::caret() const
{
    const int pos = box_->textCursor().position();
    return pos + int(box_->toPlainText().left(pos).count(QLatin1Char('\n')));
}

void DeptFieldAdapter::setCaret(int storedPos)
{
    const QString stored = text();
    storedPos = std::clamp(storedPos, 0, int(stored.size()));
    // Stored position 5 in "ab\r\ncd" has one CR LF before it and gives box position 4. A position
    // between CR and LF lands at the start of the next line.
    const int pos = storedPos - int(stored.left(storedPos).count(kCrLf));
    QTextCursor c = box_->textCursor();
    c.setPosition(std::min(pos, int(box_->toPlainText().size())));
    box_->setTextCursor(c);
}

void DeptFieldAdapter::changed()
{
    if (inChange_)
        return;
    const QString oldBox = box_->toPlainText();
    QString stored = toStored(oldBox);
    // The caret is read before the rule runs, because applyDeptChange takes both text and position
    // and may alter both.
    int pos = caret();
    const bool cut = frmKojin::applyDeptChange(stored, pos);
    const QString newBox = toBox(stored);
    if (newBox != oldBox) {
        // Only the part that differs is replaced, so that the box keeps its cursor and undo.
        qsizetype prefix = 0;
        const qsizetype common = std::min(oldBox.size(), newBox.size());
        while (prefix < common && oldBox.at(prefix) == newBox.at(prefix))
            ++prefix;
        qsizetype suffix = 0;
        // The suffix may not overlap the prefix. From "aaa" to "aa" the prefix is 2 and the suffix
        // stays 0, so just the last a is removed; without the limit the selection would end before
        // its start.
        while (suffix < common - prefix
               && oldBox.at(oldBox.size() - 1 - suffix) == newBox.at(newBox.size() - 1 - suffix))
            ++suffix;
        // insertText emits textChanged again, and the flag keeps that nested call from running the
        // rule a second time.
        inChange_ = true;
        QTextCursor c(box_->document());
        c.setPosition(int(prefix));
        c.setPosition(int(oldBox.size() - suffix), QTextCursor::KeepAnchor);
        c.insertText(newBox.mid(prefix, newBox.size() - suffix - prefix));
        inChange_ = false;
        setCaret(pos);
    }
    if (cut)
        beep();
}

bool DeptFieldAdapter::typeChar(const QString& ch)
{
    if (frmKojin::deptKeyRule(text(), caret(), ch) == frmKojin::DeptKey::Refuse)
        return false;
    box_->insertPlainText(ch);
    return true;
}

bool DeptFieldAdapter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != box_)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isEnterKey(key)) {
            const QString stored = text();
            switch (frmKojin::deptKeyRule(stored, caret(), QStringLiteral("\r"))) {
            case frmKojin::DeptKey::MoveOn:
                FieldRules::moveFocusOn(box_);
                break;
            case frmKojin::DeptKey::ToLine2:
                setCaret(frmKojin::deptLine2Start(stored));
                break;
            default:
                box_->insertPlainText(QStringLiteral("\n"));
                break;
            }
            return true;
        }
        if (!typesText(key))
            return false;
        const QStringList chars = characters(key->text());
        // A single permitted character is left to the box's own key handling; several in one key
        // event are inserted here, so that each is judged against the text the previous one left.
        if (chars.size() == 1) {
            if (frmKojin::deptKeyRule(text(), caret(), chars.first()) != frmKojin::DeptKey::Refuse)
                return false;
            beep();
            return true;
        }
        for (const QString& ch : chars) {
            if (!typeChar(ch)) {
                beep();
                break;
            }
        }
        return true;
    }
    if (event->type() == QEvent::InputMethod) {
        auto* im = static_cast<QInputMethodEvent*>(event);
        const QString commit = im->commitString();
        if (commit.isEmpty())
            return false;
        // A commit of several characters goes in as if typed one by one.
        for (const QString& ch : characters(commit)) {
            if (ch.at(0).unicode() < 0x20)
                continue;
            if (!typeChar(ch)) {
                beep();
                break;
            }
        }
        // The characters are already in, so the commit is emptied to keep the box from inserting
        // them again. The event still goes on to the box, which needs it to update its composition
        // text.
        im->setCommitString(QString());
    }
    return false;
}
