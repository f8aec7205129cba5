#include "ui/desktop.h"

#include "ui/helpwindow.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>

#include <cstdio>

namespace {

DesktopBackend* installed = nullptr;
bool toStderr = false;

RealDesktop& realDesktop()
{
    static RealDesktop real;
    return real;
}

int defaultAnswer(int style)
{
    switch (style & 0x0F) {
    case vbOKCancel: return vbOK;
    case vbYesNoCancel:
    case vbYesNo: return vbYes;
    default: return vbOK;
    }
}

} // namespace

QString toQtFilter(const QString& classicFilter)
{
    const QStringList parts = classicFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // "*.*" means every file, also those without an extension.
        QStringList globs = pattern.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (QString& g : globs)
            if (g == QLatin1String("*.*"))
                g = QStringLiteral("*");
        filters << QStringLiteral("%1 (%2)").arg(parts[i], globs.join(QLatin1Char(' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

DesktopBackend& desktop()
{
    return installed ? *installed : realDesktop();
}

void setDesktopBackend(DesktopBackend* backend)
{
    installed = backend;
}

int msgBox(const QString& text, int style, const QString& title)
{
    return desktop().msgBox(text, style, title);
}

void beep()
{
    desktop().beep();
}

void showHelp(int command, int context, const QString& keyword)
{
    desktop().help(command, context, keyword);
}

void DesktopBackend::showPrintPreview(QPrinter&, QWidget*, const std::function<void(QPrinter*)>&)
{
}

// ---- RealDesktop ------------------------------------------------------------------------------

void RealDesktop::setMessagesToStderr(bool on)
{
    toStderr = on;
}

bool RealDesktop::messagesToStderr()
{
    return toStderr;
}

int RealDesktop::msgBox(const QString& text, int style, const QString& title)
{
    if (toStderr) {
        QString line = text;
        line.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QByteArray out = (title.isEmpty() ? line : title + QStringLiteral(": ") + line).toUtf8();
        std::fprintf(stderr, "%s\n", out.constData());
        std::fflush(stderr);
        return defaultAnswer(style);
    }

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationDisplayName() : title);
    box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    switch (style & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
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

static QFileDialog::Options dialogOptions(int flags)
{
    QFileDialog::Options o;
    if (!(flags & fdOverwritePrompt))
        o |= QFileDialog::DontConfirmOverwrite;
    return o;
}

QString RealDesktop::openFileDialog(const FileDialogRequest& r)
{
    QString dir = r.initialDir;
    if (!r.fileName.isEmpty())
        dir = dir.isEmpty() ? r.fileName : dir + QLatin1Char('/') + r.fileName;
    // QFileDialog::getOpenFileName only returns existing files, which is what "the file must
    // exist" asks for.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), r.title, dir,
                                        toQtFilter(r.filter), nullptr, dialogOptions(r.flags));
}

QString RealDesktop::saveFileDialog(const FileDialogRequest& r)
{
    QString dir = r.initialDir;
    if (!r.fileName.isEmpty())
        dir = dir.isEmpty() ? r.fileName : dir + QLatin1Char('/') + r.fileName;
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), r.title, dir,
                                        toQtFilter(r.filter), nullptr, dialogOptions(r.flags));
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

void RealDesktop::showPrintPreview(QPrinter& printer, QWidget* parent,
                                   const std::function<void(QPrinter*)>& paint)
{
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("printPreview"));
    dialog.setWindowTitle(QStringLiteral("印刷プレビュー"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* p) { paint(p); });
    // A page at a readable size, within the screen.
    QSize size(900, 1000);
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    dialog.resize(size);
    dialog.exec();
}

// ---- ScriptedDesktop --------------------------------------------------------------------------

ScriptedDesktop::ScriptedDesktop(std::function<void(const QString&)> onFailure)
    : onFailure_(std::move(onFailure))
{
}

void ScriptedDesktop::expectBox(int answer)
{
    Expectation e;
    e.answer = answer;
    expected_.push_back(e);
}

void ScriptedDesktop::expectBox(const QString& text, const QString& title, int style, int answer)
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

void ScriptedDesktop::expect(const Expectation& e)
{
    expected_.push_back(e);
}

void ScriptedDesktop::answerFileDialog(const QString& path)
{
    dialogAnswers_.push_back(path);
}

void ScriptedDesktop::fail(const QString& why)
{
    if (onFailure_)
        onFailure_(why);
}

static QString showable(const QString& s)
{
    return QString(s).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
}

int ScriptedDesktop::msgBox(const QString& text, int style, const QString& title)
{
    boxes.push_back({text, title, style});
    if (expected_.empty()) {
        fail(QStringLiteral("unexpected message box \"%1\" titled \"%2\" (style %3)")
                 .arg(showable(text), title).arg(style));
        return (style & 0x0F) == vbOKOnly ? vbOK : vbCancel;
    }
    Expectation e = expected_.front();
    expected_.pop_front();
    if (e.checkText && e.text != text)
        fail(QStringLiteral("message box text \"%1\", expected \"%2\"").arg(showable(text), showable(e.text)));
    if (e.checkTitle && e.title != title)
        fail(QStringLiteral("message box title \"%1\", expected \"%2\"").arg(title, e.title));
    if (e.style >= 0 && e.style != style)
        fail(QStringLiteral("message box style %1, expected %2 (text \"%3\")").arg(style).arg(e.style).arg(showable(text)));
    if (e.action)
        e.action();
    return e.answer;
}

QString ScriptedDesktop::openFileDialog(const FileDialogRequest& request)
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

QString ScriptedDesktop::saveFileDialog(const FileDialogRequest& request)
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

void ScriptedDesktop::beep()
{
    ++beeps;
}

void ScriptedDesktop::help(int command, int context, const QString& keyword)
{
    helps.push_back({command, context, keyword});
}

bool ScriptedDesktop::choosePrinter(QPrinter& printer, QWidget*)
{
    ++printerChoices;
    if (printerSetup)
        printerSetup(printer);
    return printerAnswer;
}

void ScriptedDesktop::showPrintPreview(QPrinter& printer, QWidget*,
                                       const std::function<void(QPrinter*)>& paint)
{
    ++previews;
    if (previewAction)
        previewAction(printer, paint);
}

void ScriptedDesktop::reset()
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
}
