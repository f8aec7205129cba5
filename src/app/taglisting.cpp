#include "app/taglisting.h"

#include "app/globals.h"
#include "app/textrules.h"
#include "store/vn.h"

#include <QSet>

namespace {

// The first member of a group as a list entry; false when the group has none or it cannot be
// read.
bool readFirstMember(int16_t idx, IndexList& member)
{
    bool read = false;
    if (VN_openGroup(idx) == 0) {
        GroupRecord grp = {};
        if (VN_readGroupData(grp) == 0 && grp.memberCount > 0) {
            member = {};
            read = VN_readGroupMember(member) == 0;
        }
    }
    (void)VN_closeGroup();   // closing a group cursor has nothing to report
    return read;
}


} // namespace

void readGroupCols(int16_t idx, QString& dept, QString& fax, QString& tel, QString& mail, QString& memo)
{
    IndexList member = {};
    if (readFirstMember(idx, member)) {
        dept = fieldToStr(member.busho);
        fax = fieldToStr(member.faxNo);
        tel = fieldToStr(member.telNo);
        mail = fieldToStr(member.email);
        memo = fieldToStr(member.memo);
    } else {
        dept.clear();
        fax.clear();
        tel.clear();
        mail.clear();
        memo.clear();
    }
}

QString TagListing::indexText(int16_t idx)
{
    // The texts are made once per number: every listing shows them again.
    static QHash<int16_t, QString> texts;
    auto it = texts.constFind(idx);
    if (it == texts.constEnd())
        it = texts.insert(idx, QLatin1Char(' ') + QString::number(idx));
    return *it;
}

QString TagListing::lineOf(const SortedList& rows, qsizetype j)
{
    const int16_t idx = rows.idx(j);
    return rows.fields(j).join(QLatin1Char('\t')) + QLatin1Char('\t') + indexText(idx) + QLatin1Char('\t')
        + (isGroupIdx(idx) ? QStringLiteral("G") : QStringLiteral(" ")) + QLatin1Char('\t');
}

void TagListing::forget()
{
    rows_.clear();
}

SortedList TagListing::list(int16_t tagNo, const DispInfo& items, const QVector<int>& bytes)
{
    SortedList sorted;
    const int count = items.count;
    const int16_t tag = tagCodes[tagNo];
    if (VN_openTag(tag) != 0) {
        showErrMsg(1, QStringLiteral("タグＯＰＥＮエラー"));
        return sorted;
    }
    int16_t n = 0;
    if (VN_readTagWeightCount(tag, n) != 0) {
        showErrMsg(1, QStringLiteral("個数がよみだせません"));
        (void)VN_closeTag();   // the error has been shown
        return sorted;
    }

    // Entries cut or deleted from the list but not yet carried out stay hidden.
    QSet<int16_t> hidden;
    if (clipInfo.clipSource == 1 && (clipInfo.clipMode == 1 || clipInfo.clipMode == 7)) {
        for (int i = 0; i < clipInfo.clipDelCount && i < clipInfo.clipIdxList.size(); ++i)
            hidden.insert(clipInfo.clipIdxList[i]);
    }

    // A row's texts follow from the entry's texts (a group's from its first member's too) and
    // the columns. Rows listed before with the same texts and columns are taken as they were,
    // so listing a tab again costs little more than filling the grid.
    QByteArray layout;
    bool membersShown = false;
    for (int l = 1; l <= count; ++l) {
        layout += QByteArray::number(items.codes[l - 1]) + ':' + QByteArray::number(bytes.value(l)) + ',';
        membersShown = membersShown || (items.codes[l - 1] >= 4 && items.codes[l - 1] <= 8);
    }
    if (layout != layout_) {
        rows_.clear();
        layout_ = layout;
    }

    QStringList fields;
    for (int16_t k = 0; k < n; ++k) {
        for (char* f : {listBuffer.name, listBuffer.yomi, listBuffer.busho, listBuffer.faxNo,
                        listBuffer.telNo, listBuffer.email, listBuffer.memo})
            f[0] = '\0';
        if (VN_readTagData(listBuffer, tag) != 0)
            continue;
        const int16_t idx = listBuffer.idx;
        if (hidden.contains(idx))
            continue;
        // A row kept from before is taken when nothing it shows has changed since.
        ListStamp stamp;
        const bool stamped = VN_readListStamp(idx, stamp) == 0;
        auto kept = stamped ? rows_.constFind(idx) : rows_.constEnd();
        if (kept != rows_.constEnd() && kept->stamp == stamp) {
            sorted.addWithKey(kept->sortKey, kept->fields, idx);
            continue;
        }

        const bool group = isGroupIdx(idx);
        IndexList member = {};
        if (group && membersShown)
            (void)readFirstMember(idx, member);   // a group without members shows none
        const QString name = fieldToStr(listBuffer.name);
        const QString yomi = fieldToStr(listBuffer.yomi);
        const IndexList& texts = group ? member : listBuffer;
        fields.clear();
        fields << yomi;
        for (int l = 1; l <= count; ++l) {
            QString text;
            switch (items.codes[l - 1]) {
            case 2: text = name; break;
            case 3: text = yomi; break;
            case 4: text = fieldToStr(texts.busho); break;
            case 5: text = fieldToStr(texts.faxNo); break;
            case 6: text = fieldToStr(texts.telNo); break;
            case 7: text = fieldToStr(texts.email); break;
            case 8: text = fieldToStr(texts.memo); break;
            default: continue;
            }
            text.truncate(getFitLength(text, bytes.value(l)));
            fields << text;
        }
        const QByteArray key = SortedList::keyOf(yomi);
        if (stamped)
            rows_.insert(idx, Row{stamp, fields, key});
        sorted.addWithKey(key, fields, idx);
    }
    (void)VN_closeTag();   // the tag cursor was only read
    sorted.sort();
    return sorted;
}
