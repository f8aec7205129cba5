#include "ui/desktop.h"

#include "ui/helpwindow.h"
#include "ui/printpreview.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

#include <cstdio>
#include <vector>

RealDesktop& realDesktop()
{
    static RealDesktop real;
    return real;
}

namespace {

// The globs of a classic pattern ("*.csv;*.txt"), as written.
QStringList classicGlobs(const QString& pattern)
{
    QString p = pattern;
    p.replace(QLatin1Char(';'), QLatin1Char(' '));
    return p.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The globs that Qt reads from a filter text: those in its last parentheses, split at blanks.
QStringList qtGlobs(const QString& filter)
{
    static const QRegularExpression tail(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch m = tail.match(filter);
    return m.hasMatch() ? m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts) : QStringList();
}

} // namespace

QString toQtFilter(const QString& classicFilter)
{
    const QStringList parts = classicFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString& text = parts[i];
        QStringList globs = classicGlobs(parts[i + 1]);
        if (!globs.isEmpty() && qtGlobs(text) == globs) {
            filters << text;
            continue;
        }
        // "*.*" means every file, also those without an extension.
        for (QString& g : globs)
            if (g == QLatin1String("*.*"))
                g = QStringLiteral("*");
        filters << QStringLiteral("%1 (%2)").arg(text, globs.join(QLatin1Char(' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

// ---- RealDesktop ------------------------------------------------------------------------------

namespace {

// Title, text and icon of a box as the classic style gives them.
void setUpBox(QMessageBox& box, const QString& text, int style, const QString& title)
{
    // A box without a title of its own carries the program's name.
    box.setWindowTitle(title.isEmpty() ? QStringLiteral("ｶﾙﾐｵ") : title);
    box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    switch (style & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
}

} // namespace

int RealDesktop::choiceBox(const QString& text, int icon, const QString& title, const QStringList& buttons,
                           int cancelIndex)
{
    // On standard error the program's name stands for the title, as for every message there.
    if (messagesToStderr()) {
        writeToStderr(text);
        return cancelIndex;
    }
    QMessageBox box(QApplication::activeWindow());
    setUpBox(box, text, icon, title);
    std::vector<QPushButton*> pushed;
    for (int i = 0; i < buttons.size(); ++i)
        pushed.push_back(box.addButton(buttons[i], i == cancelIndex ? QMessageBox::RejectRole : QMessageBox::ActionRole));
    if (!pushed.empty())
        box.setDefaultButton(pushed.front());
    if (cancelIndex >= 0 && cancelIndex < int(pushed.size()))
        box.setEscapeButton(pushed[std::size_t(cancelIndex)]);
    box.exec();
    for (std::size_t i = 0; i < pushed.size(); ++i)
        if (box.clickedButton() == pushed[i])
            return int(i);
    return cancelIndex;
}

int RealDesktop::msgBox(const QString& text, int style, const QString& title)
{
    // The title names the window a box belongs to; on standard error the program's name
    // stands for it.
    if (messagesToStderr())
        return msgBoxOnStderr(text, style);

    QMessageBox box(QApplication::activeWindow());
    setUpBox(box, text, style, title);
    if (style & vbSystemModal)
        box.setWindowModality(Qt::ApplicationModal);

    struct Button { QString caption; QMessageBox::ButtonRole role; int answer; };
    std::vector<Button> buttons;
    switch (style & 0x0F) {
    case vbOKCancel:
        buttons = {{QStringLiteral("OK"), QMessageBox::AcceptRole, vbOK},
                   {QStringLiteral("ｷｬﾝｾﾙ"), QMessageBox::RejectRole, vbCancel}};
        break;
    case vbYesNoCancel:
        buttons = {{QStringLiteral("はい(&Y)"), QMessageBox::YesRole, vbYes},
                   {QStringLiteral("いいえ(&N)"), QMessageBox::NoRole, vbNo},
                   {QStringLiteral("ｷｬﾝｾﾙ"), QMessageBox::RejectRole, vbCancel}};
        break;
    case vbYesNo:
        buttons = {{QStringLiteral("はい(&Y)"), QMessageBox::YesRole, vbYes},
                   {QStringLiteral("いいえ(&N)"), QMessageBox::NoRole, vbNo}};
        break;
    default:
        buttons = {{QStringLiteral("OK"), QMessageBox::AcceptRole, vbOK}};
        break;
    }
    std::vector<QPushButton*> pushed;
    for (const Button& b : buttons)
        pushed.push_back(box.addButton(b.caption, b.role));
    box.setDefaultButton(pushed.front());
    if (buttons.size() == 1)
        box.setEscapeButton(pushed.front());
    box.exec();
    for (std::size_t i = 0; i < pushed.size(); ++i)
        if (box.clickedButton() == pushed[i])
            return buttons[i].answer;
    // Closed by Escape or the close box: Cancel where there is one, else the only button.
    for (const Button& b : buttons)
        if (b.answer == vbCancel)
            return vbCancel;
    return buttons.size() == 2 ? vbNo : buttons.front().answer;
}

namespace {

// The type column of the file dialog in the program's own words. The desktop's MIME comments
// follow the system's locale (English on many systems) and know a table file only where the
// program's MIME type is installed; the type names here are the same everywhere.
class FileTypeNames : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        if (info.isDir())
            return QStringLiteral("フォルダー");
        const QString suffix = info.suffix();
        if (suffix.compare(QLatin1String("mrv"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("ｶﾙﾐｵ ファクス宛先表");
        if (suffix.isEmpty())
            return QStringLiteral("ファイル");
        return suffix.toUpper() + QStringLiteral(" ファイル");
    }
};

// The toolkit's own file dialog, the same on every desktop (and so in Japanese like the rest).
// A filter shown as "…(*.*)" lists every file, also those without an extension, as "*.*" does
// on the system the filters come from.
QString runFileDialog(const FileDialogRequest& r, QFileDialog::AcceptMode mode)
{
    QString dir = r.initialDir;
    if (!r.fileName.isEmpty())
        dir = dir.isEmpty() ? r.fileName : dir + QLatin1Char('/') + r.fileName;
    FileTypeNames typeNames;
    QFileDialog dialog(QApplication::activeWindow(), r.title, dir);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&typeNames);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(r.flags & fdOverwritePrompt));
    dialog.setAcceptMode(mode);
    // Opening takes only a file that exists, which is what "the file must exist" asks for.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(toQtFilter(r.filter).split(QStringLiteral(";;"), Qt::SkipEmptyParts));
    auto everyFile = [&dialog](const QString& filter) {
        if (qtGlobs(filter) == QStringList{QStringLiteral("*.*")})
            if (auto* model = dialog.findChild<QFileSystemModel*>())
                model->setNameFilters({QStringLiteral("*")});
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, everyFile);
    everyFile(dialog.selectedNameFilter());
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

} // namespace

QString RealDesktop::openFileDialog(const FileDialogRequest& r)
{
    return runFileDialog(r, QFileDialog::AcceptOpen);
}

QString RealDesktop::saveFileDialog(const FileDialogRequest& r)
{
    return runFileDialog(r, QFileDialog::AcceptSave);
}

void RealDesktop::beep()
{
    QApplication::beep();
}

void RealDesktop::help(int command, int context, const QString& keyword)
{
    openHelpWindow(command, context, keyword);
}

bool RealDesktop::choosePrinter(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void RealDesktop::showPrintPreview(QPrinter& printer, QWidget* parent, const PreviewPages& pages)
{
    PrintPreviewDialog dialog(printer, pages, parent);
    // A page at a readable size, within the screen.
    QSize size(900, 1000);
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    dialog.resize(size);
    dialog.exec();
}

