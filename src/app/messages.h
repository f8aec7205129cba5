// The seam between the program and the desktop: every message box, file dialog, beep, help
// request and printer choice goes through the backend installed here. The real backend (ui)
// shows Qt dialogs; the tests install a scripted backend of their own (tests/common) that
// answers from a queue, so that every window can be driven without a box ever blocking; a
// process without windows writes its messages on standard error. Qt Core only.
#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QPrinter;
class QWidget;

// Classic message box styles: icon + buttons (+ 4096 system modal).
enum MsgStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbCritical = 16,     // stop icon
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbSystemModal = 4096,
};

// Classic answers.
enum MsgAnswer : int {
    vbOK = 1,
    vbCancel = 2,
    vbYes = 6,
    vbNo = 7,
};

// Help commands of the classic help call.
enum HelpCommand : int {
    helpContext = 1,       // a topic by context number
    helpContents = 3,      // the contents page
    helpPartialKey = 261,  // the keyword search, opened with a keyword (may be empty)
};

// Flags of the classic file dialogs that the program uses.
enum FileDialogFlags : int {
    fdOverwritePrompt = 2,   // ask before overwriting
    fdHideReadOnly = 4,      // no read-only check box
    fdFileMustExist = 4096,  // the chosen file must exist
};

struct FileDialogRequest {
    QString title;
    QString fileName;        // initial name
    QString filter;          // classic "text|pattern|text|pattern" form
    int flags = 0;
    QString initialDir;
};

// The pages of a print preview: how many there are, how page `index` (from 0) is drawn for a
// printable area of `areaPt` points whose top left is at the painter's origin, at `dpi` device
// units per inch, and how the whole is printed on a printer the user chose.
struct PreviewPages {
    int count = 0;
    std::function<void(QPainter& painter, int index, QSizeF areaPt, double dpi)> draw;
    std::function<void(QPrinter* printer)> print;
};

class DesktopBackend {
public:
    virtual ~DesktopBackend() = default;
    virtual int msgBox(const QString& text, int style, const QString& title) = 0;
    // A message box whose buttons say what each does, where the classic styles offer too few:
    // `buttons` are the captions, the result is the index of the one chosen. Escape and the
    // close box give `cancelIndex`. `icon` is one of the classic icon styles.
    virtual int choiceBox(const QString& text, int icon, const QString& title, const QStringList& buttons,
                          int cancelIndex) = 0;
    // Both return the chosen path, or an empty text when the user cancelled.
    virtual QString openFileDialog(const FileDialogRequest& request) = 0;
    virtual QString saveFileDialog(const FileDialogRequest& request) = 0;
    virtual void beep() = 0;
    virtual void help(int command, int context, const QString& keyword) = 0;
    // Lets the user choose a printer; false when cancelled.
    virtual bool choosePrinter(QPrinter& printer, QWidget* parent) = 0;
    // Shows the print preview of `pages` for `printer`'s paper, drawing a page only when it is
    // shown; printing from the preview lets the user choose a printer (choosePrinter) and hands
    // it to pages.print. Returns when the preview is closed. A backend without a preview shows
    // none.
    virtual void showPrintPreview(QPrinter& printer, QWidget* parent, const PreviewPages& pages);
    // Shows the window that lets the user look at a file before an import reads it (the
    // import preview) by running `show`, which shows it modally and returns true for its OK.
    // A backend that shows no windows returns true without running it: the import then reads
    // the file as its read format says.
    virtual bool runImportPreview(const std::function<bool()>& show) { return show(); }
};

// The backend in use: the one installed, else the desktop's own (the real backend, which the
// program's window layer registers when it sets up the toolkit), else the standard-error
// backend of a process without windows.
DesktopBackend& desktop();
// Installs a backend (not owned); nullptr goes back to the desktop's own.
void setDesktopBackend(DesktopBackend* backend);
// Registers the desktop's own backend (not owned).
void setStandardDesktopBackend(DesktopBackend* backend);

// Whether messages go to standard error instead of boxes (a batch run without a display, or a
// quiet one): every box is then written there and answered with its default button.
void setMessagesToStderr(bool on);
bool messagesToStderr();
// A box on standard error: writes `text` and gives the answer of the style's default button.
int msgBoxOnStderr(const QString& text, int style);

// Writes a message on standard error in the one form the program uses there: each line of
// `text` (CR LF or LF separated; empty lines left out) as "karumio: <line>". docs/batch.md
// describes it.
void writeToStderr(const QString& text);

// Shortcuts through the installed backend.
int msgBox(const QString& text, int style = vbOKOnly, const QString& title = QString());
int choiceBox(const QString& text, int icon, const QString& title, const QStringList& buttons, int cancelIndex);
void beep();
void showHelp(int command, int context = 0, const QString& keyword = QString());
