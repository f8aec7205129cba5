// Reading and writing CSV destination files, and the conversion log of a read.
#include "vn.h"

#include "atomicwrite.h"
#include "convlog.h"
#include "cp932.h"
#include "csvfile.h"
#include "csvlayout.h"
#include "csvsession.h"
#include "desttable.h"
#include "duplicates.h"
#include "columnmapping.h"
#include "importpreview.h"
#include "opentable.h"
#include "vcardsession.h"
#include "vn_vcard.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <csv.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>
#include <utility>

namespace {

// No destination file comes near this: a full table in the standard layout is about 1 MB.
constexpr qint64 kLargestCsvFile = 32 * 1024 * 1024;

const QString kPartKojin = QStringLiteral("個人");
const QString kPartGroup = QStringLiteral("グループ");
const QString kLimitNote = QStringLiteral("最大件数の1024件に達したため、登録しませんでした。");

// The record read last, kept until the next read so that a skip, a stop or the user's "do not
// register" can still log it, and so that its warnings are logged once it is known not to be
// refused after all.
struct LastRecord {
    bool valid = false;
    int line = 0;
    QString part;
    std::vector<CsvFault> faults;
    std::vector<CsvFault> warnings;
    QString raw;
    bool logged = false;     // already in the log
    bool pending = false;    // 102 handed to the user: logged only if it is not registered
    QStringList texts;       // the row's fields as read, and the columns they fill
    std::vector<CsvCol> columns;
};

enum class Part { kojin, groups, end };

struct ReadSession {
    QString path;
    int16_t fileKind = 0;
    bool speedDial() const { return fileKind == kSpeedDialKojinFile || fileKind == kSpeedDialGroupFile; }
    QDate today;
    std::unique_ptr<QIODevice> device;
    CsvReader reader;
    std::optional<CsvRow> ahead; // the row read ahead of the reads
    qint64 size = 0;
    QString failure;             // why the file cannot be read, reported by the first read
    int failureLine = 0;
    bool failureReported = false;
    bool prepared = false;
    Part part = Part::kojin;
    CsvLayout kojinLayout;
    CsvLayout groupLayout;
    // Rows that a joined file repeats: the header row of the individual part (or of a
    // speed-dial file), the row that begins the group part and its header row.
    std::optional<QList<QByteArray>> kojinHeaderRow;
    QList<QByteArray> markerRow;
    QList<QByteArray> groupHeaderRow;
    int idColumn = -1;
    std::unordered_set<int> fileIds;   // IDs that rows of the individual part name
    std::set<int> seenIds;       // IDs (speed-dial and group numbers) of the rows read so far
    ConversionLog log;
    bool carried = false;        // this read carries on the log of the read before
    bool otherEncodingNoted = false;
    LastRecord last;
    int records = 0;             // records handed out or passed over
    // The choices of the import preview: encoding, separator, header row, columns; with
    // skipDuplicates the destinations of the table to pass over.
    std::optional<CsvImportChoice> choice;
    std::optional<DuplicateFinder> finder;
    int duplicates = 0;
};

// The preview's choices for the next read of a CSV destination file.
std::optional<CsvImportChoice>& chosenForNextRead()
{
    static std::optional<CsvImportChoice> choice;
    return choice;
}

const QString kDuplicateNote = QStringLiteral("表に同じ宛先があるため、登録しませんでした(重複)。");

std::optional<ReadSession>& session()
{
    static std::optional<ReadSession> s;
    return s;
}

std::optional<CsvReadReport>& lastReport()
{
    static std::optional<CsvReadReport> report;
    return report;
}

// The log of the individual speed-dial file just read ("" when it had nothing to report), which
// the group file read next carries on.
std::optional<QString>& carriedLog()
{
    static std::optional<QString> path;
    return path;
}

// A reading call of `sourceKind` belongs to the session: 1 for a CSV destination file, 2 for
// either speed-dial file.
bool sourceMatches(const ReadSession& s, int16_t sourceKind)
{
    return s.speedDial() ? sourceKind == kSpeedDialSource : sourceKind == s.fileKind;
}

int32_t fileEnd(const ReadSession& s) { return int32_t(std::min<qint64>(s.size, INT32_MAX)); }

// ---- Rows ------------------------------------------------------------------------------------

// The next row of the file; false at its end. A device that fails on the way makes the file
// one that cannot be read on.
bool takeRow(ReadSession& s, CsvRow& row)
{
    if (s.ahead) {
        row = std::move(*s.ahead);
        s.ahead.reset();
        return true;
    }
    if (s.reader.next(row))
        return true;
    if (s.reader.failed() && s.failure.isEmpty()) {
        s.failure = QStringLiteral("ﾌｧｲﾙを最後まで読み込めませんでした。");
        s.failureLine = 0;
    }
    return false;
}

const CsvRow* peekRow(ReadSession& s)
{
    if (!s.ahead) {
        CsvRow row;
        if (!takeRow(s, row))
            return nullptr;
        s.ahead = std::move(row);
    }
    return &*s.ahead;
}

// Status and read position after `row`: the last record of the file says so.
void setPosition(ReadSession& s, const CsvRow& row, int16_t& status, int32_t& readPos)
{
    const bool last = peekRow(s) == nullptr;
    status = last ? kCsvStatusLast : int16_t(0);
    readPos = last ? fileEnd(s) : int32_t(row.end);
}

void setEnded(ReadSession& s, int16_t& status, int32_t& readPos)
{
    s.part = Part::end;
    status = kCsvStatusNone;
    readPos = fileEnd(s);
}

bool isMarkerRow(const ReadSession& s, const CsvRow& row)
{
    static const QString markerKey = csvKey(groupPartMarker());
    // Only a row whose first field is the marker needs all its fields decoded.
    return !row.fields.isEmpty() && row.fields.front().size() <= 64
        && csvKey(s.reader.text(row.fields.front())) == markerKey && isGroupPartMarker(s.reader.texts(row));
}

bool isRepeated(const std::optional<QList<QByteArray>>& header, const CsvRow& row)
{
    return header && row.fields == *header;
}

// The rows after a repeated header row come from another file joined to this one: their IDs
// are their own.
void beginJoinedFile(ReadSession& s)
{
    s.seenIds.clear();
    s.fileIds.clear();
    forgetImportedIds();
}

// The column a field stands in.
CsvCol columnOf(const CsvLayout& layout, qsizetype field)
{
    if (field < qsizetype(layout.columns.size()))
        return layout.columns[std::size_t(field)];
    return layout.lastTakesRest && !layout.empty() ? layout.columns.back() : CsvCol::none;
}

struct DecodedRow {
    QStringList texts;
    std::vector<CsvFault> faults;    // the row cannot be read as the file's text
    bool otherEncoding = false;      // only those faults count: the rest would be garbled
};

// The texts of a row, and the faults of a row that is not valid in the file's encoding, is
// written in the other one (a file that mixes Shift-JIS and UTF-8 rows), or holds a field or
// more fields than any record has.
DecodedRow decodeRow(ReadSession& s, const CsvRow& row, const CsvLayout& layout)
{
    DecodedRow d;
    d.texts = s.reader.texts(row);
    const CsvEncoding encoding = s.reader.format().encoding;
    const QString fileEncoding = csvEncodingName(encoding);
    std::vector<qsizetype> invalid;
    for (qsizetype i = 0; i < row.fields.size(); ++i)
        if (!s.reader.isValid(row.fields[i]))
            invalid.push_back(i);
    QString other;
    if (encoding == CsvEncoding::cp932) {
        // Shift-JIS text is practically never valid UTF-8 with kana or kanji in it.
        bool wide = false;
        bool allUtf8 = true;
        for (const QByteArray& f : row.fields) {
            if (std::all_of(f.begin(), f.end(), [](char c) { return uchar(c) < 0x80; }))
                continue;
            allUtf8 = allUtf8 && isValidUtf8(f);
            wide = wide || isWideUtf8(f);
        }
        if (allUtf8 && wide)
            other = QStringLiteral("UTF-8");
    } else if (encoding == CsvEncoding::utf8 && !invalid.empty()
               && std::all_of(invalid.begin(), invalid.end(), [&](qsizetype i) { return isValidSjis(row.fields[i]); })) {
        other = QStringLiteral("Shift_JIS");
    }
    if (!other.isEmpty()) {
        d.otherEncoding = true;
        d.faults.push_back({CsvCol::none, QStringLiteral("この行は%1で書かれています。ﾌｧｲﾙの文字ｺｰﾄﾞ(%2)と違うため登録しません。")
                                              .arg(other, fileEncoding)});
        if (!s.otherEncodingNoted) {
            s.otherEncodingNoted = true;
            s.log.addNote(row.line, QStringLiteral("ﾌｧｲﾙの中で文字ｺｰﾄﾞが混ざっています。ﾌｧｲﾙは%1ですが、%2で書かれた行があります。その行は登録しません。")
                                        .arg(fileEncoding, other));
        }
        return d;
    }
    for (qsizetype i : invalid)
        d.faults.push_back({columnOf(layout, i), QStringLiteral("%1として正しくない文字があります。").arg(fileEncoding)});
    if (row.cutField == kCsvRowFields)
        d.faults.push_back({CsvCol::none, QStringLiteral("項目が多すぎます(%1項目を超えています)。").arg(kCsvRowFields)});
    else if (row.cutField >= 0)
        d.faults.push_back({columnOf(layout, row.cutField), QStringLiteral("長すぎます(%1ﾊﾞｲﾄを超えています)。").arg(kCsvFieldBytes)});
    return d;
}

// A warning for each column whose text holds characters that Shift-JIS cannot hold: the table
// keeps them as "?".
std::vector<CsvFault> lostCharWarnings(const QStringList& texts, const CsvLayout& layout,
                                       std::vector<CsvFault> more)
{
    std::vector<std::pair<CsvCol, QString>> lost;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const CsvCol col = columnOf(layout, i);
        const QString chars = col == CsvCol::none ? QString() : sjisLostChars(texts[i]);
        if (chars.isEmpty())
            continue;
        auto at = std::find_if(lost.begin(), lost.end(), [col](const auto& l) { return l.first == col; });
        if (at == lost.end())
            lost.emplace_back(col, chars);
        else
            at->second += chars;
    }
    // The log is Shift-JIS too: the characters are named by their code points.
    std::vector<CsvFault> out;
    for (const auto& [col, chars] : lost) {
        QStringList codes;
        for (char32_t c : chars.toUcs4())
            codes << QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
        out.push_back({col, QStringLiteral("Shift_JISで表せない文字(%1)を「?」にして登録しました。").arg(codes.join(QStringLiteral(", ")))});
    }
    out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    return out;
}

// The faults of a record: those of its text first; when the row is in the other encoding,
// only those.
std::vector<CsvFault> withTextFaults(const DecodedRow& d, std::vector<CsvFault> faults)
{
    if (d.otherEncoding)
        return d.faults;
    faults.insert(faults.begin(), d.faults.begin(), d.faults.end());
    return faults;
}

// ---- The record read last -------------------------------------------------------------------

void logLast(ReadSession& s, const QStringList& notes)
{
    LastRecord& l = s.last;
    if (!l.valid || l.logged)
        return;
    s.log.addRecord(l.line, l.part, l.pending ? l.faults : std::vector<CsvFault>{}, notes, l.raw);
    l.logged = true;
    l.pending = false;
}

// The record read last was registered (or the caller takes care): its warnings go into the log.
void forgetLast(ReadSession& s)
{
    LastRecord& l = s.last;
    if (l.valid && !l.logged && !l.warnings.empty())
        s.log.addWarnings(l.line, l.part, l.warnings, l.raw);
    s.last = LastRecord{};
}

void setLast(ReadSession& s, const CsvRow& row, const QString& part, std::vector<CsvFault> faults,
             std::vector<CsvFault> warnings)
{
    ++s.records;
    s.last = LastRecord{true, row.line, part, std::move(faults), std::move(warnings), s.reader.rawText(row), false, false, {}, {}};
}

// The record read last equals a destination of the table: it is logged and passed over.
int16_t passOverDuplicate(ReadSession& s)
{
    s.last.warnings.clear();
    s.log.addRecord(s.last.line, s.last.part, {}, {kDuplicateNote}, s.last.raw);
    s.last.logged = true;
    ++s.duplicates;
    return kCsvDuplicate;
}

// Reports a file that cannot be read once, as a 101.
int16_t reportFailure(ReadSession& s, int16_t& status, int32_t& readPos)
{
    if (!s.failureReported) {
        s.failureReported = true;
        s.log.addNote(s.failureLine, s.failure);
    }
    s.part = Part::end;
    status = kCsvStatusNone;
    readPos = fileEnd(s);
    return kCsvCannotGoOn;
}

int16_t resultFor(ReadSession& s, const std::vector<CsvFault>& faults, bool correctableOnly,
                  int16_t readMode, int16_t batchMode)
{
    if (faults.empty())
        return kVnOk;
    if (correctableOnly && readMode == 0 && batchMode == 0) {
        s.last.pending = true;
        return kCsvCorrectable;
    }
    s.log.addRecord(s.last.line, s.last.part, faults, {}, s.last.raw);
    s.last.logged = true;
    return kCsvNotRegistered;
}

// Logs `count` rows from line `first` to line `last` passed over because a maximum was reached.
void logPassedOver(ReadSession& s, int count, int first, int last, const QString& what)
{
    if (count <= 0)
        return;
    s.records += count;
    s.log.addNote(first, QStringLiteral("%1件の%2を読み込みませんでした(%3行目から%4行目まで)。最大件数の1024件に達しました。")
                             .arg(count)
                             .arg(what)
                             .arg(first)
                             .arg(last));
}

// Rows passed over: how many, and their first and last line.
struct PassedOver {
    int count = 0;
    int first = 0;
    int last = 0;
    void add(const CsvRow& row)
    {
        if (count++ == 0)
            first = row.line;
        last = row.line;
    }
};

// The ID a row of the individual part names in its ID column; 0 for none.
int rowId(const ReadSession& s, const CsvRow& row)
{
    if (s.idColumn < 0 || s.idColumn >= row.fields.size())
        return 0;
    bool ok = false;
    const int v = csvKey(s.reader.text(row.fields[s.idColumn])).toInt(&ok);
    return ok && v >= 1 && v <= 32767 ? v : 0;
}

QString separatorName(char separator)
{
    return separator == '\t' ? QStringLiteral("ﾀﾌﾞ") : QStringLiteral("ｶﾝﾏ");
}

// Why the first row is no header row of the individual part: it names none of the columns, or
// it names some but not the required ones.
QString headerFailure(const QStringList& fields)
{
    const QStringList missing = missingKojinColumns(fields);
    if (missing.isEmpty())
        return QStringLiteral("見出し行がありません。1行目に「名前」「ふりがな」「ﾌｧｸｽ番号」などの項目名を書いてください。");
    return QStringLiteral("見出し行に必要な項目「%1」がありません。「名前」「ふりがな」「ﾌｧｸｽ番号」の列が必要です(「氏名」「フリガナ」「FAX番号」とも書けます)。")
        .arg(missing.join(QStringLiteral("」「")));
}

// Sets up the individual part on the first read: the header row of the standard layout, or the
// columns of a read format.
void prepare(ReadSession& s, int16_t selIndex)
{
    s.prepared = true;
    QString formatName = QStringLiteral("標準");
    if (s.failure.isEmpty()) {
        const CsvRow* first = peekRow(s);
        const bool content = first && !isMarkerRow(s, *first);
        if (s.choice) {
            formatName = QStringLiteral("ﾃﾞｰﾀ読み込みの確認で指定した列");
            s.kojinLayout = mappingLayout(s.choice->columns);
            if (s.kojinLayout.empty()) {
                s.failure = QStringLiteral("読み込む列が指定されていません。");
                s.failureLine = first ? first->line : 0;
            } else if (content && s.choice->header) {
                s.kojinHeaderRow = first->fields;
                s.ahead.reset();
            }
        } else if (selIndex == 0) {
            if (content) {
                const QStringList texts = s.reader.texts(*first);
                if (const auto header = kojinHeader(texts)) {
                    s.kojinLayout = *header;
                    s.kojinHeaderRow = first->fields;
                    s.ahead.reset();
                } else {
                    s.failure = headerFailure(texts);
                    s.failureLine = first->line;
                }
            }
        } else {
            ReadInfo info;
            std::memset(&info, 0, sizeof info);
            if (selIndex >= 1 && selIndex <= 10)
                (void)VN_IniInfoGetReadInfo(int16_t(selIndex - 1), info);
            formatName = fieldText(info.name, sizeof info.name);
            s.kojinLayout = info.name[0] != '\0' ? formatLayout(info) : CsvLayout{};
            if (s.kojinLayout.empty()) {
                s.failure = QStringLiteral("読み込み形式%1が設定されていません。").arg(selIndex);
                s.failureLine = first ? first->line : 0;
            } else if (content && kojinHeader(s.reader.texts(*first))) {
                s.kojinHeaderRow = first->fields;   // a header row of names is not a record
                s.ahead.reset();
            }
        }
    }
    s.log.start(s.path, formatName, csvEncodingName(s.reader.format().encoding),
                separatorName(s.reader.format().separator), QDateTime::currentDateTime());
    const auto& cols = s.kojinLayout.columns;
    const auto id = std::find(cols.begin(), cols.end(), CsvCol::id);
    s.idColumn = id == cols.end() ? -1 : int(id - cols.begin());
}

// ---- Speed-dial files ----------------------------------------------------------------------

const QString kSpeedDialKojinName = QStringLiteral("Tovra/Quenmark 個人短縮番号ﾌｧｲﾙ");
const QString kSpeedDialGroupName = QStringLiteral("Tovra/Quenmark ｸﾞﾙｰﾌﾟ短縮番号ﾌｧｲﾙ");

// Sets up a speed-dial file on its first read: its header row, or why it cannot be read (the
// other speed-dial file, a destination file, no header row).
void prepareSpeedDial(ReadSession& s)
{
    s.prepared = true;
    const bool kojinFile = s.fileKind == kSpeedDialKojinFile;
    const CsvRow* firstRow = s.failure.isEmpty() ? peekRow(s) : nullptr;
    if (firstRow) {
        const QStringList first = s.reader.texts(*firstRow);
        const auto kojin = speedDialKojinHeader(first);
        const auto group = speedDialGroupHeader(first);
        s.failureLine = firstRow->line;
        if (kojinFile && kojin) {
            s.kojinLayout = *kojin;
            s.kojinHeaderRow = firstRow->fields;
            s.ahead.reset();
        } else if (!kojinFile && group) {
            s.groupLayout = *group;
            s.kojinHeaderRow = firstRow->fields;   // the header row either file repeats
            s.ahead.reset();
        } else if (kojinFile && group) {
            s.failure = QStringLiteral("ｸﾞﾙｰﾌﾟ短縮番号ﾌｧｲﾙが指定されました。個人短縮番号ﾌｧｲﾙとしては読み込めません。");
        } else if (!kojinFile && kojin) {
            s.failure = QStringLiteral("個人短縮番号ﾌｧｲﾙが指定されました。ｸﾞﾙｰﾌﾟ短縮番号ﾌｧｲﾙとしては読み込めません。");
        } else if (kojinHeader(first) || isGroupPartMarker(first)) {
            s.failure = QStringLiteral("CSVﾌｧｸｽ宛先表ﾌｧｲﾙが指定されました。短縮番号ﾌｧｲﾙとしては読み込めません。");
        } else if (kojinFile) {
            s.failure = QStringLiteral("見出し行がありません。1行目に「短縮番号」「名前」「ふりがな」「ﾌｧｸｽ番号」などの項目名を書いてください。");
        } else {
            s.failure = QStringLiteral("見出し行がありません。1行目に「グループ番号」「グループ名」「ふりがな」「メンバー短縮番号」などの項目名を書いてください。");
        }
    }
    if (!s.carried)
        s.log.start(s.path, kojinFile ? kSpeedDialKojinName : kSpeedDialGroupName,
                    csvEncodingName(s.reader.format().encoding), separatorName(s.reader.format().separator),
                    QDateTime::currentDateTime());
}

// The next row of a speed-dial file of `kind`, the header row repeated further down (files
// joined together) passed over. Without one (the file failed, it is a file of the other kind,
// or it is at its end) `ended` is what the read returns.
bool speedDialRowFor(ReadSession& s, int16_t kind, CsvRow& row, int16_t& status, int32_t& readPos,
                     int16_t& ended)
{
    if (!s.prepared)
        prepareSpeedDial(s);
    forgetLast(s);
    if (!s.failure.isEmpty()) {
        ended = reportFailure(s, status, readPos);
        return false;
    }
    if (s.fileKind == kind && s.part != Part::end) {
        while (takeRow(s, row)) {
            if (isRepeated(s.kojinHeaderRow, row))
                continue;
            setPosition(s, row, status, readPos);
            return true;
        }
        if (!s.failure.isEmpty()) {
            ended = reportFailure(s, status, readPos);
            return false;
        }
    }
    setEnded(s, status, readPos);
    ended = kCsvNoRecord;
    return false;
}

int16_t readSpeedDialKojin(ReadSession& s, KojinRecord& rec, int16_t& status, int16_t& requested,
                           int32_t& readPos)
{
    int16_t ended = kCsvNoRecord;
    CsvRow row;
    if (!speedDialRowFor(s, kSpeedDialKojinFile, row, status, readPos, ended))
        return ended;
    const DecodedRow d = decodeRow(s, row, s.kojinLayout);
    KojinRow built = buildSpeedDialKojin(d.texts, s.kojinLayout, s.today);
    if (built.id != 0 && !s.seenIds.insert(built.id).second) {
        built.faults.push_back({CsvCol::speedDialNo, QStringLiteral("同じ短縮番号の行がこれより前にあります。")});
        built.id = 0;
    }
    std::memcpy(&rec, &built.rec, offsetof(KojinRecord, reserved4));
    requested = int16_t(built.id);
    const std::vector<CsvFault> faults = withTextFaults(d, std::move(built.faults));
    setLast(s, row, kPartKojin, faults, lostCharWarnings(d.texts, s.kojinLayout, std::move(built.warnings)));
    return resultFor(s, faults, false, 1, 1);
}

int16_t readSpeedDialGroup(ReadSession& s, GroupRecord& rec, int16_t& status, int16_t* members,
                           int32_t& readPos)
{
    int16_t ended = kCsvNoRecord;
    CsvRow row;
    if (!speedDialRowFor(s, kSpeedDialGroupFile, row, status, readPos, ended))
        return ended;
    const DecodedRow d = decodeRow(s, row, s.groupLayout);
    SpeedDialGroupRow built = buildSpeedDialGroup(d.texts, s.groupLayout, s.today);
    auto faults = withTextFaults(d, std::move(built.group.faults));
    if (built.number != 0 && !s.seenIds.insert(built.number).second)
        faults.push_back({CsvCol::sdGroupNo, QStringLiteral("同じグループ番号の行がこれより前にあります。")});

    // Members become the individuals that the rows of their speed-dial numbers became; the
    // others are left out, and the group is registered with the rest.
    int count = 0;
    std::vector<CsvFault> dropped;
    if (faults.empty()) {
        for (int n : built.group.memberIds) {
            const int16_t idx = speedDialIndexOf(n);
            if (idx == 0)
                dropped.push_back({CsvCol::sdMembers, QStringLiteral("短縮番号 %1 の宛先が登録されていないため、メンバーから外しました。").arg(n)});
            else if (count < kCsvMemberBuffer)
                members[count++] = idx;
        }
        if (built.group.memberIds.empty())
            faults.push_back({CsvCol::sdMembers, QStringLiteral("設定されていません。")});
        else if (count == 0)
            faults.push_back({CsvCol::sdMembers, QStringLiteral("登録されている宛先がないため、グループを登録しませんでした。")});
    }
    std::memcpy(&rec, &built.group.rec, offsetof(GroupRecord, reserved));
    rec.memberCount = int16_t(count);
    auto warnings = lostCharWarnings(d.texts, s.groupLayout, std::move(built.group.warnings));
    if (!faults.empty()) {
        setLast(s, row, kPartGroup, faults, {});
        rec.memberCount = 0;
        QStringList notes;
        for (const CsvFault& f : dropped)
            notes << f.reason;
        s.log.addRecord(s.last.line, s.last.part, faults, notes, s.last.raw);
        s.last.logged = true;
        return kCsvNotRegistered;
    }
    warnings.insert(warnings.end(), dropped.begin(), dropped.end());
    setLast(s, row, kPartGroup, {}, std::move(warnings));
    return kVnOk;
}

int16_t skipSpeedDial(ReadSession& s, int16_t& status, int16_t part, int16_t reason, int32_t& readPos)
{
    const bool kojinFile = s.fileKind == kSpeedDialKojinFile;
    if (kojinFile ? part != 1 : (part != 0 && part != 2)) {
        status = kCsvStatusNone;
        return kVnBadArgument;
    }
    if (reason == kCsvSkipLimit)
        logLast(s, {kLimitNote});
    forgetLast(s);
    PassedOver passed;
    CsvRow row;
    while (s.part != Part::end && takeRow(s, row))
        if (!isRepeated(s.kojinHeaderRow, row))
            passed.add(row);
    if (reason == kCsvSkipLimit)
        logPassedOver(s, passed.count, passed.first, passed.last,
                      kojinFile ? QStringLiteral("個人データ") : QStringLiteral("グループデータ"));
    setEnded(s, status, readPos);
    return kVnOk;
}

// ---- Writing ----------------------------------------------------------------------------

QByteArray fieldBytes(const char* field, std::size_t width)
{
    const void* nul = std::memchr(field, 0, width);
    return nul ? QByteArray(field, qsizetype(static_cast<const char*>(nul) - field)) : QByteArray();
}

template <std::size_t N> QByteArray fieldBytes(const char (&field)[N]) { return fieldBytes(field, N); }

// Appends a field as it is written: quoted (with its quotes doubled) when it holds a comma, a
// quote or a line break.
void appendField(QByteArray& out, const QByteArray& bytes)
{
    const bool quote = std::any_of(bytes.begin(), bytes.end(),
                                   [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
    if (!quote) {
        out.append(bytes.constData(), bytes.size());
        return;
    }
    const qsizetype at = out.size();
    const qsizetype room = bytes.size() * 2 + 2;
    out.resize(at + room);
    const std::size_t n = csv_write(out.data() + at, std::size_t(room), bytes.constData(), std::size_t(bytes.size()));
    out.truncate(at + qsizetype(n));
}

void appendRow(QByteArray& out, const QList<QByteArray>& fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        appendField(out, fields[i]);
    }
    out += "\r\n";
}

// The decimal digits of an index number.
QByteArray decimal(int n)
{
    char digits[12];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, n);
    return QByteArray(digits, qsizetype(r.ptr - digits));
}

QList<QByteArray> headerFields(const CsvLayout& layout)
{
    QList<QByteArray> fields;
    for (CsvCol c : layout.columns)
        fields << toSjis(csvColumnName(c));
    return fields;
}

QList<QByteArray> kojinFields(int16_t idx, const KojinRecord& r)
{
    return {
        decimal(idx),
        fieldBytes(r.name),
        fieldBytes(r.yomi),
        fieldBytes(r.busho),
        fieldBytes(r.faxNo),
        toSjis(lineTypeText(r.naisen)),
        fieldBytes(r.telNo),
        fieldBytes(r.email),
        fieldBytes(r.memo),
        toSjis(comModeText(r.comMode)),
        toSjis(sendOptionText(r.sendOption)),
        fieldBytes(r.boxNo),
        fieldBytes(r.boxPass),
        fieldBytes(r.relayId),
        toSjis(relayOutputText(r.relayOutput)),
        fieldBytes(r.dohoList),
        toSjis(dateText(r.regYear, r.regMonthDay)),
    };
}

QList<QByteArray> groupFields(int16_t idx, const GroupRecord& g, const std::vector<int16_t>& members)
{
    QList<QByteArray> fields{
        decimal(idx),
        fieldBytes(g.name),
        fieldBytes(g.yomi),
        toSjis(dateText(g.regYear, g.regMonthDay)),
    };
    // Members are the IDs of individual rows; a member that is itself a group has no row.
    for (int16_t m : members)
        if (isKojinIdx(m))
            fields << decimal(m);
    return fields;
}

// The entries of `wanted` that are registered, each once, then the registered ones it left out
// in registration order.
std::vector<int16_t> writeOrder(const std::vector<int16_t>& wanted, const std::vector<int16_t>& registered)
{
    const std::set<int16_t> known(registered.begin(), registered.end());
    std::set<int16_t> taken;
    std::vector<int16_t> order;
    for (int16_t idx : wanted)
        if (known.count(idx) && taken.insert(idx).second)
            order.push_back(idx);
    for (int16_t idx : registered)
        if (taken.insert(idx).second)
            order.push_back(idx);
    return order;
}

std::vector<int16_t> listUpToZero(const int16_t* list)
{
    std::vector<int16_t> out;
    if (!list)
        return out;
    for (int i = 0; i < kMaxKojin && list[i] != 0; ++i)
        out.push_back(list[i]);
    return out;
}

int16_t writeTable(const QString& path, const int16_t* kojinIdx, const int16_t* groupIdx)
{
    const DestTable* table = openDestTable();
    if (!table)
        return kVnNoTable;
    if (path.isEmpty())
        return kVnBadArgument;
    std::vector<int16_t> kojin;
    std::vector<int16_t> groups;
    for (int16_t idx : table->allEntries())
        (isGroupIdx(idx) ? groups : kojin).push_back(idx);
    kojin = writeOrder(listUpToZero(kojinIdx), kojin);
    groups = writeOrder(listUpToZero(groupIdx), groups);

    QByteArray out;
    out.reserve(qsizetype(kojin.size()) * 200 + qsizetype(groups.size()) * 150 + 512);
    appendRow(out, headerFields(standardKojinLayout()));
    for (int16_t idx : kojin)
        appendRow(out, kojinFields(idx, *table->kojin(idx)));
    appendRow(out, {toSjis(groupPartMarker())});
    appendRow(out, headerFields(standardGroupLayout()));
    for (int16_t idx : groups)
        appendRow(out, groupFields(idx, *table->group(idx), *table->members(idx)));
    return writeFileAtomically(path, out) ? kVnOk : kVnWriteFailed;
}

} // namespace

// ---- Reading ----------------------------------------------------------------------------

namespace {

// Starts a read of `device` (open for reading) as the file `name`; `size` is its length.
// `s` is the session of the read (the store's, or one of the import preview's own).
int16_t openCsvRead(std::optional<ReadSession>& into, std::unique_ptr<QIODevice> device, qint64 size,
                    const QString& name, int16_t fileKind, const QDate& today, int16_t mode,
                    const CsvFormat* known = nullptr)
{
    std::optional<QString> carried = std::exchange(carriedLog(), std::nullopt);
    if (fileKind < kCsvDestinationFile || fileKind > kSpeedDialGroupFile)
        return kVnBadArgument;
    auto& s = into.emplace();
    s.path = name;
    s.fileKind = fileKind;
    s.size = size;
    s.today = today.isValid() ? today : QDate::currentDate();
    s.device = std::move(device);
    if (size > kLargestCsvFile) {
        s.failure = QStringLiteral("ﾌｧｲﾙが大きすぎます。宛先表のCSVﾌｧｲﾙは32MBまでです。");
    } else {
        CsvFormat format = known ? *known : detectCsvFormat(*s.device);
        if (fileKind == kCsvDestinationFile)
            s.choice = std::exchange(chosenForNextRead(), std::nullopt);
        if (s.choice) {
            if (s.choice->encoding != format.encoding)
                format.textStart = 0;
            format.encoding = s.choice->encoding;
            format.separator = s.choice->separator;
            if (s.choice->skipDuplicates && openDestTable())
                s.finder.emplace(*openDestTable());
        }
        s.reader = CsvReader(s.device.get(), format);
        if (format.hasNul) {
            s.failure = QStringLiteral("CSVﾌｧｲﾙではありません(ﾃｷｽﾄﾌｧｲﾙではありません)。");
            s.failureLine = 1;
        }
    }
    if (fileKind == kSpeedDialGroupFile && mode == 0 && carried && !carried->isEmpty()) {
        s.carried = true;
        s.log.carryOn(*carried, QStringLiteral("入力ﾌｧｲﾙ: %1 (%2, 文字ｺｰﾄﾞ: %3)")
                                    .arg(s.path, kSpeedDialGroupName, csvEncodingName(s.reader.format().encoding)));
    }
    return kVnOk;
}

int16_t readCsvKojin(ReadSession& s, KojinRecord& rec, int16_t& status, int16_t& requested,
                     int16_t batchMode, int32_t& readPos, int16_t selIndex, int16_t readMode)
{
    if (!s.prepared)
        prepare(s, selIndex);
    forgetLast(s);
    if (!s.failure.isEmpty())
        return reportFailure(s, status, readPos);
    if (s.part != Part::kojin) {
        status = kCsvStatusNone;
        readPos = fileEnd(s);
        return kCsvNoRecord;
    }
    CsvRow row;
    for (;;) {
        if (!takeRow(s, row)) {
            if (!s.failure.isEmpty())
                return reportFailure(s, status, readPos);
            setEnded(s, status, readPos);
            return kCsvNoRecord;
        }
        if (!isRepeated(s.kojinHeaderRow, row))
            break;
        beginJoinedFile(s);
    }
    if (isMarkerRow(s, row)) {
        status = 0;
        readPos = int32_t(row.begin);
        s.ahead = std::move(row);   // the skip takes it
        return kCsvGroupsFollow;
    }

    const DecodedRow d = decodeRow(s, row, s.kojinLayout);
    KojinRow built = buildKojin(d.texts, s.kojinLayout, s.today);
    if (built.id != 0) {
        s.fileIds.insert(built.id);
        if (!s.seenIds.insert(built.id).second) {
            built.faults.push_back({CsvCol::id, QStringLiteral("同じIDの行がこれより前にあります。")});
            built.id = 0;
        }
    }
    std::memcpy(&rec, &built.rec, offsetof(KojinRecord, reserved4));
    requested = int16_t(built.id);
    setPosition(s, row, status, readPos);
    const bool correctable = d.faults.empty() && built.correctableOnly();
    const std::vector<CsvFault> faults = withTextFaults(d, std::move(built.faults));
    setLast(s, row, kPartKojin, faults, lostCharWarnings(d.texts, s.kojinLayout, std::move(built.warnings)));
    s.last.texts = d.texts;
    s.last.columns = s.kojinLayout.columns;
    if (faults.empty() && s.finder) {
        if (const int16_t same = s.finder->findKojin(rec)) {
            // The file's groups that name this row get the table's entry as their member.
            if (built.id != 0)
                noteImportedIndex(built.id, same);
            return passOverDuplicate(s);
        }
    }
    return resultFor(s, faults, correctable, readMode, batchMode);
}

int16_t readCsvGroup(ReadSession& s, GroupRecord& rec, int16_t& status, int16_t* members,
                     int16_t batchMode, int32_t& readPos, int16_t readMode)
{
    forgetLast(s);
    if (s.part != Part::groups) {
        status = kCsvStatusNone;
        readPos = fileEnd(s);
        return kCsvNoRecord;
    }
    CsvRow row;
    for (;;) {
        if (!takeRow(s, row)) {
            if (!s.failure.isEmpty())
                return reportFailure(s, status, readPos);
            setEnded(s, status, readPos);
            return kCsvNoRecord;
        }
        // The header row of the individual part again: the individuals of a file joined to
        // this one follow.
        if (isRepeated(s.kojinHeaderRow, row)) {
            s.part = Part::kojin;
            beginJoinedFile(s);
            status = 0;
            readPos = int32_t(row.end);
            return kCsvKojinFollow;
        }
        // The marker and the group header repeated (files joined together) are no records.
        if (row.fields != s.markerRow && row.fields != s.groupHeaderRow)
            break;
    }

    const DecodedRow d = decodeRow(s, row, s.groupLayout);
    GroupRow built = buildGroup(d.texts, s.groupLayout, s.today);
    auto faults = withTextFaults(d, std::move(built.faults));
    // A member whose row is not in the file, or was not registered, is left out; the group is
    // registered with the others.
    int count = 0;
    std::vector<CsvFault> dropped;
    if (!d.otherEncoding) {
        for (int id : built.memberIds) {
            const bool inFile = s.fileIds.count(id) != 0;
            const int16_t idx = inFile ? importedIndexOf(id) : int16_t(0);
            if (!inFile)
                dropped.push_back({CsvCol::members, QStringLiteral("ID %1 の個人データはﾌｧｲﾙにないため、メンバーから外しました。").arg(id)});
            else if (idx == 0)
                dropped.push_back({CsvCol::members, QStringLiteral("ID %1 の個人データは登録されなかったため、メンバーから外しました。").arg(id)});
            else if (count < kCsvMemberBuffer)
                members[count++] = idx;
        }
        if (!built.memberIds.empty() && count == 0)
            faults.push_back({CsvCol::members, QStringLiteral("登録されたメンバーがないため、グループを登録しません。")});
    }
    std::memcpy(&rec, &built.rec, offsetof(GroupRecord, reserved));
    rec.memberCount = int16_t(count);
    setPosition(s, row, status, readPos);
    const bool correctable = d.faults.empty() && built.correctableOnly() && (built.memberIds.empty() || count > 0);
    auto warnings = lostCharWarnings(d.texts, s.groupLayout, std::move(built.warnings));
    if (faults.empty()) {
        warnings.insert(warnings.end(), dropped.begin(), dropped.end());
        setLast(s, row, kPartGroup, faults, std::move(warnings));
        if (s.finder && s.finder->findGroup(rec, std::span<const int16_t>(members, std::size_t(count))) != 0)
            return passOverDuplicate(s);
        return kVnOk;
    }
    setLast(s, row, kPartGroup, faults, std::move(warnings));
    if (correctable && readMode == 0 && batchMode == 0) {
        // The members left out are told when the user declines the group; registered, the
        // group holds the others.
        s.last.warnings.insert(s.last.warnings.end(), dropped.begin(), dropped.end());
        s.last.pending = true;
        return kCsvCorrectable;
    }
    QStringList notes;
    for (const CsvFault& f : dropped)
        notes << f.reason;
    s.log.addRecord(s.last.line, s.last.part, faults, notes, s.last.raw);
    s.last.logged = true;
    return kCsvNotRegistered;
}

// What a row met while a part is passed over is to the pass.
enum class RowIs {
    end,          // the row that ends the part (left in `row`)
    notARecord,   // a header or marker row repeated: no record
    record,       // a record passed over
};

// Passes over the rows of `part` until `classify` finds the row that ends it (true, the row in
// `row`) or the file ends (false). When the part was stopped at its maximum, the record read
// last and the records passed over (`what`) are logged as not registered.
template <typename Classify>
bool passOverPart(ReadSession& s, Part part, int16_t reason, const QString& what, CsvRow& row, Classify classify)
{
    if (reason == kCsvSkipLimit)
        logLast(s, {kLimitNote});
    forgetLast(s);
    PassedOver passed;
    bool ended = false;
    while (s.part == part && takeRow(s, row)) {
        const RowIs is = classify(row);
        if (is == RowIs::end) {
            ended = true;
            break;
        }
        if (is == RowIs::record)
            passed.add(row);
    }
    if (reason == kCsvSkipLimit)
        logPassedOver(s, passed.count, passed.first, passed.last, what);
    return ended;
}

// Passes over the rest of the individual part: `ended` is the result when the group part
// follows (its header row taken), or the file ends.
int16_t skipKojinPart(ReadSession& s, int16_t& status, int16_t reason, int32_t& readPos)
{
    CsvRow row;
    const bool marker = passOverPart(s, Part::kojin, reason, QStringLiteral("個人データ"), row, [&s](const CsvRow& r) {
        if (isMarkerRow(s, r))
            return RowIs::end;
        if (isRepeated(s.kojinHeaderRow, r)) {
            beginJoinedFile(s);
            return RowIs::notARecord;
        }
        // Their IDs still name rows of the file, for the group part.
        if (const int id = rowId(s, r))
            s.fileIds.insert(id);
        return RowIs::record;
    });
    if (!marker) {
        if (!s.failure.isEmpty())
            return reportFailure(s, status, readPos);
        setEnded(s, status, readPos);
        return kVnOk;
    }
    s.markerRow = row.fields;
    const int markerLine = row.line;
    std::optional<CsvLayout> header;
    if (takeRow(s, row))
        header = groupHeader(s.reader.texts(row));
    if (!header) {
        s.log.addNote(markerLine, QStringLiteral("グループの見出し行がありません。「%1」の次の行に「グループ名」「ふりがな」「メンバー」などの項目名を書いてください。")
                                      .arg(groupPartMarker()));
        setEnded(s, status, readPos);
        return kCsvCannotGoOn;
    }
    s.groupLayout = *header;
    s.groupHeaderRow = row.fields;
    s.part = Part::groups;
    status = 0;
    readPos = int32_t(row.end);
    return kCsvGroupsFollow;
}

// Passes over the rest of the group part, up to the individuals of a file joined to this one
// (104) or the end of the file.
int16_t skipGroupPart(ReadSession& s, int16_t& status, int16_t reason, int32_t& readPos)
{
    CsvRow row;
    const bool joined = passOverPart(s, Part::groups, reason, QStringLiteral("グループデータ"), row, [&s](const CsvRow& r) {
        if (isRepeated(s.kojinHeaderRow, r))
            return RowIs::end;
        return r.fields != s.markerRow && r.fields != s.groupHeaderRow ? RowIs::record : RowIs::notARecord;
    });
    if (joined) {
        s.part = Part::kojin;
        beginJoinedFile(s);
        status = 0;
        readPos = int32_t(row.end);
        return kCsvKojinFollow;
    }
    if (!s.failure.isEmpty())
        return reportFailure(s, status, readPos);
    setEnded(s, status, readPos);
    return kVnOk;
}

} // namespace

int16_t openCsvReadBytes(const QByteArray& bytes, const QString& name, int16_t fileKind,
                         const QDate& today, int16_t mode)
{
    session().reset();
    dropVCardRead();
    lastReport().reset();
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return openCsvRead(session(), std::move(buffer), bytes.size(), name, fileKind, today, mode);
}

int16_t VN_CSVRead_Open(const QString& path, int16_t fileKind, int16_t mode, int16_t year,
                        int16_t month, int16_t day, quintptr)
{
    session().reset();
    lastReport().reset();
    dropVCardRead();
    // The preview's choices are for this read only, whatever becomes of it.
    const std::optional<CsvImportChoice> chosen = std::exchange(chosenForNextRead(), std::nullopt);
    if (fileKind == kVCardFile) {
        carriedLog().reset();
        auto file = std::make_unique<QFile>(path);
        if (path.isEmpty() || !QFileInfo(path).isFile() || !file->open(QIODevice::ReadOnly))
            return kVnCannotRead;
        openVCardRead(std::move(file), path, QDate(year, month, day), chosen && chosen->skipDuplicates);
        return kVnOk;
    }
    // Only the group speed-dial file read right after the individual one carries on its log.
    if (fileKind != kSpeedDialGroupFile || mode != 0)
        carriedLog().reset();
    if (fileKind < kCsvDestinationFile || fileKind > kSpeedDialGroupFile)
        return kVnBadArgument;
    auto file = std::make_unique<QFile>(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file->open(QIODevice::ReadOnly)) {
        carriedLog().reset();
        return kVnCannotRead;
    }
    const qint64 size = file->size();
    if (fileKind == kCsvDestinationFile)
        chosenForNextRead() = chosen;
    return openCsvRead(session(), std::move(file), size, path, fileKind, QDate(year, month, day), mode);
}

int16_t VN_CSVRead_Kojin(int16_t sourceKind, KojinRecord& rec, int16_t& status, int16_t&,
                         int16_t& requested, int16_t, int16_t, int16_t, const int16_t*,
                         int16_t batchMode, int32_t& readPos, int16_t selIndex, int16_t readMode)
{
    if (sourceKind == kVCardFile)
        return vcardReadKojin(rec, status, requested, readPos, batchMode, readMode);
    auto& open = session();
    requested = 0;
    if (!open || !sourceMatches(*open, sourceKind)) {
        status = kCsvStatusNone;
        return kCsvCannotGoOn;
    }
    if (open->speedDial())
        return readSpeedDialKojin(*open, rec, status, requested, readPos);
    return readCsvKojin(*open, rec, status, requested, batchMode, readPos, selIndex, readMode);
}

int16_t VN_CSVRead_Group(int16_t sourceKind, GroupRecord& rec, int16_t& status, int16_t* members,
                         int16_t&, int16_t, int16_t, int16_t, const int16_t*, int16_t batchMode,
                         int32_t& readPos, int16_t readMode)
{
    if (sourceKind == kVCardFile) {
        // A vCard file has no groups.
        status = kCsvStatusNone;
        return vcardReadOpen() ? kCsvNoRecord : kCsvCannotGoOn;
    }
    auto& open = session();
    if (!open || !sourceMatches(*open, sourceKind) || !members) {
        status = kCsvStatusNone;
        return kCsvCannotGoOn;
    }
    if (open->speedDial())
        return readSpeedDialGroup(*open, rec, status, members, readPos);
    return readCsvGroup(*open, rec, status, members, batchMode, readPos, readMode);
}

int16_t VN_CSVSkip_Kojin(int16_t& status, int16_t part, int16_t fileKind, int16_t reason,
                         int32_t& readPos)
{
    if (fileKind == kVCardFile)
        return vcardSkip(status, part, reason, readPos);
    auto& open = session();
    if (!open || fileKind != open->fileKind) {
        status = kCsvStatusNone;
        return kCsvCannotGoOn;
    }
    ReadSession& s = *open;
    if (s.speedDial())
        return skipSpeedDial(s, status, part, reason, readPos);
    if (part == 2)
        return skipGroupPart(s, status, reason, readPos);
    if (part != 1) {
        status = kCsvStatusNone;
        return kVnBadArgument;
    }
    if (!s.prepared) {
        status = kCsvStatusNone;
        return kCsvCannotGoOn;
    }
    return skipKojinPart(s, status, reason, readPos);
}

int16_t VN_RewriteLogInfoAndOutputMsg()
{
    if (vcardReadOpen())
        return vcardRewriteLog();
    auto& open = session();
    if (!open || !open->last.valid || !open->last.pending)
        return kVnNotFound;
    QStringList notes;
    for (const CsvFault& f : open->last.warnings)
        if (f.column == CsvCol::members)
            notes << f.reason;
    notes << QStringLiteral("「登録しない」が選ばれたため、登録しませんでした。");
    logLast(*open, notes);
    return kVnOk;
}

int16_t VN_CSVRead_Close(int16_t endStatus, int16_t& loggedCount)
{
    if (vcardReadOpen()) {
        CsvReadReport report;
        const bool written = vcardClose(endStatus, loggedCount, report);
        lastConversionLog() = report.logPath;
        lastReport() = report;
        return written ? kVnOk : kVnWriteFailed;
    }
    auto& open = session();
    loggedCount = 0;
    if (!open)
        return kVnOk;
    ReadSession& s = *open;
    if (endStatus == kCsvEndStopped) {
        if (s.last.pending)
            logLast(s, {QStringLiteral("読み込みを中止したため、登録しませんでした。")});
        if (const CsvRow* next = s.part != Part::end ? peekRow(s) : nullptr)
            s.log.addNote(next->line, QStringLiteral("読み込みを中止しました。この行から後は読み込まれていません。"));
    }
    forgetLast(s);
    loggedCount = int16_t(std::min(s.log.count(), 32767));

    CsvReadReport report;
    report.records = s.records;
    report.warnings = s.log.warnings();
    report.logged = s.log.count();
    report.duplicates = s.duplicates;
    report.stopReason = s.failureReported ? s.failure : QString();
    const bool written = s.log.finish(report.logPath, report.logError);
    // A log that could not be written is not named: it does not exist. A speed-dial group file
    // with nothing to report leaves the log of the individual file the one to show.
    if (!written)
        lastConversionLog().clear();
    else if (!report.logPath.isEmpty() || !s.carried)
        lastConversionLog() = report.logPath;
    lastReport() = report;

    if (s.fileKind == kSpeedDialKojinFile) {
        // The speed-dial numbers of this file and the individuals they became, for the members
        // of the group file.
        for (int number : s.seenIds)
            if (const int16_t idx = importedIndexOf(number))
                rememberSpeedDial(number, idx);
        carriedLog() = written ? report.logPath : QString();
    }
    open.reset();
    return written ? kVnOk : kVnWriteFailed;
}

int16_t VN_CSVRead_LastReport(CsvReadReport& report)
{
    report = lastReport().value_or(CsvReadReport{});
    return lastReport() ? kVnOk : kVnNotFound;
}

int16_t VN_getLogFileName(QString& path)
{
    path = lastConversionLog();
    return path.isEmpty() ? kVnNotFound : kVnOk;
}

int16_t VN_getLogFolder(QString& dir)
{
    dir = conversionLogFolder();
    return dir.isEmpty() ? kVnNotFound : kVnOk;
}

// ---- Writing ----------------------------------------------------------------------------

int16_t VN_CSVWrite(const QString& path)
{
    return writeTable(path, nullptr, nullptr);
}

int16_t VN_CSVSortWrite(const QString& path, const int16_t* kojinIdx, const int16_t* groupIdx)
{
    return writeTable(path, kojinIdx, groupIdx);
}

// ---- The import preview and the correction window ------------------------------------------

void VN_CSVRead_Choose(const CsvImportChoice& choice)
{
    chosenForNextRead() = choice;
}

int16_t VN_CSVRead_LastFaults(CsvRecordFaults& out)
{
    out = CsvRecordFaults{};
    if (vcardReadOpen())
        return vcardLastFaults(out);
    auto& open = session();
    if (!open || !open->last.valid)
        return kVnNotFound;
    const LastRecord& l = open->last;
    out.line = l.line;
    for (const CsvFault& f : l.faults) {
        CsvRecordFaults::Fault shown{f.column, csvColumnName(f.column), f.reason, {}};
        const auto at = std::find(l.columns.begin(), l.columns.end(), f.column);
        if (f.column != CsvCol::none && at != l.columns.end()) {
            const qsizetype i = at - l.columns.begin();
            // The broadcast destinations take the rest of the row.
            shown.value = f.column == CsvCol::dohoList || f.column == CsvCol::members
                              ? l.texts.mid(i).join(QLatin1Char(','))
                              : l.texts.value(i);
        }
        out.faults.push_back(shown);
    }
    return kVnOk;
}

bool CsvPreviewFile::open(const QString& path)
{
    path_ = path;
    failure_.clear();
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        failure_ = QStringLiteral("ﾌｧｲﾙを開けません。");
        return false;
    }
    if (file.size() > kLargestCsvFile) {
        failure_ = QStringLiteral("ﾌｧｲﾙが大きすぎます。宛先表のCSVﾌｧｲﾙは32MBまでです。");
        return false;
    }
    const CsvFormat format = detectCsvFormat(file);
    if (format.hasNul) {
        failure_ = QStringLiteral("CSVﾌｧｲﾙではありません(ﾃｷｽﾄﾌｧｲﾙではありません)。");
        return false;
    }
    detected_ = format;
    return true;
}

CsvFormat CsvPreviewFile::formatFor(CsvEncoding encoding, char separator) const
{
    CsvFormat format = detected_;
    if (format.encoding != encoding)
        format.textStart = 0;
    format.encoding = encoding;
    format.separator = separator;
    return format;
}

QStringList CsvPreviewFile::firstRow(CsvEncoding encoding, char separator) const
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    CsvReader reader(&file, formatFor(encoding, separator));
    CsvRow row;
    return reader.next(row) ? reader.texts(row) : QStringList{};
}

CsvImportChoice CsvPreviewFile::proposal(const CsvLayout& formatLayout) const
{
    CsvImportChoice choice;
    choice.encoding = detected_.encoding;
    choice.separator = detected_.separator;
    const QStringList first = firstRow(choice.encoding, choice.separator);
    const ColumnProposal proposed = proposeColumns(first);
    choice.header = proposed.header;
    choice.columns = formatLayout.empty() ? proposed.columns : formatLayout.columns;
    return choice;
}

PreviewResult CsvPreviewFile::read(const CsvImportChoice& choice, int shown, int16_t readMode) const
{
    PreviewTally tally;
    auto file = std::make_unique<QFile>(path_);
    if (!file->open(QIODevice::ReadOnly)) {
        tally.result.failure = QStringLiteral("ﾌｧｲﾙを開けません。");
        return std::move(tally.result);
    }
    const qint64 size = file->size();
    // The store's own reading, as the import will do it, without registering or logging, in a
    // session of its own.
    std::optional<ReadSession> own;
    std::optional<CsvImportChoice> keptChoice = std::exchange(chosenForNextRead(), choice);
    std::optional<QString> keptLog = carriedLog();
    const CsvFormat known = formatFor(choice.encoding, choice.separator);
    (void)openCsvRead(own, std::move(file), size, path_, kCsvDestinationFile, QDate::currentDate(), 1, &known);
    chosenForNextRead() = std::move(keptChoice);
    carriedLog() = std::move(keptLog);
    ReadSession& s = *own;
    s.log.writeNothing();
    int16_t status = 0;
    int16_t requested = 0;
    int32_t readPos = 0;
    KojinRecord rec;
    for (;;) {
        std::memset(&rec, 0, sizeof rec);
        const int16_t r = readCsvKojin(s, rec, status, requested, 0, readPos, 0, readMode);
        if (r == kCsvCannotGoOn) {
            tally.result.failure = s.failure;
            break;
        }
        if (status == kCsvStatusNone)
            break;
        if (r == kCsvGroupsFollow) {
            // Groups are counted; their members are the individuals this import registers.
            if (skipKojinPart(s, status, kCsvSkipGroupPart, readPos) == kCsvGroupsFollow) {
                std::vector<int16_t> members(kCsvMemberBuffer, 0);
                GroupRecord group;
                for (;;) {
                    std::memset(&group, 0, sizeof group);
                    const int16_t g = readCsvGroup(s, group, status, members.data(), 0, readPos, 1);
                    if (g == kCsvCannotGoOn || g == kCsvKojinFollow || status == kCsvStatusNone)
                        break;
                    ++tally.result.counts.groups;
                    s.last = LastRecord{};
                    if (status == kCsvStatusLast)
                        break;
                }
            }
            break;
        }
        PreviewRow row;
        row.line = s.last.line;
        row.fields = s.last.texts;
        if (r == kCsvDuplicate) {
            row.verdict = PreviewVerdict::duplicate;
            row.reason = QStringLiteral("表に同じ宛先があります。");
        } else if (r == kCsvCorrectable) {
            row.verdict = PreviewVerdict::toCorrect;
            row.reason = previewFaultText(s.last.faults);
        } else if (r != kVnOk) {
            row.verdict = PreviewVerdict::refused;
            row.reason = previewFaultText(s.last.faults);
        }
        // Nothing of the preview goes into a log.
        s.last = LastRecord{};
        tally.add(std::move(row), shown);
        if (status == kCsvStatusLast)
            break;
    }
    return std::move(tally.result);
}
