#include "app/taglisting.h"

#include "app/globals.h"
#include "app/textrules.h"
#include "store/vn.h"

#include <QSet>

#include <algorithm>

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


// The text of display item `code` (2 name … 8 memo) of a listed entry: name and reading are
// the entry's own, the other texts come from `texts` (the entry, or a group's first member).
// Empty for a code that shows no text.
QString itemText(int code, const QString& name, const QString& yomi, const IndexList& texts)
{
    switch (code) {
    case 2: return name;
    case 3: return yomi;
    case 4: return fieldToStr(texts.busho);
    case 5: return fieldToStr(texts.faxNo);
    case 6: return fieldToStr(texts.telNo);
    case 7: return fieldToStr(texts.email);
    case 8: return fieldToStr(texts.memo);
    default: return QString();
    }
}

bool showsText(int code)
{
    return code >= 2 && code <= 8;
}

bool showsMemberText(int code)
{
    return code >= 4 && code <= 8;
}

} // namespace

QString TagListing::fullText(int16_t idx, int code)
{
    IndexList entry = {};
    if (!showsText(code) || VN_readListEntry(idx, entry) != 0)
        return QString();
    IndexList member = {};
    if (isGroupIdx(idx) && showsMemberText(code))
        (void)readFirstMember(idx, member);   // a group without members shows none
    return itemText(code, fieldToStr(entry.name), fieldToStr(entry.yomi), isGroupIdx(idx) ? member : entry);
}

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
    listed_.clear();
}

SortedList TagListing::list(int16_t tagNo, const DispInfo& items, const QVector<int>& bytes)
{
    lastSerial_ = ++serial_;
    const int count = items.count;
    const int16_t tag = tagCodes[tagNo];
    if (VN_openTag(tag) != 0) {
        showErrMsg(1, QStringLiteral("タグＯＰＥＮエラー"));
        return {};
    }
    int16_t n = 0;
    if (VN_readTagWeightCount(tag, n) != 0) {
        showErrMsg(1, QStringLiteral("個数がよみだせません"));
        (void)VN_closeTag();   // the error has been shown
        return {};
    }
    // Numbers and stamps only: the texts are read below for the entries that changed.
    std::vector<std::pair<int16_t, ListStamp>> entries;
    (void)VN_readTagStamps(tag, entries);   // the cursor was just opened: it cannot fail
    (void)VN_closeTag();   // the tag cursor was only read

    // Entries cut or deleted from the list but not yet carried out stay hidden.
    if (clipInfo.clipSource == 1 && (clipInfo.clipMode == 1 || clipInfo.clipMode == 7)) {
        QSet<int16_t> hidden;
        for (int i = 0; i < clipInfo.clipDelCount && i < clipInfo.clipIdxList.size(); ++i)
            hidden.insert(clipInfo.clipIdxList[i]);
        std::erase_if(entries, [&hidden](const auto& e) { return hidden.contains(e.first); });
    }

    // A row's texts follow from the entry's texts (a group's from its first member's too) and
    // the columns. Rows listed before with the same texts and columns are taken as they were,
    // and a tab whose rows are all as they were is given as it was sorted.
    QByteArray layout;
    bool membersShown = false;
    for (int l = 1; l <= count; ++l) {
        layout += QByteArray::number(items.codes[l - 1]) + ':' + QByteArray::number(bytes.value(l)) + ',';
        membersShown = membersShown || showsMemberText(items.codes[l - 1]);
    }
    if (layout != layout_) {
        rows_.clear();
        listed_.clear();
        layout_ = layout;
    }
    Listed& last = listed_[tagNo];
    if (last.serial != 0 && last.entries == entries) {
        lastSerial_ = last.serial;
        return last.sorted;
    }

    // The rows of the tab's last listing whose entries are as they were keep their order among
    // themselves: only entries that changed or came are sorted, and merged in. Both lists of
    // entries come in ascending numbers from the store.
    const auto byNumber = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::vector<bool> asBefore;
    std::vector<std::pair<int16_t, ListStamp>> changed;
    if (last.serial != 0 && std::is_sorted(entries.begin(), entries.end(), byNumber)) {
        asBefore.assign(65536, false);
        std::size_t a = 0;
        for (const auto& e : entries) {
            while (a < last.entries.size() && last.entries[a].first < e.first)
                ++a;
            if (a < last.entries.size() && last.entries[a] == e)
                asBefore[uint16_t(e.first)] = true;
            else
                changed.push_back(e);
        }
    } else {
        changed = entries;
    }
    SortedList sorted;
    if (!asBefore.empty()) {
        sorted.reserve(qsizetype(entries.size()));
        for (qsizetype j = 0; j < last.sorted.size(); ++j) {
            if (asBefore[uint16_t(last.sorted.idx(j))])
                sorted.addFrom(last.sorted, j);
        }
    }

    SortedList fresh;
    fresh.reserve(qsizetype(changed.size()));
    QStringList fields;
    IndexList entry = {};
    for (const auto& [idx, stamp] : changed) {
        // A row kept from before is taken when nothing it shows has changed since.
        auto kept = rows_.constFind(idx);
        if (kept != rows_.constEnd() && kept->stamp == stamp) {
            fresh.addWithKey(kept->sortKey, kept->fields, idx);
            continue;
        }
        if (VN_readListEntry(idx, entry) != 0)
            continue;   // an entry that cannot be read is not listed
        const bool group = isGroupIdx(idx);
        IndexList member = {};
        if (group && membersShown)
            (void)readFirstMember(idx, member);   // a group without members shows none
        const QString name = fieldToStr(entry.name);
        const QString yomi = fieldToStr(entry.yomi);
        const IndexList& texts = group ? member : entry;
        fields.clear();
        fields << yomi;
        for (int l = 1; l <= count; ++l) {
            if (!showsText(items.codes[l - 1]))
                continue;
            QString text = itemText(items.codes[l - 1], name, yomi, texts);
            text.truncate(getFitLength(text, bytes.value(l)));
            fields << text;
        }
        const QByteArray key = SortedList::keyOf(yomi);
        rows_.insert(idx, Row{stamp, fields, key});
        fresh.addWithKey(key, fields, idx);
    }
    fresh.sort();
    if (sorted.isEmpty())
        sorted = fresh;
    else
        sorted.mergeSorted(fresh);
    last = Listed{std::move(entries), sorted, lastSerial_};
    return sorted;
}
