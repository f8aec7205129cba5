/*
 * Defines the shared state with its start values and keeps the arithmetic between index numbers
 * and the elements of markList. Until resetGlobals runs, the date is zero and the code tables are
 * empty; it fills both and sets the rest back to the values given here. A start value therefore
 * stands in two places, and a change to one needs the same change in the other.
 */
#include "app/globals.h"

#include "store/recordrules.h"

#include <QDate>
#include <cstring>

int16_t batchMode = 0;
int16_t normalEntry = 1;
int16_t todayYear = 0;
int16_t todayMonthDay = 0;
QStringList cmdArgs;
char okonomiBuffer[80] = {};
QString okonomiNames[5];
QString batchInFile;
QString batchOutFile;
int16_t openWindowFlags[11] = {};

int16_t tagCodes[16] = {};
QString msgTable[14];
QString comModeNames[3];
int16_t grpTextLimits[3] = {};

int16_t fileState = 0;
int16_t fileModified = 0;
QString workFileName;
int16_t currentTagNo = 0;
int16_t kojinCount = 0;
int16_t groupCount = 0;

KojinRecord kojinRec = {};
KojinRecord kojinRecSaved = {};
GroupRecord groupRec = {};
GroupRecord groupRecSaved = {};
IndexList listBuffer = {};

int16_t mainState = 9;
int16_t prevMainState = 9;
int16_t editCommand = 0;

ClipInfo clipInfo;
uint8_t markList[2048] = {};
int16_t markKind = 0;

QVector<int16_t> selIdxList;
int16_t editTagNo = 0;
int16_t editSelCount = 0;
int16_t grpFromSel = 0;
QVector<int16_t> addMemList;
int16_t kjnLoadMode = 0;
int16_t kjnIdxNo = 0;
int16_t grpLoadMode = 0;
int16_t grpIdxNo = 0;
int16_t grpMemberCount = 0;
int16_t grpMembersChanged = 0;
int16_t lastEntrySaved = 0;

int16_t taiwaResult = 0;
QVector<int16_t> taiwaMembers;

int16_t resizePending = 0;
int gridRowHeight = 0;
QVector<int> colChars;
QVector<int> colCharsFirst;
QVector<int> colWidthBase;
int grpColBytes[4] = {};
int srchColBytes[5] = {};

void fillCodeTables()
{
    // Element 0 is a filler, since the limits are looked up from 1: 1 for the name, 2 for the
    // reading.
    const int16_t limits[3] = {0, int16_t(fieldByteLimit(RecField::groupName)),
                               int16_t(fieldByteLimit(RecField::groupYomi))};
    std::memcpy(grpTextLimits, limits, sizeof limits);

    // The position is the tab number, 0 to 15. Tabs 0 to 10 carry codes 1 to 11, then the codes go
    // up in steps of 16: tab 11 has 16 and tab 15 has 80.
    const int16_t codes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 32, 48, 64, 80};
    std::memcpy(tagCodes, codes, sizeof codes);

    msgTable[0] = QString();
    msgTable[1] = QStringLiteral("お好み１");
    msgTable[2] = QStringLiteral("お好み２");
    msgTable[3] = QStringLiteral("お好み３");
    msgTable[4] = QStringLiteral("お好み４");
    msgTable[5] = QStringLiteral("お好み５");
    msgTable[6] = QString();
    msgTable[7] = QStringLiteral("変更したお好み名の長さが大きすぎます。\r\n\r\n");
    msgTable[8] = QStringLiteral("お好み名が変更されました。\r\n\r\n登録してもよろしいですか？\r\n\r\n");
    msgTable[9] = QStringLiteral("該当するデータがありません。\r\n\r\n");
    msgTable[10] = QStringLiteral("個人画面が既に開かれています。\r\n\r\n");
    msgTable[11] = QStringLiteral("グループ画面が既に開かれています。\r\n\r\n");
    msgTable[12] = QStringLiteral("検索文字列が入力されていません。");
    msgTable[13] = QStringLiteral("検索キーが指定されていません。");

    for (int i = 0; i < 3; ++i)
        comModeNames[i] = choiceName(Choice::comMode, i);
}

int markIndexOf(int16_t idx)
{
    // Individuals 1 to 1024 fall on elements 0 to 1023, groups 16385 to 17408 on 1024 to 2047. The
    // range is not checked, so the caller must pass a valid number.
    return isGroupIdx(idx) ? 1024 + (idx - kFirstGroupIdx) : idx - 1;
}

void clearMarks(int kind)
{
    if (kind == 0)
        std::memset(markList, 0, 1024);
    else if (kind == 1)
        std::memset(markList + 1024, 0, 1024);
    else
        std::memset(markList, 0, sizeof markList);
}

// Walks the half that kind selects, or both halves for kind 2, individuals first. With elements 2
// and 1024 marked, kind 2 and n = 2 give group 16385, while kind 0 and n = 2 give 1025.
int16_t getMarkedIdx(int kind, int n)
{
    const int from = kind == 1 ? 1024 : 0;
    const int to = kind == 0 ? 1024 : 2048;
    int seen = 0;
    for (int e = from; e < to; ++e) {
        // Only a marked element raises the count, as && stops at a zero. Adding 15361 reverses
        // markIndexOf for groups: element 1024 becomes 16385.
        if (markList[e] != 0 && ++seen == n)
            return int16_t(e < 1024 ? e + 1 : e + 15361);
    }
    // One past the last number of the half, so it can't be mistaken for an entry. An n below 1
    // ends here too.
    return kind == 0 ? 1025 : 17409;
}

void resetGlobals()
{
    batchMode = 0;
    normalEntry = 1;
    const QDate today = QDate::currentDate();
    todayYear = int16_t(today.year());
    // The month sits in the high byte and the day in the low one: 31 December is 12 * 256 + 31 =
    // 3103.
    todayMonthDay = int16_t(today.month() * 256 + today.day());
    cmdArgs.clear();
    std::memset(okonomiBuffer, 0, sizeof okonomiBuffer);
    for (QString& s : okonomiNames)
        s.clear();
    batchInFile.clear();
    batchOutFile.clear();
    std::memset(openWindowFlags, 0, sizeof openWindowFlags);
    fillCodeTables();

    fileState = 0;
    fileModified = 0;
    workFileName.clear();
    currentTagNo = 0;
    kojinCount = 0;
    groupCount = 0;

    kojinRec = {};
    kojinRecSaved = {};
    groupRec = {};
    groupRecSaved = {};
    listBuffer = {};

    mainState = 9;
    prevMainState = 9;
    editCommand = 0;

    // Assigning a fresh ClipInfo empties its two lists along with the counters.
    clipInfo = ClipInfo();
    std::memset(markList, 0, sizeof markList);
    markKind = 0;
    selIdxList.clear();
    editTagNo = 0;
    editSelCount = 0;
    grpFromSel = 0;
    addMemList.clear();
    kjnLoadMode = 0;
    kjnIdxNo = 0;
    grpLoadMode = 0;
    grpIdxNo = 0;
    grpMemberCount = 0;
    grpMembersChanged = 0;
    lastEntrySaved = 0;

    taiwaResult = 0;
    taiwaMembers.clear();

    resizePending = 0;
    gridRowHeight = 0;
    colChars.clear();
    colCharsFirst.clear();
    colWidthBase.clear();
    std::memset(grpColBytes, 0, sizeof grpColBytes);
    std::memset(srchColBytes, 0, sizeof srchColBytes);
}
