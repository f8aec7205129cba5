#include "app/searchmatch.h"

#include "store/cp932.h"

#include <cstring>
#include <vector>

namespace {

// The characters that more than one byte sequence of code page 932 decodes to (the NEC and IBM
// extensions repeat some symbols and kanji), taken once from the decoder. A field may hold any
// of their sequences, so their bytes do not decide a match.
const std::vector<bool>& charsWithSecondEncoding()
{
    static const std::vector<bool> table = [] {
        std::vector<unsigned char> seen(65536, 0);
        forEachSjisChar([&](uint16_t, char16_t u) {
            if (seen[u] < 2)
                ++seen[u];
        });
        std::vector<bool> twice(65536, false);
        for (std::size_t u = 0; u < seen.size(); ++u)
            twice[u] = seen[u] >= 2;
        return twice;
    }();
    return table;
}

// The first place where `bytes` holds `key` (not empty), or nullptr. The fields are short and
// most hold not even the key's first byte, so the first byte is looked for with memchr and
// only its places compared.
const char* findBytes(const char* bytes, std::size_t length, const QByteArray& key)
{
    const std::size_t n = std::size_t(key.size());
    if (n > length)
        return nullptr;
    const char first = key.at(0);
    const char* rest = key.constData() + 1;
    const char* p = bytes;
    const char* const last = bytes + (length - n);
    while (p <= last) {
        p = static_cast<const char*>(std::memchr(p, first, std::size_t(last - p) + 1));
        if (!p)
            return nullptr;
        if (n == 1 || (p[1] == rest[0] && std::memcmp(p + 2, rest + 1, n - 2) == 0))
            return p;
        ++p;
    }
    return nullptr;
}

// A character whose bytes cannot stand for it alone: one with a second encoding, a control
// character, or the replacement character that undecodable bytes give.
bool bytesAmbiguous(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || u == 0x7F || u == 0xFFFD || c.isSurrogate() || charsWithSecondEncoding()[u];
}

} // namespace

SearchMatcher::SearchMatcher(const QString& text)
    : key_(toSjis(text)),
      keyText_(fromSjis(key_)),
      bytesDecide_(true)
{
    for (QChar c : std::as_const(keyText_)) {
        if (bytesAmbiguous(c)) {
            bytesDecide_ = false;
            break;
        }
    }
}

bool SearchMatcher::inField(const char* field, std::size_t width) const
{
    if (key_.isEmpty())
        return false;
    if (bytesDecide_) {
        // Every character of the text has one encoding, so a field that does not hold the
        // text's bytes does not hold the text. The bytes are looked for in the whole field
        // first, since most fields do not hold them; a place at or after the field's NUL does
        // not count (the text holds no NUL, so a place before it lies wholly in the text).
        const char* at = findBytes(field, width, key_);
        if (!at)
            return false;
        const void* nul = std::memchr(field, 0, width);
        if (!nul || at >= static_cast<const char*>(nul))
            return false;
        // Bytes found may still straddle two characters (the trail byte of one and the lead
        // byte of the next): the decoded field decides.
        const std::size_t length = std::size_t(static_cast<const char*>(nul) - field);
        return fromSjis(field, length).contains(keyText_, Qt::CaseSensitive);
    }
    const void* nul = std::memchr(field, 0, width);
    if (!nul)
        return false;
    const std::size_t length = std::size_t(static_cast<const char*>(nul) - field);
    return fromSjis(field, length).contains(keyText_, Qt::CaseSensitive);
}

bool matchSrchData(const SearchMatcher& text, const SearchKeys& keys, const IndexList& entry)
{
    if (keys.name && text.inField(entry.name))
        return true;
    if (keys.yomi && text.inField(entry.yomi))
        return true;
    if (isGroupIdx(entry.idx))
        return false;
    if (keys.memo && text.inField(entry.memo))
        return true;
    return keys.busho && text.inField(entry.busho);
}
