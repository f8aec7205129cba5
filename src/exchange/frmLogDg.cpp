/*
 * Shows a Shift_JIS log file as text in a modal window and can delete that file. The calls go in a
 * fixed order, as in showLogViewer: getLogFileName stores the path, formLoad reads the file into
 * the box and into text_, and exec then shows the window. The stored path also tells
 * cmdLogDel_Click what to delete. showLogFileCommand puts a file dialog in front of the same
 * route.
 */
#include "exchange/frmLogDg.h"

#include "exchange/csvimport.h"
#include "store/cp932.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/flexgrid.h"
#include "ui/fonts.h"
#include "ui/mainhost.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("ﾛｸﾞ表示");

} // namespace

frmLogDg::frmLogDg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::WindowMinMaxButtonsHint)
{
    setObjectName(QStringLiteral("frmLogDg"));
    setWindowTitle(kTitle);
    setFont(gothicFont(9));
    setSizeGripEnabled(true);

    lblFile = new QLabel(QStringLiteral("ｴﾗｰﾛｸﾞ"), this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    txtFile = new QPlainTextEdit(this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setReadOnly(true);
    txtFile->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtFile->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtFile->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The box stays disabled until formLoad has run, which enables it after a failed load as well.
    txtFile->setEnabled(false);
    chkWrap = new QCheckBox(QStringLiteral("折り返して表示(&W)"), this);
    chkWrap->setObjectName(QStringLiteral("chkWrap"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdLogDel = new QPushButton(QStringLiteral("ﾛｸﾞﾌｧｲﾙ削除"), this);
    cmdLogDel->setObjectName(QStringLiteral("cmdLogDel"));
    cmdOK->setMinimumWidth(twipsToPixels(1245));
    cmdLogDel->setMinimumWidth(twipsToPixels(1650));
    cmdOK->setDefault(true);

    // The designed places as margins and gaps; the text box takes whatever the window gains.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(chkWrap);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addSpacing(twipsToPixels(150));
    buttons->addWidget(cmdLogDel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(twipsToPixels(240), twipsToPixels(120), twipsToPixels(240), twipsToPixels(180));
    layout->setSpacing(twipsToPixels(45));
    layout->addWidget(lblFile);
    layout->addWidget(txtFile, 1);
    layout->addSpacing(twipsToPixels(120));
    layout->addLayout(buttons);
    setMinimumSize(twipsToPixels(4500), twipsToPixels(2400));
    resize(twipsToPixels(5910), twipsToPixels(4335));

    // Its designed place on the screen.
    QPoint origin;
    if (QScreen* s = QGuiApplication::primaryScreen())
        origin = s->geometry().topLeft();
    // The offset is taken from the primary screen's corner, which need not lie at 0,0 on a desktop
    // of several screens.
    move(origin + QPoint(twipsToPixels(1395), twipsToPixels(2130)));

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdLogDel, &QPushButton::clicked, this, &frmLogDg::cmdLogDel_Click);
    // Text wrapped to the box's width leaves nothing to scroll sideways, so the bar need not be
    // kept then.
    connect(chkWrap, &QCheckBox::toggled, this, [this](bool on) {
        txtFile->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        txtFile->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
    });
}

frmLogDg::~frmLogDg()
{
    logPath_.clear();
}

// Despite its name this sets the path rather than returning it; filePath is left as it was.
void frmLogDg::getLogFileName(QString& filePath)
{
    logPath_ = filePath;
}

// Splits the raw bytes into lines, counts each against kDisplayLimit and decodes only those that
// fit. text_ is emptied first, so a failed load leaves no earlier text behind.
void frmLogDg::formLoad()
{
    text_.clear();
    QFile file(logPath_);
    // isFile turns away a folder. The tests run left to right, so open is tried only on a path
    // that names an existing file.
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
    // True when the log goes on past the bytes read, so that the last line found in them may be
    // only a part.
    const bool more = length > bytes.size();

    qint64 total = 0;
    QStringList lines;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = pos;
        // The bytes can be split before decoding because the second byte of a Shift_JIS character
        // is never CR or LF.
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        // A line cut off by the read is counted with all that is left of the log, which takes it
        // over the limit. A log of 70000 bytes without a line break gives 65536 bytes read and b =
        // 70002, so no line is shown and the message at the end appears.
        const bool cutOff = end == bytes.size() && more;
        const qint64 b = (cutOff ? length - pos : end - pos) + 2;
        // The 2 bytes are counted even for a bare LF or a last line without a break, so a single
        // line fits up to 65533 bytes.
        if (total + b > kDisplayLimit)
            break;
        QByteArray line = bytes.mid(pos, end - pos);
        // The dropped tab has already been counted in b.
        if (line.startsWith('\t'))
            line.remove(0, 1);
        lines << fromSjis(line);
        total += b;
        pos = end;
        // CR LF, a lone CR and a lone LF each end one line.
        if (pos < bytes.size() && bytes[pos] == '\r')
            ++pos;
        if (pos < bytes.size() && bytes[pos] == '\n')
            ++pos;
    }
    file.close();
    // In text_ the last line ends with CR LF too; the box gets no closing break, which would show
    // as an empty line.
    text_ = lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    txtFile->setPlainText(lines.join(QLatin1Char('\n')));
    txtFile->setEnabled(true);
    if (total < length)
        msgBox(QStringLiteral("ﾌｧｲﾙｻｲｽﾞが大きいため、すべてを表示できません。"), vbExclamation, kTitle);
}

// Closes the window even when there was no file to delete.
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
    // getLogFileName takes a non-const reference, so the const path needs a copy.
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
    // Paints what the file dialog covered at once; a queued paint would have to wait until the log
    // is read.
    if (host)
        host->hostWindow()->repaint();
    setHourglass(true);
    showLogViewer(name);
    setHourglass(false);
}
