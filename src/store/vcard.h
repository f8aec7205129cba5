// vCard files (.vcf) of address books, phones and mail programs: versions 2.1, 3.0 and 4.0.
// docs/vcard.md describes what is read and what is written.
//
// Reading streams: the reader takes the file from a QIODevice a block at a time and keeps only
// the properties that become fields of a destination, each up to a byte limit; what it does
// not use (photos, sounds, keys, addresses) passes by without being kept. A card whose kept
// values break a limit is reported as faulty, not held, so memory does not grow with the file.
#pragma once

#include "csvlayout.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;

// One telephone number of a card.
struct VCardTel {
    QString number;
    QStringList types;   // TYPE values (and the bare parameters of 2.1), lower case
    QString group;       // the property's group ("item1" of "item1.TEL"), lower case
    QString label;       // the group's X-ABLabel, when the card gives one
    bool uri = false;    // written as a URI ("tel:+81-3-...")
    bool fax() const;
};

// What a card holds of use to a destination table.
struct VCard {
    int line = 0;                // line of BEGIN:VCARD
    QString version;             // as the card gives it ("2.1", "3.0", "4.0"), or empty
    QString fn;
    QStringList n;               // family, given, additional, prefixes, suffixes
    QStringList nSortAs;         // SORT-AS of N (4.0)
    QStringList org;             // organisation, then its units
    QStringList orgSortAs;
    QString phoneticLast, phoneticFirst, phoneticMiddle, phoneticOrg;
    QStringList irmcN;           // SOUND;X-IRMC-N of Japanese phones, structured like N
    QString sortString;          // SORT-STRING (3.0)
    std::vector<VCardTel> tels;
    QString email;               // the first EMAIL
    QString note;                // the first NOTE
    QStringList faults;          // why the card cannot be read at all
    QString raw;                 // the card's lines as they stand in the file, cut for the log
};

class VCardReader {
public:
    // Reads `device` (open for reading) from its current position.
    explicit VCardReader(QIODevice* device);
    ~VCardReader();
    VCardReader(const VCardReader&) = delete;
    VCardReader& operator=(const VCardReader&) = delete;

    // The next card; false when the file holds no further card.
    bool next(VCard& card);
    // Bytes of the file read so far.
    qint64 position() const;
    // The line after the last card read.
    int line() const;
    // Cards found so far (each BEGIN:VCARD at the outer level).
    int cardsSeen() const;
    // Set when the file is no text file (it holds a NUL byte before its first card), or the
    // device fails: nothing further is read.
    QString failure() const;

    // Limits: a kept property value (unfolded, still encoded) of more bytes is a fault of its
    // card; so are more telephone numbers than this.
    static constexpr int kMaxValueBytes = 8 * 1024;
    static constexpr int kMaxTels = 100;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// One destination that a card gives: the texts of its fields before the record's checks.
struct VCardEntry {
    QString name, yomi, busho, faxNo, telNo, email, memo;
    bool yomiMissing = false;    // the card gives no reading and its name is not Latin
    std::vector<CsvFault> warnings;   // values changed on the way in, by field
};

// The destinations of a card: one for each distinct fax number, in the card's order. A card
// without a fax number gives none.
std::vector<VCardEntry> vcardEntries(const VCard& card);

// True when the text holds no character of a script other than Latin (digits, blanks and
// punctuation aside): such a name is its own reading.
bool isLatinName(const QString& text);

// ---- Writing ----

struct VCardPerson {
    QString name, yomi, busho, faxNo, telNo, email, memo;
    QStringList categories;      // the groups the destination belongs to
};

// One card (vCard 3.0, UTF-8, CR LF, lines folded at 75 bytes).
QByteArray vcardText(const VCardPerson& person);
