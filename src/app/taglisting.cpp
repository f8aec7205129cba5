#include "app/taglisting.h"

#include "app/globals.h"
#include "app/textrules.h"
#include "store/vn.h"

#include <QSet>

#include <memory>

#include <algorithm>
#include <cstring>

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

// The item codes and byte widths of the columns, as one text to compare.
QByteArray layoutOf(const DispInfo& items, const QVector<int>& bytes)
{
    QByteArray layout;
    for (int l = 1; l <= items.count; ++l)
        layout += QByteArray::number(items.codes[l - 1]) + ':' + QByteArray::number(bytes.value(l)) + ',';
    return layout;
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
    keys_.clear();
    rowCache_.reset();
    lastEntries_.reset();
    listed_.clear();
}

QStringList TagListing::rowFields(int16_t idx, const DispInfo& items, const QVector<int>& bytes)
{
    IndexList entry = {};
    if (VN_readListEntry(idx, entry) != 0)
        return {};
    const bool group = isGroupIdx(idx);
    bool membersShown = false;
    for (int l = 1; l <= items.count; ++l)
        membersShown = membersShown || showsMemberText(items.codes[l - 1]);
    IndexList member = {};
    if (group && membersShown)
        (void)readFirstMember(idx, member);   // a group without members shows none
    const QString name = fieldToStr(entry.name);
    const QString yomi = fieldToStr(entry.yomi);
    const IndexList& texts = group ? member : entry;
    QStringList fields;
    fields.reserve(items.count + 1);
    fields << yomi;
    for (int l = 1; l <= items.count; ++l) {
        if (!showsText(items.codes[l - 1]))
            continue;
        QString text = itemText(items.codes[l - 1], name, yomi, texts);
        text.truncate(getFitLength(text, bytes.value(l)));
        fields << text;
    }
    return fields;
}

QVector<int16_t> TagListing::order(int16_t tagNo, const DispInfo& items, const QVector<int>& bytes)
{
    lastSerial_ = ++serial_;
    lastEntries_.reset();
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
    // Numbers and stamps only: readings are read below for the entries that changed.
    Entries entries;
    (void)VN_readTagStamps(tag, entries);   // the cursor was just opened: it cannot fail
    (void)VN_closeTag();   // the tag cursor was only read

    // Entries cut or deleted from the list but not yet carried out stay hidden.
    if (clipInfo.clipSource == 1 && (clipInfo.clipMode == 1 || clipInfo.clipMode == 7)) {
        QSet<int16_t> hidden;
        for (int i = 0; i < clipInfo.clipDelCount && i < clipInfo.clipIdxList.size(); ++i)
            hidden.insert(clipInfo.clipIdxList[i]);
        std::erase_if(entries, [&hidden](const auto& e) { return hidden.contains(e.first); });
    }

    // The order follows from the readings, and where readings tie, from the column texts as
    // they are cut: a tab whose entries are as they were, with the same columns, is given in
    // the order it had.
    const QByteArray layout = layoutOf(items, bytes);
    if (layout != layout_) {
        listed_.clear();
        layout_ = layout;
    }
    Listed& last = listed_[tagNo];
    if (last.serial != 0 && *last.entries == entries) {
        lastSerial_ = last.serial;
        lastEntries_ = last.entries;
        return last.order;
    }

    // The collation key of an entry's reading; a key kept from before is taken while its entry
    // is as it was. Null for an entry that cannot be read, which is not listed.
    IndexList entry = {};
    const auto keyOf = [this, &entry](int16_t idx, const ListStamp& stamp) -> const QByteArray* {
        auto key = keys_.constFind(idx);
        if (key == keys_.constEnd() || key->entryStamp != stamp.entry) {
            if (VN_readListEntry(idx, entry) != 0)
                return nullptr;
            key = keys_.insert(idx, Key{stamp.entry, SortedList::makeKey(fieldToStr(entry.yomi))});
        }
        return &key->sortKey;
    };
    // Entries ordered[from … to) whose readings tie are ordered by their rows, as the list
    // compares lines.
    const auto sortTied = [this, &items, &bytes](QVector<int16_t>& ordered, qsizetype from, qsizetype to) {
        SortedList tied;
        tied.reserve(to - from);
        for (qsizetype i = from; i < to; ++i)
            tied.addWithKey(keys_.value(ordered[i]).sortKey, rowFields(ordered[i], items, bytes), ordered[i]);
        tied.sort();
        for (qsizetype j = 0; j < tied.size(); ++j)
            ordered[from + j] = tied.idx(j);
    };

    QVector<int16_t> ordered;
    if (!incrementalOrder(last, entries, keyOf, sortTied, ordered)) {
        // Every entry sorted by its key, ties by their rows.
        // (The keys are copies, shared with the kept ones: the kept ones move as keys are added.)
        std::vector<std::pair<QByteArray, int16_t>> keyed;
        keyed.reserve(entries.size());
        for (const auto& [idx, stamp] : entries) {
            if (const QByteArray* key = keyOf(idx, stamp))
                keyed.emplace_back(*key, idx);
        }
        const auto keyLess = [](const std::pair<QByteArray, int16_t>& a, const std::pair<QByteArray, int16_t>& b) {
            const int c = std::strcmp(a.first.constData(), b.first.constData());
            return c != 0 ? c < 0 : a.second < b.second;
        };
        std::sort(keyed.begin(), keyed.end(), keyLess);
        ordered.resize(qsizetype(keyed.size()));
        for (std::size_t i = 0; i < keyed.size(); ++i)
            ordered[qsizetype(i)] = keyed[i].second;
        for (std::size_t i = 0; i < keyed.size();) {
            std::size_t end = i + 1;
            while (end < keyed.size() && std::strcmp(keyed[end].first.constData(), keyed[i].first.constData()) == 0)
                ++end;
            if (end - i > 1)
                sortTied(ordered, qsizetype(i), qsizetype(end));
            i = end;
        }
    }
    last = Listed{std::make_shared<const Entries>(std::move(entries)), ordered, lastSerial_};
    lastEntries_ = last.entries;
    return ordered;
}

template <typename KeyOf, typename SortTied>
bool TagListing::incrementalOrder(const Listed& last, const Entries& entries,
                                  KeyOf keyOf, SortTied sortTied, QVector<int16_t>& ordered)
{
    // A few entries changed or came since the tab's last listing: the others keep their order
    // among themselves, and each changed one is put in its place by its key (among the entries
    // whose readings tie with it, by the rows). Both lists of entries come in ascending numbers
    // from the store.
    const auto byNumber = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (last.serial == 0 || !std::is_sorted(entries.begin(), entries.end(), byNumber))
        return false;
    const Entries& before = *last.entries;
    if (!std::is_sorted(before.begin(), before.end(), byNumber))
        return false;
    std::vector<bool> asBefore(65536, false);
    std::vector<std::pair<int16_t, ListStamp>> changed;
    std::size_t a = 0;
    for (const auto& e : entries) {
        while (a < before.size() && before[a].first < e.first)
            ++a;
        if (a < before.size() && before[a] == e)
            asBefore[uint16_t(e.first)] = true;
        else if (changed.size() < kFewChanged)
            changed.push_back(e);
        else
            return false;
    }
    ordered.clear();
    ordered.reserve(qsizetype(entries.size()));
    for (const int16_t idx : last.order) {
        if (asBefore[uint16_t(idx)])
            ordered << idx;
    }
    for (const auto& [idx, stamp] : changed) {
        const QByteArray* made = keyOf(idx, stamp);
        if (made == nullptr)
            continue;
        const QByteArray key = *made;
        const auto keyBelow = [this](int16_t listed, const QByteArray& k) {
            return std::strcmp(keys_.constFind(listed)->sortKey.constData(), k.constData()) < 0;
        };
        const auto keyAbove = [this](const QByteArray& k, int16_t listed) {
            return std::strcmp(k.constData(), keys_.constFind(listed)->sortKey.constData()) < 0;
        };
        const auto lo = std::lower_bound(ordered.begin(), ordered.end(), key, keyBelow);
        const auto hi = std::upper_bound(lo, ordered.end(), key, keyAbove);
        const qsizetype at = lo - ordered.begin();
        const qsizetype tied = hi - lo;
        ordered.insert(at, idx);
        if (tied > 0)
            sortTied(ordered, at, at + tied + 1);
    }
    return true;
}

TagListing::RowReader TagListing::rowReader(const DispInfo& items, const QVector<int>& bytes)
{
    const QByteArray layout = layoutOf(items, bytes);
    if (!rowCache_ || rowCache_->layout != layout) {
        rowCache_ = std::make_shared<RowCache>();
        rowCache_->layout = layout;
    }
    const std::shared_ptr<const Entries> listed = lastEntries_ ? lastEntries_ : std::make_shared<const Entries>();
    return [cache = rowCache_, listed, items, bytes](int16_t idx) {
        // The stamp the entry was listed with: a row kept with another stamp is read again.
        const auto at = std::lower_bound(listed->cbegin(), listed->cend(), idx,
                                         [](const auto& e, int16_t i) { return e.first < i; });
        const bool stamped = at != listed->cend() && at->first == idx;
        if (stamped) {
            const auto kept = cache->rows.constFind(idx);
            if (kept != cache->rows.constEnd() && kept->first == at->second)
                return kept->second;
        }
        QStringList fields = rowFields(idx, items, bytes);
        if (stamped) {
            if (cache->rows.size() >= kKeptRows)
                cache->rows.clear();
            cache->rows.insert(idx, {at->second, fields});
        }
        return fields;
    };
}

SortedList TagListing::list(int16_t tagNo, const DispInfo& items, const QVector<int>& bytes)
{
    const QVector<int16_t> ordered = order(tagNo, items, bytes);
    SortedList sorted;
    sorted.reserve(ordered.size());
    for (const int16_t idx : ordered) {
        QStringList fields = rowFields(idx, items, bytes);
        if (!fields.isEmpty())
            sorted.addWithKey(keys_.value(idx).sortKey, fields, idx);
    }
    return sorted;
}
