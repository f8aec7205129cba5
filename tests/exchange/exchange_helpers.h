// Shared by the tests of imports, export and the log viewer: CSV files written for a test, and
// tables filled through the store. Modal windows are answered with ModalAnswer (testsupport.h).
#pragma once

#include "app/textrules.h"
#include "sampletable.h"
#include "store/cp932.h"
#include "store/vn.h"
#include "testdesktop.h"

#include <QFile>
#include <QPushButton>
#include <QWidget>

template <typename T = QWidget>
T* child(QWidget* w, const QString& name)
{
    return w->findChild<T*>(name);
}

inline void clickButton(QWidget* w, const char* name)
{
    QPushButton* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
    if (b)
        b->click();
}

// Writes `lines` joined by CR LF (and ending with one) in Shift-JIS.
inline void writeCsv(const QString& path, const QStringList& lines)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(toSjis(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

inline const QString& csvHeader()
{
    static const QString header = QStringLiteral("ID,名前,ふりがな,所属,ﾌｧｸｽ番号");
    return header;
}

// Registers `count` individuals "既存n" in the open table.
inline void addPeople(int count, const QString& prefix = QStringLiteral("既存"))
{
    for (int i = 1; i <= count; ++i) {
        KojinRecord r{};
        clearKojinRec(r);
        strToField(prefix + QString::number(i), r.name);
        strToField(QStringLiteral("きそん"), r.yomi);
        strToField(QStringLiteral("03-0000-0000"), r.faxNo);
        (void)VN_writeKojin(r, 0, -1);
    }
}

inline int16_t individuals()
{
    int16_t k = 0, g = 0;
    (void)VN_readDataCount(k, g);
    return k;
}

inline int16_t groups()
{
    int16_t k = 0, g = 0;
    (void)VN_readDataCount(k, g);
    return g;
}

inline QString fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? fromSjis(f.readAll()) : QString();
}

// The counts that close an import, as its message gives them; `eol` joins the lines (CR LF in a
// message box, LF in the notice's label).
inline QString importCounts(int kojin, int groups, int duplicates, int refused, int warnings,
                            const QString& eol = QStringLiteral("\r\n"))
{
    return QStringLiteral("個人レコード登録数：%1 グループレコード登録数：%2").arg(kojin).arg(groups) + eol
        + QStringLiteral("重複のため登録しなかったレコード数：%1").arg(duplicates) + eol
        + QStringLiteral("登録できなかったレコード数：%1").arg(refused) + eol
        + QStringLiteral("値を変えて登録した項目数：%1").arg(warnings);
}

// Queues the information box that closes an import which registered what it could without
// changing a value.
inline void expectImportDone(TestDesktop& desk, int kojin, int groups, int duplicates = 0, int refused = 0)
{
    desk.expectBox(QStringLiteral("データ読み込みが終了しました。\r\n") + importCounts(kojin, groups, duplicates, refused, 0),
                   QStringLiteral("ｶﾙﾐｵ"), vbInformation);
}
