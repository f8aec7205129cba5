#include "exchange/frmLogDg.h"

#include "exchange/csvimport.h"
#include "store/cp932.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/flexgrid.h"
#include "ui/fonts.h"
#include "ui/mainhost.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace {

const QString kTitle = QStringLiteral("ﾛｸﾞ表示");

void place(QWidget* w, int x, int y, int width, int height)
{
    w->setGeometry(twipsToPixels(x), twipsToPixels(y), twipsToPixels(width), twipsToPixels(height));
}

} // namespace

frmLogDg::frmLogDg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmLogDg"));
    setWindowTitle(kTitle);
    setFont(gothicFont(9));
    setFixedSize(twipsToPixels(5910), twipsToPixels(4335));

    lblFile = new QLabel(QStringLiteral("ｴﾗｰﾛｸﾞ"), this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    place(lblFile, 240, 120, 2400, 255);
    txtFile = new QPlainTextEdit(this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setReadOnly(true);
    txtFile->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtFile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtFile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtFile->setEnabled(false);
    place(txtFile, 240, 420, 5415, 3135);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    place(cmdOK, 2610, 3720, 1245, 375);
    cmdLogDel = new QPushButton(QStringLiteral("ﾛｸﾞﾌｧｲﾙ削除"), this);
    cmdLogDel->setObjectName(QStringLiteral("cmdLogDel"));
    place(cmdLogDel, 4005, 3720, 1650, 375);
    cmdOK->setDefault(true);

    // Its designed place on the screen.
    QPoint origin;
    if (QScreen* s = QGuiApplication::primaryScreen())
        origin = s->geometry().topLeft();
    move(origin + QPoint(twipsToPixels(1395), twipsToPixels(2130)));

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdLogDel, &QPushButton::clicked, this, &frmLogDg::cmdLogDel_Click);
}

frmLogDg::~frmLogDg()
{
    logPath_.clear();
}

void frmLogDg::getLogFileName(QString& filePath)
{
    logPath_ = filePath;
}

void frmLogDg::formLoad()
{
    text_.clear();
    QFile file(logPath_);
    if (logPath_.isEmpty() || !QFileInfo(logPath_).isFile() || !file.open(QIODevice::ReadOnly)) {
        txtFile->clear();
        txtFile->setEnabled(true);
        msgBox((logPath_.isEmpty() ? QString() : logPath_ + QStringLiteral("\r\n\r\n"))
                   + QStringLiteral("ﾛｸﾞﾌｧｲﾙを開けません。"),
               vbCritical, kTitle);
        return;
    }
    const qint64 length = file.size();
    // Only the beginning can be shown: a line that starts within it and ends beyond it does not
    // fit either.
    const QByteArray bytes = file.read(kDisplayLimit + 1);
    const bool more = length > bytes.size();

    qint64 total = 0;
    QStringList lines;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = pos;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const bool cutOff = end == bytes.size() && more;
        const qint64 b = (cutOff ? length - pos : end - pos) + 2;
        if (total + b > kDisplayLimit)
            break;
        QByteArray line = bytes.mid(pos, end - pos);
        if (line.startsWith('\t'))
            line.remove(0, 1);
        lines << fromSjis(line);
        total += b;
        pos = end;
        if (pos < bytes.size() && bytes[pos] == '\r')
            ++pos;
        if (pos < bytes.size() && bytes[pos] == '\n')
            ++pos;
    }
    file.close();
    text_ = lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    txtFile->setPlainText(lines.join(QLatin1Char('\n')));
    txtFile->setEnabled(true);
    if (total < length)
        msgBox(QStringLiteral("ﾌｧｲﾙｻｲｽﾞが大きいため、すべてを表示できません。"), vbExclamation, kTitle);
}

void frmLogDg::cmdLogDel_Click()
{
    if (!logPath_.isEmpty() && QFileInfo::exists(logPath_))
        QFile::remove(logPath_);
    accept();
}

void showLogViewer(const QString& path)
{
    MainHost* host = mainHost();
    frmLogDg viewer(host ? host->hostWindow() : nullptr);
    QString p = path;
    viewer.getLogFileName(p);
    viewer.formLoad();
    viewer.exec();
}

void showLogFileCommand()
{
    FileDialogRequest request;
    request.title = QStringLiteral("ﾌｧｲﾙを開く");
    request.flags = fdFileMustExist | fdHideReadOnly;
    request.filter = QStringLiteral("CSVﾌｧｲﾙ変換ﾛｸﾞ(*.log)|*.log");
    (void)VN_getLogFolder(request.initialDir);
    const QString name = desktop().openFileDialog(request);
    if (name.isEmpty())
        return;
    MainHost* host = mainHost();
    if (host)
        host->hostWindow()->repaint();
    setHourglass(true);
    showLogViewer(name);
    setHourglass(false);
}
