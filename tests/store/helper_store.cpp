/*
 * Builds ready-made individual and group records, writes them to the store, and reads the store
 * back through its VN_ cursor calls as plain Qt lists and strings. A record is cleared, filled and
 * written, and its index number is then looked up by name. Functions that open a cursor also read
 * it out and close it before they return. A few file helpers read, write and examine files on
 * disk.
 */
#include "helper_store.h"

#include "store/cp932.h"
#include "store/vn.h"

#include <QFile>

#include <sys/stat.h>

#include <vector>

KojinRecord makeKojin(const QString& name, const QString& yomi, uint8_t okonomi)
{
    KojinRecord rec{};
    clearKojinRec(rec);
    rec.regYear = 2026;
    // The month goes in the high byte and the day in the low one: 12 * 256 + 13 = 3085.
    rec.regMonthDay = 12 * 256 + 13;
    setFieldText(name, rec.name, 40);
    setFieldText(yomi, rec.yomi, 80);
    setFieldText(QStringLiteral("03-0000-0000"), rec.faxNo, 100);
    rec.okonomi = okonomi;
    return rec;
}

GroupRecord makeGroup(const QString& name, const QString& yomi, uint8_t okonomi)
{
    GroupRecord rec{};
    clearGroupRec(rec);
    setFieldText(name, rec.name, 40);
    setFieldText(yomi, rec.yomi, 80);
    rec.okonomi = okonomi;
    return rec;
}

int addKojin(const QString& name, const QString& yomi, uint8_t okonomi)
{
    KojinRecord rec = makeKojin(name, yomi, okonomi);
    if (VN_writeKojin(rec, 0, -1) != kVnOk)
        return 0;
    // The number comes from a search by name, so a second entry with the same name yields the
    // number of the first one listed. Tests need distinct names.
    return findByName(name);
}

int addGroup(const QString& name, const QList<int>& members, uint8_t okonomi)
{
    GroupRecord rec = makeGroup(name, QStringLiteral("ぐるーぷ"), okonomi);
    // Members narrow from int to int16_t here, so index numbers must fit 16 bits. An empty list
    // gives a count of 0, and data() may then be null.
    std::vector<int16_t> list(members.begin(), members.end());
    rec.memberCount = int16_t(list.size());
    if (VN_writeGroup(rec, 0, int16_t(list.size()), list.data()) != kVnOk)
        return 0;
    return findByName(name);
}

int findByName(const QString& name)
{
    int16_t count = 0;
    int found = 0;
    if (VN_beginSRCH(count) != kVnOk)
        return 0;
    for (int i = 0; i < count; ++i) {
        IndexList entry{};
        // The loop reads on after a hit so that all counted entries are consumed before the cursor
        // closes; testing found == 0 keeps the first match.
        if (VN_readSrchData(entry) == kVnOk && found == 0 && FIELD_TEXT(entry, name) == name)
            found = entry.idx;
    }
    (void)VN_endSRCH();
    return found;
}

QList<int> groupMembers(int idx)
{
    QList<int> members;
    if (VN_openGroup(int16_t(idx)) == kVnOk) {
        IndexList entry{};
        // No count is available here, so the first result other than kVnOk ends the list.
        while (VN_readGroupMember(entry) == kVnOk)
            members.append(entry.idx);
    }
    (void)VN_closeGroup();
    return members;
}

QList<int> tagEntries(int tag)
{
    QList<int> found;
    if (VN_openTag(int16_t(tag)) != kVnOk)
        return found;
    int16_t count = 0;
    (void)VN_readTagWeightCount(int16_t(tag), count);
    for (int i = 0; i < count; ++i) {
        IndexList entry{};
        // A failed read is skipped, so the list can be shorter than the count.
        if (VN_readTagData(entry, int16_t(tag)) == kVnOk)
            found.append(entry.idx);
    }
    (void)VN_closeTag();
    return found;
}

QList<int> allEntries()
{
    QList<int> found;
    int16_t count = 0;
    if (VN_beginSRCH(count) != kVnOk)
        return found;
    for (int i = 0; i < count; ++i) {
        IndexList entry{};
        if (VN_readSrchData(entry) == kVnOk)
            found.append(entry.idx);
    }
    (void)VN_endSRCH();
    return found;
}

QString textOf(const char* field, std::size_t width)
{
    return fieldText(field, width);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened and an empty file both give an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // WriteOnly replaces existing content, and a short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int modeOf(const QString& path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // The mask drops the file type bits: 0100600 becomes 0600.
    return int(st.st_mode & 07777);
}
