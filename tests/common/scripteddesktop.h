// The desktop of the tests: a backend of the desktop seam (ui/desktop.h) that records every
// message box, file dialog, beep, help request and printer choice, and answers them from
// queues instead of showing anything. It is test support and is not part of the program.
#pragma once

#include "ui/desktop.h"

#include <deque>
#include <functional>
#include <vector>

// What the scripted backend saw.
struct ShownBox {
    QString text;
    QString title;
    int style = 0;      // the full style number (the icon alone for a choice box)
    QStringList choices;   // the buttons of a choice box
    int icon() const { return style & 0x70; }
    int buttons() const { return style & 0x0F; }
};

struct ShownDialog {
    bool save = false;
    FileDialogRequest request;
};

struct HelpRequest {
    int command = 0;
    int context = 0;
    QString keyword;
};

// The backend of the tests. Each expected box is queued with its answer (and optionally the
// text, title and style it must have); a box that was not expected, or that differs from the
// expectation, is reported through the failure handler and answered with Cancel (or OK for a
// box with an OK button only). File dialogs answer from their own queue.
class ScriptedDesktop : public DesktopBackend {
public:
    struct Expectation {
        int answer = vbOK;
        bool checkText = false;
        QString text;
        bool checkTitle = false;
        QString title;
        int style = -1;    // -1: any
        std::function<void()> action;   // runs while the box is "open", before it answers
        QStringList choices;   // a choice box: its buttons (the answer is an index); empty: a classic box
    };

    explicit ScriptedDesktop(std::function<void(const QString&)> onFailure = {});

    // Queues the next box: any text, answered with `answer`.
    void expectBox(int answer = vbOK);
    // Queues the next box that must have exactly this text, title and style.
    void expectBox(const QString& text, const QString& title, int style, int answer = vbOK);
    void expect(const Expectation& e);
    // Queues the next box as a choice box with exactly this text, title, icon and buttons,
    // answered with the button at `answerIndex`.
    void expectChoice(const QString& text, const QString& title, int icon, const QStringList& choices, int answerIndex);
    // Queues the answer of the next file dialog ("" = cancel).
    void answerFileDialog(const QString& path);

    int msgBox(const QString& text, int style, const QString& title) override;
    int choiceBox(const QString& text, int icon, const QString& title, const QStringList& buttons,
                  int cancelIndex) override;
    QString openFileDialog(const FileDialogRequest& request) override;
    QString saveFileDialog(const FileDialogRequest& request) override;
    void beep() override;
    void help(int command, int context, const QString& keyword) override;
    bool choosePrinter(QPrinter& printer, QWidget* parent) override;
    void showPrintPreview(QPrinter& printer, QWidget* parent, const PreviewPages& pages) override;
    bool runImportPreview(const std::function<bool()>& show) override;

    std::vector<ShownBox> boxes;
    std::vector<ShownDialog> dialogs;
    std::vector<HelpRequest> helps;
    int beeps = 0;
    bool printerAnswer = true;
    // Runs on the printer when a printer is chosen, before printerAnswer is given (a test sets
    // the output file, the paper or an unusable printer here).
    std::function<void(QPrinter&)> printerSetup;
    int printerChoices = 0;
    // A preview runs previewAction with the preview's printer and its pages (a test prints the
    // preview's pages through them); without one it closes at once.
    std::function<void(QPrinter&, const PreviewPages&)> previewAction;
    int previews = 0;
    // Import previews asked for; they are shown (and must be answered, see ModalAnswer) only
    // with showImportPreviews, otherwise they are passed as if OK was pressed at once.
    int importPreviews = 0;
    bool showImportPreviews = false;

    // Expectations and dialog answers not yet used.
    std::size_t pendingBoxes() const { return expected_.size(); }
    std::size_t pendingDialogs() const { return dialogAnswers_.size(); }
    void reset();

private:
    void fail(const QString& why);
    // Records a box and answers it from the queue, checking it against what was expected.
    int answerBox(const ShownBox& shown, bool choice, int unexpectedAnswer);
    std::function<void(const QString&)> onFailure_;
    std::deque<Expectation> expected_;
    std::deque<QString> dialogAnswers_;
};

inline ScriptedDesktop::ScriptedDesktop(std::function<void(const QString&)> onFailure)
    : onFailure_(std::move(onFailure))
{
}

inline void ScriptedDesktop::expectBox(int answer)
{
    Expectation e;
    e.answer = answer;
    expected_.push_back(e);
}

inline void ScriptedDesktop::expectBox(const QString& text, const QString& title, int style, int answer)
{
    Expectation e;
    e.answer = answer;
    e.checkText = true;
    e.text = text;
    e.checkTitle = true;
    e.title = title;
    e.style = style;
    expected_.push_back(e);
}

inline void ScriptedDesktop::expect(const Expectation& e)
{
    expected_.push_back(e);
}

inline void ScriptedDesktop::expectChoice(const QString& text, const QString& title, int icon,
                                          const QStringList& choices, int answerIndex)
{
    Expectation e;
    e.answer = answerIndex;
    e.checkText = true;
    e.text = text;
    e.checkTitle = true;
    e.title = title;
    e.style = icon;
    e.choices = choices;
    expected_.push_back(e);
}

inline void ScriptedDesktop::answerFileDialog(const QString& path)
{
    dialogAnswers_.push_back(path);
}

inline void ScriptedDesktop::fail(const QString& why)
{
    if (onFailure_)
        onFailure_(why);
}

inline QString scriptedShowable(const QString& s)
{
    return QString(s).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
}

inline int ScriptedDesktop::answerBox(const ShownBox& shown, bool choice, int unexpectedAnswer)
{
    boxes.push_back(shown);
    const QString kind = choice ? QStringLiteral("choice box") : QStringLiteral("message box");
    const QString text = scriptedShowable(shown.text);
    if (expected_.empty()) {
        fail(QStringLiteral("unexpected %1 \"%2\" titled \"%3\" (style %4)").arg(kind, text, shown.title).arg(shown.style));
        return unexpectedAnswer;
    }
    Expectation e = expected_.front();
    expected_.pop_front();
    if (choice == e.choices.isEmpty())
        fail(QStringLiteral("%1 \"%2\" where the other kind of box was expected").arg(kind, text));
    if (e.checkText && e.text != shown.text)
        fail(QStringLiteral("%1 text \"%2\", expected \"%3\"").arg(kind, text, scriptedShowable(e.text)));
    if (e.checkTitle && e.title != shown.title)
        fail(QStringLiteral("%1 title \"%2\", expected \"%3\"").arg(kind, shown.title, e.title));
    if (e.style >= 0 && e.style != shown.style)
        fail(QStringLiteral("%1 style %2, expected %3 (text \"%4\")").arg(kind).arg(shown.style).arg(e.style).arg(text));
    if (choice && !e.choices.isEmpty() && e.choices != shown.choices)
        fail(QStringLiteral("choice box buttons \"%1\", expected \"%2\"").arg(shown.choices.join(u'|'), e.choices.join(u'|')));
    if (e.action)
        e.action();
    return e.answer;
}

inline int ScriptedDesktop::msgBox(const QString& text, int style, const QString& title)
{
    return answerBox({text, title, style, {}}, false, (style & 0x0F) == vbOKOnly ? vbOK : vbCancel);
}

inline int ScriptedDesktop::choiceBox(const QString& text, int icon, const QString& title,
                                      const QStringList& buttons, int cancelIndex)
{
    return answerBox({text, title, icon, buttons}, true, cancelIndex);
}

inline QString ScriptedDesktop::openFileDialog(const FileDialogRequest& request)
{
    dialogs.push_back({false, request});
    if (dialogAnswers_.empty()) {
        fail(QStringLiteral("unexpected open dialog \"%1\"").arg(request.title));
        return {};
    }
    QString answer = dialogAnswers_.front();
    dialogAnswers_.pop_front();
    return answer;
}

inline QString ScriptedDesktop::saveFileDialog(const FileDialogRequest& request)
{
    dialogs.push_back({true, request});
    if (dialogAnswers_.empty()) {
        fail(QStringLiteral("unexpected save dialog \"%1\"").arg(request.title));
        return {};
    }
    QString answer = dialogAnswers_.front();
    dialogAnswers_.pop_front();
    return answer;
}

inline void ScriptedDesktop::beep()
{
    ++beeps;
}

inline void ScriptedDesktop::help(int command, int context, const QString& keyword)
{
    helps.push_back({command, context, keyword});
}

inline bool ScriptedDesktop::choosePrinter(QPrinter& printer, QWidget*)
{
    ++printerChoices;
    if (printerSetup)
        printerSetup(printer);
    return printerAnswer;
}

inline void ScriptedDesktop::showPrintPreview(QPrinter& printer, QWidget*, const PreviewPages& pages)
{
    ++previews;
    if (previewAction)
        previewAction(printer, pages);
}

inline bool ScriptedDesktop::runImportPreview(const std::function<bool()>& show)
{
    ++importPreviews;
    return showImportPreviews ? show() : true;
}

inline void ScriptedDesktop::reset()
{
    boxes.clear();
    dialogs.clear();
    helps.clear();
    beeps = 0;
    expected_.clear();
    dialogAnswers_.clear();
    printerAnswer = true;
    printerSetup = {};
    printerChoices = 0;
    previewAction = {};
    previews = 0;
    importPreviews = 0;
    showImportPreviews = false;
}
