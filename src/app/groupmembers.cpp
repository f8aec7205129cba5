/*
 * Keeps the member numbers in list_, applies additions and removals to them, and turns them into
 * sorted rows. addMemList, listBuffer and grpMembersChanged lie outside the class, so two objects
 * would share them. Only listRows fills shown_, so shown() and contains() answer for its last run
 * and not for changes made since. A 0 in list_ or addMemList is an empty place, which listRows
 * skips.
 */
#include "app/groupmembers.h"

#include "app/globals.h"
#include "app/sortedlist.h"
#include "app/textrules.h"
#include "store/vn.h"

#include <algorithm>

QString signedNumber(int n)
{
    return n < 0 ? QString::number(n) : QStringLiteral(" ") + QString::number(n);
}

QString memberLimitMessage(int excess)
{
    return QStringLiteral("グループのメンバー数が上限(") + signedNumber(kMaxGroupMembers) + QStringLiteral(")を\r\n")
        + signedNumber(excess) + QStringLiteral("件超えるため登録できません。");
}

QString memberExcessMessage(int excess)
{
    return QStringLiteral("グループのメンバー数が上限を超えています\r\n") + signedNumber(excess)
        + QStringLiteral("件メンバーを削除してください");
}

void GroupMembers::loadImported(int count, const QVector<int16_t>& numbers)
{
    list_.fill(0, std::max(0, count));
    for (int i = 0; i < list_.size(); ++i) {
        // A slot keeps its 0 when numbers is shorter than count or the read fails, so later
        // members keep their positions. Count 3 with two readable numbers gives two indexes and a
        // 0.
        if (i < numbers.size() && VN_readGroupMemberOnTaiwa(listBuffer, numbers[i]) == 0)
            list_[i] = listBuffer.idx;
    }
}

bool GroupMembers::loadStored(int16_t groupIdx, GroupRecord& rec)
{
    bool read = false;
    if (VN_openGroup(groupIdx) == 0 && VN_readGroupData(rec) == 0) {
        read = true;
        list_.fill(0, std::max<int>(0, rec.memberCount));
        for (int16_t& idx : list_) {
            // The call carries no member number: each pass relies on the opened group to deliver
            // the next member, and a failed read leaves 0 in that place.
            if (VN_readGroupMember(listBuffer) == 0)
                idx = listBuffer.idx;
        }
    }
    (void)VN_closeGroup();   // closing a cursor has nothing to report
    return read;
}

void GroupMembers::loadSelection(const QVector<int16_t>& selected)
{
    list_.clear();
    for (int16_t idx : selected)
        if (idx > 0)
            list_.push_back(idx);
}

QVector<MemberRow> GroupMembers::listRows()
{
    QVector<int16_t> members;
    auto consider = [&](int16_t idx) {
        if (idx <= 0 || members.contains(idx))
            return;
        // Once removeTakenOut has struck the numbers, takenOut_ no longer filters, so a number
        // added again afterwards is shown.
        if (!struck_ && takenOut_.contains(idx))
            return;
        members.push_back(idx);
    };
    for (int16_t idx : std::as_const(list_))
        consider(idx);
    for (int16_t idx : std::as_const(addMemList))
        consider(idx);

    SortedList sorted;
    QVector<MemberRow> read;
    for (int16_t idx : std::as_const(members)) {
        KojinRecord rec = {};
        if (VN_readKojin(rec, idx) != 0)
            continue;
        const QString yomi = fieldToStr(rec.yomi);
        MemberRow row{idx, fieldToStr(rec.name), fieldToStr(rec.faxNo), fieldToStr(rec.busho)};
        // The last argument is the row's position in read, taken before the push below. The third
        // readable member carries "2", which leads back to read[2] after sorting.
        sorted.add({yomi, row.name, row.fax, row.busho}, idx, QString::number(read.size()));
        read.push_back(row);
    }
    sorted.sort();

    QVector<MemberRow> rows;
    shown_.clear();
    for (qsizetype r = 0; r < sorted.size(); ++r) {
        rows.push_back(read[sorted.line(r).toInt()]);
        shown_.push_back(sorted.idx(r));
    }
    return rows;
}

bool GroupMembers::addWaiting()
{
    // Set before the empty check, so the members count as changed even when nothing was waiting.
    grpMembersChanged = 1;
    if (addMemList.isEmpty())
        return false;
    list_ += addMemList;
    addMemList.clear();
    return true;
}

void GroupMembers::removeTakenOut()
{
    grpMembersChanged = 1;
    const qsizetype k = takenOut_.size();
    if (k == 0)
        return;
    if (list_.size() + addMemList.size() < k) {
        list_.clear();
        return;
    }
    QVector<int16_t> kept;
    for (int16_t idx : std::as_const(list_))
        if (idx > 0 && !takenOut_.contains(idx))
            kept.push_back(idx);
    // Zeroed in place, so addMemList keeps its length; listRows passes over the zeros, also after
    // addWaiting has moved them into list_.
    for (int16_t& idx : addMemList)
        if (takenOut_.contains(idx))
            idx = 0;
    list_ = kept;
    struck_ = true;
}
