#include "app/sortedlist.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace {

icu::Collator& collator()
{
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
    const icu::UnicodeString u = toIcu(s);
    icu::Collator& c = collator();
    const int32_t n = c.getSortKey(u, nullptr, 0);
    QByteArray key(n, Qt::Uninitialized);
    c.getSortKey(u, reinterpret_cast<uint8_t*>(key.data()), n);
    return key;
}

} // namespace

void SortedList::add(const QStringList& keyFields, int16_t idx, const QString& line)
{
    Entry e;
    e.keys.reserve(keyFields.size());
    for (const QString& f : keyFields)
        e.keys.push_back(sortKey(f));
    e.fields = keyFields;
    e.idx = idx;
    e.line = line;
    entries_.push_back(std::move(e));
}

void SortedList::sort()
{
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        const qsizetype n = std::min(a.keys.size(), b.keys.size());
        for (qsizetype i = 0; i < n; ++i) {
            const int c = std::strcmp(a.keys[i].constData(), b.keys[i].constData());
            if (c != 0)
                return c < 0;
        }
        if (a.keys.size() != b.keys.size())
            return a.keys.size() < b.keys.size();
        for (qsizetype i = 0; i < a.fields.size(); ++i) {
            const int c = QString::compare(a.fields[i], b.fields[i], Qt::CaseSensitive);
            if (c != 0)
                return c < 0;
        }
        return a.idx < b.idx;
    });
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
    const QString fa = a.normalized(QString::NormalizationForm_KC).toCaseFolded();
    const QString fb = b.normalized(QString::NormalizationForm_KC).toCaseFolded();
    return fa == fb;
}
