/*
 * Keeps the shared state of the read formats, turns item codes into names, checks a format's codes
 * and fills the menu entries. Codes 1 to 14 come from a table here, the others from the csvlayout
 * functions. makeSortList asks VN_IniInfoGetReadInfoName for each slot and does not look at
 * readInfoList, so an edit held only in that list does not reach the menu through it.
 */
#include "settings/readformats.h"

#include "app/textrules.h"
#include "store/csvlayout.h"
#include "store/vn.h"

#include <QAction>
#include <cstring>

ReadInfo readInfoList[kReadFormatSlots] = {};
int16_t readInfoCount = 0;
int16_t readInfoEditNo = -1;

QString readItemName(int code)
{
    // The empty entry at index 0 lets an item code index the table directly.
    static const char* const names[kReadItemCount + 1] = {
        "",         "ID",           "名前",       "ふりがな",         "所属",
        "ﾌｧｸｽ番号", "電話番号",     "E-mail",     "メモ",             "通信モード",
        "親展ボックス番号", "親展暗証番号", "中継局ID", "中継局に出力", "同報宛先短縮番号"};
    if (isListedReadItem(code))
        return QString::fromUtf8(names[code]);
    if (!isFormatCode(code))
        return QString();
    // A negative code stands for a run of unread columns: -1 is shown without a number, -3 with
    // ×3.
    if (code < 0)
        return code == -1 ? QStringLiteral("(読み込まない列)") : QStringLiteral("(読み込まない列 ×%1)").arg(-code);
    return csvColumnName(formatCodeColumn(code));
}

bool isListedReadItem(int code)
{
    return code >= 1 && code <= kReadItemCount;
}

QString readFormatItemsFault(const QList<int>& codes)
{
    // Each contains adds 0 or 1, so items 12 and 14 without 13 give 2 and the message; 0 and 3
    // pass.
    const int relay = int(codes.contains(kItemRelayId)) + int(codes.contains(kItemRelayOutput))
        + int(codes.contains(kItemDohoList));
    if (relay > 0 && relay < 3)
        return QStringLiteral("中継同報指定の設定が不正です。\r\n中継同報を設定するときは、"
                              "中継局ID、中継局に出力、同報宛先短縮番号をすべて設定して下さい。");
    if (codes.contains(kItemBoxPass) && !codes.contains(kItemBoxNo))
        return QStringLiteral("親展ﾎﾞｯｸｽ指定の設定が不正です。\r\n親展暗証番号を設定するときは、"
                              "親展ﾎﾞｯｸｽ番号も同時に設定して下さい。");
    return QString();
}

bool isRequiredReadItem(int code)
{
    return code == kItemName || code == kItemYomi || code == kItemFax;
}

ReadInfo emptyReadInfo()
{
    ReadInfo info;
    std::memset(&info, 0, sizeof info);
    return info;
}

QString readInfoName(const ReadInfo& info)
{
    return fieldToStr(info.name);
}

QString readFormatMenuCaption(const QString& name)
{
    if (name == QStringLiteral("-"))
        return QStringLiteral("- ");
    QString caption = name;
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return caption;
}

void makeSortList(QAction* const readFile[14])
{
    int shown = 0;
    for (int j = 0; j < kReadFormatSlots; ++j) {
        // Slots 0 to 9 map to entries 4 to 13, the end of the array.
        QAction* entry = readFile[j + 4];
        if (!entry)
            continue;
        char buffer[kReadFormatNameBytes + 2];
        std::memset(buffer, 0, sizeof buffer);
        (void)VN_IniInfoGetReadInfoName(int16_t(j), buffer);   // a failure leaves it empty
        // The last byte is forced to zero so that the text ends inside the buffer whatever the
        // call wrote there.
        buffer[sizeof buffer - 1] = '\0';
        const QString name = fieldToStr(buffer);
        if (name.isEmpty()) {
            entry->setVisible(false);
            continue;
        }
        entry->setText(readFormatMenuCaption(name));
        entry->setVisible(true);
        ++shown;
    }
    if (readFile[3])
        readFile[3]->setVisible(shown > 0);
}
