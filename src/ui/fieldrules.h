// Typing rules of the text boxes of the entry and settings windows: Enter moves on to the next
// control instead of typing, a typed character that would break the field's byte limit is
// refused with a beep, and a change (a paste) that exceeds the limit is trimmed with a beep.
// Input-method commits of several characters pass through the same rule character by
// character, so that they stop where key-by-key typing would.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAbstractButton;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QWidget;

// Return or Enter.
bool isEnterKey(const QKeyEvent* event);
// A key that types text: not a control character, not a shortcut.
bool typesText(const QKeyEvent* event);
// The keys of a fixed dialog without a close box: Escape presses its cancel button `cancel`
// (with whatever that button asks or refuses; nothing when it is disabled or none is given)
// and Enter presses the button that has the focus (there is no default button). True when the
// key was one of these and has been handled.
bool handleFixedDialogKey(QWidget* dialog, QKeyEvent* event, QAbstractButton* cancel);

class FieldRules : public QObject {
public:
    enum class Limit {
        None,          // no keystroke limit
        AfterTyping,   // refused when the text with the character added would exceed width
        BeforeTyping,  // refused when the text already holds width bytes
    };
    // Extra refusal of a typed character `ch` going into `text` at `caret`.
    using Refuse = std::function<bool(const QString& text, int caret, const QString& ch)>;
    // What Enter does; returns true when it consumed the key. Unset: move to the next control.
    using EnterHandler = std::function<bool()>;

    // Installs the rules on a line edit; the object is owned by the edit.
    static FieldRules* install(QLineEdit* edit, int width, Limit limit, bool trimOnChange = true);
    // The same rules on the text of an editable combo box: the keys and input-method commits
    // reach the box or its line edit, whichever has them first.
    static FieldRules* install(QComboBox* box, int width, Limit limit);
    // Enter moves to the next control in a combo box, check box or any other control.
    static void installEnterMovesOn(QWidget* control);

    void setRefuse(Refuse refuse) { refuse_ = std::move(refuse); }
    void setEnterHandler(EnterHandler handler) { onEnter_ = std::move(handler); }
    void setWidth(int width) { width_ = width; }
    int width() const { return width_; }

    // Sends the focus on to the next control, as a Tab keystroke would.
    static void moveFocusOn(QWidget* from);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FieldRules(QWidget* target, int width, Limit limit);
    bool refused(const QString& text, int caret, const QString& ch) const;
    QString acceptedPrefix(QString text, int caret, const QString& typed) const;
    void trim();

    QWidget* target_;
    QLineEdit* edit_ = nullptr;
    int width_;
    Limit limit_;
    Refuse refuse_;
    EnterHandler onEnter_;
};
