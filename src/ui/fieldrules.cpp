/*
 * An event filter on a control sees its key presses and input-method commits first, and passes
 * them on, swallows them or shortens them. Typed text is tried character by character against the
 * optional refusal callback and then the width limit. Changes that arrive another way, such as a
 * paste, are cut back afterwards through the textChanged signal where trimming is connected. The
 * filter object is a child of its control and is destroyed with it.
 */
#include "ui/fieldrules.h"

#include "app/textrules.h"
#include "ui/desktop.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

bool isEnterKey(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

bool typesText(const QKeyEvent* e)
{
    const QString t = e->text();
    if (t.isEmpty())
        return false;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Backspace (0x08) and Delete (0x7F) carry text too; taken for typing, they could be refused
    // in a full field, which could then not be shortened.
    for (QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

bool handleFixedDialogKey(QWidget* dialog, QKeyEvent* event, QAbstractButton* cancel)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        if (cancel && cancel->isEnabled() && !cancel->isHidden())
            cancel->click();
        // True even when no button was pressed, so that a caller that stops here keeps the
        // dialog's own Escape handling from closing it.
        return true;
    }
    if (isEnterKey(event)) {
        if (auto* button = qobject_cast<QPushButton*>(dialog->focusWidget()))
            button->click();
        event->accept();
        return true;
    }
    return false;
}

FieldRules::FieldRules(QWidget* target, int width, Limit limit)
    : QObject(target), target_(target), width_(width), limit_(limit)
{
}

FieldRules* FieldRules::install(QLineEdit* edit, int width, Limit limit, bool trimOnChange)
{
    auto* rules = new FieldRules(edit, width, limit);
    rules->edit_ = edit;
    edit->installEventFilter(rules);
    if (trimOnChange)
        QObject::connect(edit, &QLineEdit::textChanged, rules, &FieldRules::trim);
    return rules;
}

FieldRules* FieldRules::install(QComboBox* box, int width, Limit limit)
{
    auto* rules = new FieldRules(box, width, limit);
    rules->edit_ = box->lineEdit();
    box->installEventFilter(rules);
    if (rules->edit_) {
        rules->edit_->installEventFilter(rules);
        QObject::connect(rules->edit_, &QLineEdit::textChanged, rules, &FieldRules::trim);
    }
    return rules;
}

void FieldRules::installEnterMovesOn(QWidget* control)
{
    // Without an edit_ the filter acts on Enter alone, so the width of 0 is never consulted.
    auto* rules = new FieldRules(control, 0, Limit::None);
    control->installEventFilter(rules);
}

void FieldRules::moveFocusOn(QWidget* from)
{
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(from, &tab);
}

bool FieldRules::refused(const QString& text, int caret, const QString& ch) const
{
    if (refuse_ && refuse_(text, caret, ch))
        return true;
    switch (limit_) {
    case Limit::AfterTyping: return refusedByWidthAfter(text, ch, width_);
    case Limit::BeforeTyping: return refusedByWidthBefore(text, width_);
    case Limit::None: break;
    }
    return false;
}

// The part of `typed` that key-by-key typing would have let in.
QString FieldRules::acceptedPrefix(QString text, int caret, const QString& typed) const
{
    // Each accepted character goes into the local copy of the text before the next is tried. With
    // AfterTyping, width 4 and "abc" in the field, typing "de" at the end accepts "d" and stops at
    // "e". A surrogate pair is tried as one character, so it is never split.
    QString accepted;
    for (qsizetype i = 0; i < typed.size();) {
        const int units = (typed.at(i).isHighSurrogate() && i + 1 < typed.size()) ? 2 : 1;
        const QString ch = typed.mid(i, units);
        if (refused(text, caret, ch))
            break;
        text.insert(caret, ch);
        caret += units;
        accepted += ch;
        i += units;
    }
    return accepted;
}

bool FieldRules::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != target_ && (!edit_ || watched != edit_))
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isEnterKey(key)) {
            if (onEnter_)
                return onEnter_();
            moveFocusOn(target_);
            return true;
        }
        if (!edit_ || !typesText(key))
            return false;
        if (acceptedPrefix(edit_->text(), edit_->cursorPosition(), key->text()) == key->text())
            return false;
        beep();
        return true;
    }
    if (event->type() == QEvent::InputMethod && edit_) {
        auto* im = static_cast<QInputMethodEvent*>(event);
        // An empty commit string only updates the composition in progress, so nothing is checked
        // yet.
        const QString commit = im->commitString();
        if (commit.isEmpty())
            return false;
        const QString accepted = acceptedPrefix(edit_->text(), edit_->cursorPosition(), commit);
        if (accepted != commit) {
            // The event is shortened in place and still passed on, so that the control inserts the
            // accepted part and ends its composition.
            im->setCommitString(accepted, im->replacementStart(), im->replacementLength());
            beep();
        }
        return false;
    }
    return false;
}

void FieldRules::trim()
{
    QString text = edit_->text();
    if (!trimToWidth(text, width_))
        return;
    // The caret is read before setText, which moves it to the end, and is held within the
    // shortened text.
    const int caret = std::min<int>(edit_->cursorPosition(), int(text.size()));
    edit_->setText(text);
    edit_->setCursorPosition(caret);
    beep();
}
