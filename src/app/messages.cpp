/*
 * Routes boxes, beeps and help requests to a backend that desktop() looks up on each call, so a
 * newly installed backend takes effect with the next request. The fallback writes messages to
 * standard error and answers at once, so nothing waits for a user. The backend pointers are plain
 * globals without locking, and a registered backend must outlive its registration.
 */
#include "app/messages.h"

#include <cstdio>

namespace {

DesktopBackend* installed = nullptr;
DesktopBackend* standard = nullptr;
bool toStderr = false;

int defaultAnswer(int style)
{
    // The low four bits hold the buttons; icon and modal bits are masked off. vbYesNo + vbQuestion
    // is 36, which leaves 4 and answers vbYes.
    switch (style & 0x0F) {
    case vbOKCancel: return vbOK;
    case vbYesNoCancel:
    case vbYesNo: return vbYes;
    default: return vbOK;
    }
}

// The backend of a process without windows: every box goes to standard error and gets the
// answer of its default button; there is no file to choose, no printer, no help window.
class StderrDesktop : public DesktopBackend {
public:
    int msgBox(const QString& text, int style, const QString&) override { return msgBoxOnStderr(text, style); }
    int choiceBox(const QString& text, int, const QString&, const QStringList&, int cancelIndex) override
    {
        writeToStderr(text);
        // Nobody can choose, so the box counts as cancelled, unlike msgBox, which answers with OK
        // or Yes.
        return cancelIndex;
    }
    QString openFileDialog(const FileDialogRequest&) override { return {}; }
    QString saveFileDialog(const FileDialogRequest&) override { return {}; }
    void beep() override {}
    void help(int, int, const QString&) override {}
    bool choosePrinter(QPrinter&, QWidget*) override { return false; }
    bool runImportPreview(const std::function<bool()>&) override { return true; }
};

DesktopBackend& stderrDesktop()
{
    static StderrDesktop backend;
    return backend;
}

} // namespace

DesktopBackend& desktop()
{
    if (installed)
        return *installed;
    return standard ? *standard : stderrDesktop();
}

void setDesktopBackend(DesktopBackend* backend)
{
    installed = backend;
}

void setStandardDesktopBackend(DesktopBackend* backend)
{
    standard = backend;
}

void setMessagesToStderr(bool on)
{
    toStderr = on;
}

bool messagesToStderr()
{
    return toStderr;
}

int msgBoxOnStderr(const QString& text, int style)
{
    writeToStderr(text);
    return defaultAnswer(style);
}

void writeToStderr(const QString& text)
{
    QString lines = text;
    // Without this step each line of a CR LF text would keep a trailing CR. "a\r\n\r\nb" comes out
    // as two prefixed lines, and an empty text writes nothing.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QByteArray out;
    for (const QString& line : lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out += "karumio: " + line.toUtf8() + '\n';
    std::fputs(out.constData(), stderr);
    std::fflush(stderr);
}

int msgBox(const QString& text, int style, const QString& title)
{
    return desktop().msgBox(text, style, title);
}

int choiceBox(const QString& text, int icon, const QString& title, const QStringList& buttons, int cancelIndex)
{
    return desktop().choiceBox(text, icon, title, buttons, cancelIndex);
}

void beep()
{
    desktop().beep();
}

void showHelp(int command, int context, const QString& keyword)
{
    desktop().help(command, context, keyword);
}

// Deliberately empty rather than pure virtual: a backend that does not override it, such as
// StderrDesktop, returns at once.
void DesktopBackend::showPrintPreview(QPrinter&, QWidget*, const PreviewPages&)
{
}
