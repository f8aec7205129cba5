/*
 * Sorts rows of texts in Japanese collation order. Rows go in through add or addWithKey, sort
 * arranges them with less, and the caller then reads them back by position; a row added after a
 * sort stays at the end until the next one. The first text is compared through a binary key stored
 * in the row, the later ones through the collator itself.
 */
#include "app/sortedlist.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <QHash>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

icu::Collator& collator()
{
    // Each thread makes its own collator on first use and keeps it. The root locale stands in when
    // the Japanese one cannot be had.
    thread_local std::unique_ptr<icu::Collator> coll = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale::getJapanese(), status));
        if (U_FAILURE(status) || !c) {
            status = U_ZERO_ERROR;
            c.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        }
        c->setStrength(icu::Collator::SECONDARY);
        return c;
    }();
    return *coll;
}

icu::UnicodeString toIcu(const QString& s)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(s.utf16()), int32_t(s.size()));
}

QByteArray sortKey(const QString& s)
{
    // One call makes the key into a buffer that holds the keys of most readings; only a longer
    // key takes a second call, with room for it.
    const icu::UnicodeString u = toIcu(s);
    icu::Collator& c = collator();
    uint8_t buffer[256];
    const int32_t n = c.getSortKey(u, buffer, int32_t(sizeof buffer));
    // n counts the key's closing zero byte, which lets less compare keys with strcmp. A key of 256
    // bytes still fits; one of 257 is made again at full size.
    if (n <= int32_t(sizeof buffer))
        return QByteArray(reinterpret_cast<const char*>(buffer), n);
    QByteArray key(n, Qt::Uninitialized);
    c.getSortKey(u, reinterpret_cast<uint8_t*>(key.data()), n);
    return key;
}

} // namespace

QByteArray SortedList::keyOf(const QString& text)
{
    // Keys of readings are kept between listings: a tab is listed again on every click, resize
    // and edit, and readings seldom change.
    static QHash<QString, QByteArray> cache;
    auto it = cache.constFind(text);
    if (it == cache.constEnd()) {
        // Emptying comes before the insert, since clear() ends the life of every iterator; `it` is
        // set anew from the insert.
        if (cache.size() > 50000)
            cache.clear();
        it = cache.insert(text, sortKey(text));
    }
    return *it;
}

QByteArray SortedList::makeKey(const QString& text)
{
    return sortKey(text);
}

void SortedList::add(const QStringList& keyFields, int16_t idx, const QString& line)
{
    Entry e;
    if (!keyFields.isEmpty())
        e.firstKey = keyOf(keyFields.first());
    e.fields = keyFields;
    e.idx = idx;
    e.line = line;
    entries_.push_back(std::move(e));
}

void SortedList::addWithKey(const QByteArray& firstKey, const QStringList& keyFields, int16_t idx)
{
    // The line stays empty here, so such rows are read back by fields and idx, not by line.
    Entry e;
    e.firstKey = firstKey;
    e.fields = keyFields;
    e.idx = idx;
    entries_.push_back(std::move(e));
}

bool SortedList::less(const Entry& a, const Entry& b)
{
    const int first = std::strcmp(a.firstKey.constData(), b.firstKey.constData());
    if (first != 0)
        return first < 0;
    const qsizetype n = std::min(a.fields.size(), b.fields.size());
    // Field 0 is left out because its key has already tied.
    for (qsizetype i = 1; i < n; ++i) {
        const int c = collate(a.fields[i], b.fields[i]);
        if (c != 0)
            return c < 0;
    }
    if (a.fields.size() != b.fields.size())
        return a.fields.size() < b.fields.size();
    // Texts the collator holds equal are told apart by code unit: "あ" (U+3042) comes before "ア"
    // (U+30A2).
    for (qsizetype i = 0; i < n; ++i) {
        const int c = QString::compare(a.fields[i], b.fields[i], Qt::CaseSensitive);
        if (c != 0)
            return c < 0;
    }
    return a.idx < b.idx;
}

void SortedList::sort()
{
    std::sort(entries_.begin(), entries_.end(), less);
}

void SortedList::clear()
{
    entries_.clear();
}

QStringList SortedList::lines() const
{
    QStringList out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_)
        out << e.line;
    return out;
}

int SortedList::collate(const QString& a, const QString& b)
{
    UErrorCode status = U_ZERO_ERROR;
    return collator().compare(toIcu(a), toIcu(b), status);
}

bool SortedList::sameText(const QString& a, const QString& b)
{
    // "ＡＢＣ" and "abc" agree here, but "あ" and "ア" do not, although collate treats them as equal.
    const QString fa = a.normalized(QString::NormalizationForm_KC).toCaseFolded();
    const QString fb = b.normalized(QString::NormalizationForm_KC).toCaseFolded();
    return fa == fb;
}
