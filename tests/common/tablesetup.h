// Tables and files of the window tests around the main window: a table file built through the
// store, the main window loaded on a new one, a change made as an entry window makes it, what a
// file holds afterwards, and the open dialog of an import answered with its confirmation.
#pragma once

#include "mainfixture.h"
#include "sampletable.h"
#include "store/vn.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <functional>

// ---- Table files -------------------------------------------------------------------------

// Creates the table file `path`, lets `fill` add to it through the store and saves it; no table
// is left open. True when both the creation and the save succeeded.
inline bool makeTableFile(const QString& path, const std::function<void()>& fill = {})
{
    const bool created = VN_createDataBase(path) == kVnOk;
    if (fill)
        fill();
    const bool saved = VN_closeDataBase(0) == kVnOk;
    return created && saved;
}

// Loads the main window on a new table file `name` in the test folder, filled by `fill`, and
// shows it.
inline frmMain* loadNewTable(MainFixture& fx, const QString& name, const std::function<void()>& fill = {})
{
    const QString path = fx.path(name);
    (void)makeTableFile(path, fill);
    frmMain* m = fx.load(path);
    m->show();
    return m;
}

// Adds an individual to the open table as an entry window would, marking the table changed.
inline void changeOpenTable(MainFixture& fx)
{
    addKojin({QStringLiteral("追加"), QStringLiteral("ついか"), QStringLiteral("1"), QString()});
    fx.main->flagFileUpdate(1);
}

// The bytes of a file; empty when it cannot be read.
inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Number of individuals in a table file (opened on its own, then closed); -1 when it does not
// open.
inline int individualsIn(const QString& path)
{
    if (VN_openDataBase(path) != 0)
        return -1;
    int16_t k = 0, g = 0;
    (void)VN_readDataCount(k, g);
    (void)VN_closeDataBase(1);
    return k;
}

// ---- Imports -----------------------------------------------------------------------------

// The open dialog of an import answered with `file`, and `answer` to the question whether to
// start reading it (captioned with the file's name).
inline void answerReadFile(TestDesktop& desk, const QString& file, int answer = vbYes)
{
    desk.answerFileDialog(file);
    desk.expectBox(QStringLiteral("データ読み込みを開始してもよろしいですか？"),
                   QStringLiteral("ｶﾙﾐｵ - ") + QFileInfo(file).fileName(), vbExclamation + vbYesNo, answer);
}
