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
#include <vector>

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

