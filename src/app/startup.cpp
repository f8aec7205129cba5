/*
 * Takes a run from its command line to a state in which the editor or a batch conversion can
 * begin. prepareProgram calls parseCommandLine, which splits commandLine into cmdArgs and, for a
 * batch call, has checkBatchFiles judge the two paths and makeDirPath create the output directory.
 * These steps hand their results on through the global cmdArgs, so it must be filled before the
 * files are checked. Texts that come back from the VN_ calls are cut at their first NUL by
 * bufferText.
 */
#include "app/startup.h"

#include "app/globals.h"
#include "store/cp932.h"
#include "store/vn.h"
#include "app/messages.h"
#include "store/leftovers.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstring>

QString commandLine;
QString programPath;

QString bufferText(const QString& buffer)
{
    const qsizetype nul = buffer.indexOf(QChar(0));
    return nul < 0 ? buffer : buffer.left(nul);
}

bool isReadOnlyFile(const QString& path)
{
    const QFileInfo info(path);
    // A path that does not exist is not read-only, so a new file may be written there.
    return info.exists() && !(info.permissions() & QFileDevice::WriteOwner);
}

void nameApplication()
{
    // No application display name: the X11 platform would append it to every window title
    // (" — ｶﾙﾐｵ" in _NET_WM_NAME), and the captions must be exactly the program's own.
    QCoreApplication::setApplicationName(QStringLiteral("karumio"));
    QCoreApplication::setApplicationVersion(QStringLiteral("3.04"));
}

void removeLeftoverFiles()
{
    // The generic data folder does not contain the application's name, so the path spells it out
    // and does not depend on nameApplication.
    setLeftoverJournal(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                       + QStringLiteral("/karumio/pending"));
    (void)removeLeftovers();
}

int16_t prepareProgram(int16_t& kind, int16_t& showMsg)
{
    batchMode = 0;
    normalEntry = 1;
    const int16_t r = parseCommandLine(kind, showMsg);
    if (r < 0)
        return r;

    // Reached only with a result of 0 or 1; a refused command line leaves these globals as they
    // were.
    fileState = 0;
    fileModified = 0;
    currentTagNo = 0;
    clipInfo.clipMode = 0;
    for (int16_t& f : openWindowFlags)
        f = 0;
    fillCodeTables();
    const QDate today = QDate::currentDate();
    todayYear = int16_t(today.year());
    // The month goes in the high byte and the day in the low one: 25 December gives 12 * 256 + 25
    // = 3097, so values within a year compare in date order.
    todayMonthDay = int16_t(today.month() * 256 + today.day());
    (void)VN_ReadFaxFileInfo();   // an unreadable settings file gives the defaults
    return r;
}

int16_t parseCommandLine(int16_t& kind, int16_t& showMsg)
{
    const QFileInfo program(programPath);
    QString dir = program.absolutePath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    // Entry 0 is the program's path without its last suffix, so the parameters start at index 1.
    cmdArgs = QStringList{dir + program.completeBaseName()};

    // Parameters are separated by ";"; an empty parameter ends the split.
    QString text = commandLine.trimmed() + QLatin1Char(';');
    // The ";" added above closes the last parameter. "a; b" becomes "a; b;" and gives "a" and "b",
    // the blank after the separator being skipped; "a;;b" gives "a" only, since the second ";" is
    // then found at position 0.
    for (;;) {
        const qsizetype p = text.indexOf(QLatin1Char(';'));
        if (p < 1)
            break;
        cmdArgs << text.left(p);
        QString rest = text.mid(p + 1);
        qsizetype lead = 0;
        while (lead < rest.size() && rest.at(lead) == QLatin1Char(' '))
            ++lead;
        text = rest.mid(lead);
    }

    const qsizetype count = cmdArgs.size() - 1;
    if (count == 0)
        return 1;
    // Only a leading "/" makes it a batch call; otherwise kind and showMsg are left untouched.
    if (!cmdArgs[1].startsWith(QLatin1Char('/')))
        return 1;

    int16_t r;
    if (count > 1) {
        r = -1;
    } else {
        const QString parameter = cmdArgs[1];
        QString inBuf = parameter;
        QString outBuf = parameter;
        // -1 marks both as not set, so that a value still missing after VN_batchMain can be told
        // and becomes -3.
        kind = -1;
        showMsg = -1;
        r = VN_batchMain(parameter, inBuf, outBuf, kind, showMsg);
        // checkBatchFiles and the message for -2 read the paths from cmdArgs, so it is replaced
        // before either runs.
        cmdArgs = QStringList{cmdArgs[0], inBuf, outBuf};
        if (r == 0) {
            if (kind == -1 || showMsg == -1)
                r = -3;
            else
                r = checkBatchFiles();
        }
    }
    if (r >= 0)
        return r;

    const QString title = QStringLiteral("ｶﾙﾐｵ");
    switch (r) {
    case -1:
        msgBox(QStringLiteral("ﾊﾟﾗﾒｰﾀが不正です。処理を中断します。"), vbCritical, title);
        break;
    case -2:
        msgBox(bufferText(cmdArgs.value(1)) + QStringLiteral("\r\n\r\n")
                   + QStringLiteral("ﾌｧｲﾙが存在しません。処理を中断します。"),
               vbCritical, title);
        break;
    case -3:
        msgBox(QStringLiteral("ﾊﾟﾗﾒｰﾀの数が不正です。処理を中断します。"), vbCritical, title);
        break;
    default:
        break;
    }
    return r;
}

int16_t checkBatchFiles()
{
    const QString outPath = bufferText(cmdArgs.value(2));
    const QString inPath = bufferText(cmdArgs.value(1));
    QString outDir = cmdArgs.value(2);
    QString outName = cmdArgs.value(2);
    (void)VN_GetFileName(outPath, outDir, outName);   // splitting a text cannot fail
    QString inDir = cmdArgs.value(1);
    QString inName = cmdArgs.value(1);
    (void)VN_GetFileName(inPath, inDir, inName);
    outDir = bufferText(outDir);
    outName = bufferText(outName);
    inDir = bufferText(inDir);
    inName = bufferText(inName);

    // The output path is judged before the input, so when both are bad the result is -1, not -2.
    if (outName.isEmpty() || outDir.isEmpty() || !outDir.startsWith(QLatin1Char('/')))
        return -1;
    if (inDir.isEmpty() && inName.isEmpty())
        return -1;
    const QFileInfo input(inPath);
    // A directory or a file whose name starts with "." counts as missing.
    const bool ordinaryFile = input.isFile() && !input.fileName().startsWith(QLatin1Char('.'));
    if (inPath.isEmpty() || !ordinaryFile || inName.isEmpty() || inDir.isEmpty())
        return -2;
    if (VN_checkDriveName(outDir) != 0)
        return -1;
    // This comes last because it creates directories and moves the current one; a call refused
    // earlier leaves the disk as it was.
    if (makeDirPath(outDir) == 1)
        return -1;
    return 0;
}

int16_t makeDirPath(const QString& dirBuffer)
{
    const QString dir = bufferText(dirBuffer);
    if (!dir.startsWith(QLatin1Char('/')))
        return 1;
    QStringList names;
    QString rest = dir.mid(1);
    // All names are split off before any directory is made: "/a/b/" gives "a" and "b", while
    // "/a/b" and "/a//b/" fail with nothing created.
    while (!rest.isEmpty()) {
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        if (slash < 0)
            return 1;            // a name without its closing "/"
        const QString name = rest.left(slash);
        if (name.isEmpty())
            return 1;
        names << name;
        rest = rest.mid(slash + 1);
    }
    QString path = QStringLiteral("/");
    if (!QDir(path).exists() || !QDir::setCurrent(path))
        return 1;
    for (const QString& name : names) {
        path = path.endsWith(QLatin1Char('/')) ? path + name : path + QLatin1Char('/') + name;
        if (!QFileInfo(path).isDir())
            QDir().mkdir(path);
        // The outcome of mkdir is judged here by what now exists. A failure part-way leaves the
        // levels already made, with the current directory at the last one entered.
        if (!QFileInfo(path).isDir() || !QDir::setCurrent(path))
            return 1;
    }
    return 0;
}

void loadOkonomiNames(int16_t n)
{
    if (VN_readOkonomi(n, okonomiBuffer) != 0) {
        msgBox(QStringLiteral("お好み文字列情報が読めませんでした"), vbOKOnly, QString());
        return;
    }
    for (int k = 0; k < 5; ++k) {
        const char* slot = okonomiBuffer + 16 * k;
        const void* nul = std::memchr(slot, 0, 16);
        // A name that fills all 16 bytes has no NUL, so its length is then the slot's width;
        // reading on would run into the next name.
        const std::size_t len = nul ? std::size_t(static_cast<const char*>(nul) - slot) : 16;
        okonomiNames[k] = fromSjis(slot, len);
    }
}
