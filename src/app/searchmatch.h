// Finding the search text in a destination's texts (the search window's matchSrchData): a plain
// substring search from the first character that compares exactly, so that case, character
// width and hiragana/katakana must agree ("ﾌｧｸｽ" does not find "ファクス", "abc" not "ABC").
//
// The text is compared in the form the destinations are stored in, Shift-JIS, so that a
// character typed into the search window finds what the entry windows stored from the same
// keys, whatever form code page 932 gives it ("?" for a character it cannot hold). The fields are searched as bytes and only a field that
// holds the text's bytes is decoded to confirm that they start and end on whole characters;
// a text with a character that Shift-JIS can store in two ways (≒ as 81E0 or 8790) is compared
// character by character in every field.
#pragma once

#include "store/records.h"

#include <QByteArray>
#include <QString>
#include <cstddef>

class SearchMatcher {
public:
    explicit SearchMatcher(const QString& text);

    // The search text as it is stored (what a field must contain).
    const QString& storedText() const { return keyText_; }
    bool isEmpty() const { return key_.isEmpty(); }

    // True when the text of a fixed field (its bytes up to the first NUL; none without a NUL)
    // contains the search text.
    bool inField(const char* field, std::size_t width) const;
    template <std::size_t N> bool inField(const char (&field)[N]) const { return inField(field, N); }

private:
    QByteArray key_;       // the search text in Shift-JIS
    QString keyText_;      // the same, decoded
    bool bytesDecide_;     // no character of the text has a second encoding
};

// Which texts are searched: the four check boxes of the search window.
struct SearchKeys {
    bool name = true;      // Check_Name
    bool yomi = true;      // Check_Yomi
    bool busho = true;     // Check_Com
    bool memo = true;      // Check_Memo

    bool any() const { return name || yomi || busho || memo; }
};

// True when one of the entry's texts that the keys name contains the search text; tried in the
// order name, reading, memo, department, the first that holds it deciding. A group has a name
// and a reading only.
bool matchSrchData(const SearchMatcher& text, const SearchKeys& keys, const IndexList& entry);
