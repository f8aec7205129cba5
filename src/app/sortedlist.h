// The order of list lines (main list, member grid, search results): field by field with the
// Japanese collator at secondary strength (case, width and hiragana/katakana do not matter;
// voiced kana follow their plain kana), then the raw texts, then the index number, so that the
// order is total.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

class SortedList {
public:
    // Adds an entry ordered by keyFields; `line` is what the caller reads back.
    void add(const QStringList& keyFields, int16_t idx, const QString& line);
    // Adds an entry whose first field's collation key (keyOf) the caller already has.
    void addWithKey(const QByteArray& firstKey, const QStringList& keyFields, int16_t idx);
    // The collation key of a text, as the order uses it for the first field. keyOf keeps the
    // keys it made for the texts it is asked again; makeKey makes one each time, for a caller
    // that keeps its keys itself.
    static QByteArray keyOf(const QString& text);
    static QByteArray makeKey(const QString& text);
    // Sorts the entries added so far.
    void sort();
    void clear();
    void reserve(qsizetype n) { entries_.reserve(n); }

    qsizetype size() const { return entries_.size(); }
    bool isEmpty() const { return entries_.isEmpty(); }
    const QString& line(qsizetype i) const { return entries_[i].line; }
    const QStringList& fields(qsizetype i) const { return entries_[i].fields; }
    int16_t idx(qsizetype i) const { return entries_[i].idx; }
    QStringList lines() const;

    // Compares two texts with the collator: <0, 0 or >0.
    static int collate(const QString& a, const QString& b);
    // True when two texts are equal after folding width (NFKC) and case: the "same text" test
    // of the group duplicate check.
    static bool sameText(const QString& a, const QString& b);

private:
    struct Entry {
        QByteArray firstKey;   // collation key of the first field; the others compare on ties
        QStringList fields;
        int16_t idx;
        QString line;
    };
    static bool less(const Entry& a, const Entry& b);
    QVector<Entry> entries_;
};
