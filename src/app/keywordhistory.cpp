#include "app/keywordhistory.h"

#include "app/textrules.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kKeywords = 10;
constexpr int kKeywordBytes = 80;

} // namespace

QStringList keywordsOf(const KeyWordInfo& block)
{
    QStringList out;
    const int count = std::clamp<int>(block.count, 0, kKeywords);
    for (int k = 0; k < count; ++k) {
        const QString text = fieldToStr(block.keywords[k]);
        if (text.isEmpty())
            break;
        out << text;
    }
    return out;
}

bool putKeyword(KeyWordInfo& block, const QString& text, bool fromList)
{
    QString words[kKeywords];
    for (int k = 0; k < kKeywords; ++k)
        words[k] = fieldToStr(block.keywords[k]);
    int count = std::clamp<int>(block.count, 0, kKeywords);

    // Where the text stands now (0-based), compared exactly; -1 when it is not kept. A text
    // chosen from the list is looked for among all ten fields, a typed one among the count.
    int found = -1;
    const int searched = fromList ? kKeywords : count;
    for (int k = 0; k < searched; ++k) {
        if (words[k] == text) {
            found = k;
            break;
        }
    }
    if (found < 0) {
        count = std::min(count + 1, kKeywords);
        found = kKeywords - 1;      // everything moves down one place; the tenth is dropped
    }
    for (int k = found; k > 0; --k)
        words[k] = words[k - 1];
    words[0] = text;

    KeyWordInfo updated;
    std::memset(&updated, 0, sizeof updated);
    updated.count = int16_t(count);
    for (int k = 0; k < kKeywords; ++k) {
        // Cut on a whole character, never between the two bytes of one.
        const QString& w = words[k];
        strToField(w.left(getFitLength(w, kKeywordBytes)), updated.keywords[k], kKeywordBytes);
    }
    // Only the texts count: bytes after a keyword's NUL have no meaning.
    bool changed = updated.count != block.count;
    for (int k = 0; k < kKeywords && !changed; ++k)
        changed = !fieldsEqual(updated.keywords[k], block.keywords[k], sizeof updated.keywords[k]);
    block = updated;
    return changed;
}
