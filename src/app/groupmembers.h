// The members of the group in the group window, without the window: the member list as it was
// loaded (from the table, from the list's selection or from an import), the additions waiting
// in addMemList, the members being taken out, and the members shown, sorted by reading. The
// group window shows its rows; the limit of 50 members and its messages are here too, for
// every window that adds members.
#pragma once

#include "store/records.h"
#include "store/recordrules.h"   // kMaxGroupMembers

#include <QString>
#include <QVector>
#include <cstdint>

// A number as the messages write it: one leading blank where a minus would stand.
QString signedNumber(int n);
// Adding would pass the limit by `excess`: "グループのメンバー数が上限( 50)を\r\n 3件超えるため
// 登録できません。"
QString memberLimitMessage(int excess);
// The group holds `excess` members too many: "グループのメンバー数が上限を超えています\r\n 3件
// メンバーを削除してください"
QString memberExcessMessage(int excess);

// One member as the member grid shows it.
struct MemberRow {
    int16_t idx = 0;
    QString name;
    QString fax;
    QString busho;
};

class GroupMembers {
public:
    // The members of an imported group: groupRec.memberCount numbers of taiwaMembers, each the
    // individual registered for that imported number (0 for one that names none).
    void loadImported(int count, const QVector<int16_t>& numbers);
    // The members of the stored group groupIdx; its record goes into `rec`. False (and no
    // member) when the group cannot be read.
    bool loadStored(int16_t groupIdx, GroupRecord& rec);
    // The entries selected in the list (numbers above 0).
    void loadSelection(const QVector<int16_t>& selected);

    // The members shown: the member list and the waiting additions, less those being taken
    // out unless removeTakenOut struck them already, each once, sorted by reading, with their
    // texts. Members that cannot be read are left out. Afterwards shown() gives their numbers.
    QVector<MemberRow> listRows();
    // The members shown, in the order of the rows.
    const QVector<int16_t>& shown() const { return shown_; }
    // True when idx is among the members shown.
    bool contains(int16_t idx) const { return shown_.contains(idx); }

    // Takes the additions waiting in addMemList into the member list (and empties it); marks
    // the members changed. True when there was something to add.
    bool addWaiting();
    // The members being taken out (a cut or a deletion); they stay out of the rows shown.
    void setTakenOut(const QVector<int16_t>& idx) { takenOut_ = idx; }
    void clearTakenOut() { takenOut_.clear(); }
    // Strikes the members being taken out from the member list and the waiting additions;
    // marks the members changed.
    void removeTakenOut();

    // The members that the last paste added, which the undo of the paste takes out again.
    QVector<int16_t> pasted;

private:
    QVector<int16_t> list_;       // the member numbers (0 stands for none)
    QVector<int16_t> takenOut_;
    bool struck_ = false;          // removeTakenOut struck takenOut_ from the list already
    QVector<int16_t> shown_;
};
