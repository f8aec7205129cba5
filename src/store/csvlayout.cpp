#include "csvlayout.h"

#include "cp932.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <initializer_list>
#include <set>

namespace {

const QString kNotSet = QStringLiteral("設定されていません。");
const QString kBadChar = QStringLiteral("使用できない文字(制御文字)があります。");

struct ColumnName {
    CsvCol col;
    const char16_t* name;                       // the name written in a header row
    std::initializer_list<const char16_t*> aliases;   // other names a header may use
};

const ColumnName kKojinColumns[] = {
    {CsvCol::id, u"ID", {u"番号"}},
    {CsvCol::name, u"名前", {u"氏名", u"宛先名"}},
    {CsvCol::yomi, u"ふりがな", {u"フリガナ", u"よみ", u"読み", u"よみがな"}},
    {CsvCol::busho, u"所属", {u"部署"}},
    {CsvCol::faxNo, u"ﾌｧｸｽ番号", {u"FAX番号", u"ファックス番号", u"FAX"}},
    {CsvCol::naisen, u"回線種別", {u"回線"}},
    {CsvCol::telNo, u"電話番号", {u"TEL", u"電話"}},
    {CsvCol::email, u"E-mail", {u"Eメール", u"メール", u"メールアドレス", u"Email"}},
    {CsvCol::memo, u"メモ", {u"備考"}},
    {CsvCol::comMode, u"通信モード", {}},
    {CsvCol::sendOption, u"送信オプション", {}},
    {CsvCol::boxNo, u"親展ボックス番号", {u"宛先局のボックス番号", u"ボックス番号"}},
    {CsvCol::boxPass, u"親展暗証番号", {u"暗証番号"}},
    {CsvCol::relayId, u"中継局ID", {}},
    {CsvCol::relayOutput, u"中継局に出力", {}},
    {CsvCol::dohoList, u"同報宛先短縮番号", {u"同報宛先の短縮番号", u"同報宛先"}},
    {CsvCol::regDate, u"登録日", {}},
};

const ColumnName kGroupColumns[] = {
    {CsvCol::groupId, u"ID", {u"番号"}},
    {CsvCol::groupName, u"グループ名", {u"名前"}},
    {CsvCol::groupYomi, u"ふりがな", {u"フリガナ", u"よみ", u"読み", u"よみがな"}},
    {CsvCol::groupDate, u"登録日", {}},
    {CsvCol::members, u"メンバー", {u"メンバ", u"メンバーID"}},
};

// Columns that only the machines' speed-dial files have.
const ColumnName kSpeedDialColumns[] = {
    {CsvCol::speedDialNo, u"短縮番号", {u"短縮No", u"短縮ダイヤル番号"}},
    {CsvCol::sdGroupNo, u"グループ番号", {u"グループNo"}},
    {CsvCol::sdMembers, u"メンバー短縮番号", {u"メンバー", u"メンバ"}},
};

using NameTable = QHash<QString, CsvCol>;

template <std::size_t N>
NameTable makeTable(const ColumnName (&columns)[N])
{
    NameTable table;
    for (const ColumnName& c : columns) {
        table.insert(csvKey(QString::fromUtf16(c.name)), c.col);
        for (const char16_t* alias : c.aliases)
            table.insert(csvKey(QString::fromUtf16(alias)), c.col);
    }
    return table;
}

const NameTable& kojinNames()
{
    static const NameTable table = makeTable(kKojinColumns);
    return table;
}

const NameTable& groupNames()
{
    static const NameTable table = makeTable(kGroupColumns);
    return table;
}

void addName(NameTable& table, const ColumnName& c)
{
    table.insert(csvKey(QString::fromUtf16(c.name)), c.col);
    for (const char16_t* alias : c.aliases)
        table.insert(csvKey(QString::fromUtf16(alias)), c.col);
}

// The individual speed-dial file: the columns of the standard layout, the speed-dial number in
// place of the ID.
const NameTable& speedDialKojinNames()
{
    static const NameTable table = [] {
        NameTable t;
        for (const ColumnName& c : kKojinColumns)
            if (c.col != CsvCol::id)
                addName(t, c);
        addName(t, kSpeedDialColumns[0]);
        return t;
    }();
    return table;
}

// The group speed-dial file: number, name, reading, date and the members' speed-dial numbers.
const NameTable& speedDialGroupNames()
{
    static const NameTable table = [] {
        NameTable t;
        for (const ColumnName& c : kGroupColumns)
            if (c.col != CsvCol::groupId && c.col != CsvCol::members)
                addName(t, c);
        addName(t, kSpeedDialColumns[1]);
        addName(t, kSpeedDialColumns[2]);
        return t;
    }();
    return table;
}

// Columns taken from a header row: each known name where it stands, the first of two equal
// names only.
CsvLayout headerLayout(const QStringList& fields, const NameTable& names)
{
    CsvLayout layout;
    std::set<CsvCol> seen;
    for (const QString& f : fields) {
        CsvCol col = names.value(csvKey(f), CsvCol::none);
        if (col != CsvCol::none && !seen.insert(col).second)
            col = CsvCol::none;
        layout.columns.push_back(col);
    }
    // A spreadsheet pads the header with empty cells as wide as its widest row: the last named
    // column of the group part (the members) takes everything after it.
    while (!layout.columns.empty() && layout.columns.back() == CsvCol::none
           && fields.value(qsizetype(layout.columns.size() - 1)).trimmed().isEmpty())
        layout.columns.pop_back();
    return layout;
}

bool has(const CsvLayout& layout, CsvCol col)
{
    return std::find(layout.columns.begin(), layout.columns.end(), col) != layout.columns.end();
}

bool allDigits(QStringView text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Value of a decimal text of at most maxDigits ASCII digits within [minValue, maxValue];
// -1 otherwise.
int numberIn(QStringView text, int maxDigits, int minValue, int maxValue)
{
    if (!allDigits(text) || text.size() > maxDigits)
        return -1;
    const int v = text.toInt();
    return v >= minValue && v <= maxValue ? v : -1;
}

// The entries of a member list, in the order given: `value` (normalized, so that full-width
// digits count) split at blanks, commas, semicolons and 、. Each entry goes to `take` with its
// number (1 to maxDigits ASCII digits within 1..maxValue), or -1 when it is no such number.
template <typename Take>
void forEachListEntry(const QString& value, int maxDigits, int maxValue, Take take)
{
    const auto isSeparator = [](QChar c) { return c.isSpace() || c == u',' || c == u';' || c == u'、'; };
    const QString text = value.normalized(QString::NormalizationForm_KC);
    qsizetype from = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isSeparator(text[i]))
            continue;
        if (i > from) {
            const QStringView part = QStringView(text).mid(from, i - from);
            take(part, numberIn(part, maxDigits, 1, maxValue));
        }
        from = i + 1;
    }
}

// A choice given by its text or its number; -1 when it is neither.
int choice(const QString& text, Choice names)
{
    const QString key = csvKey(text);
    int i = 0;
    for (const QString& n : choiceNames(names)) {
        if (key == csvKey(n) || key == QString::number(i))
            return i;
        ++i;
    }
    return -1;
}

// A choice column: an empty value leaves the field as it is; a value that is none of `names`
// (by text or by number) is a fault that lists them. True when the value was stored.
bool takeChoice(const QString& value, Choice names, uint8_t& field, CsvCol col,
                std::vector<CsvFault>& faults)
{
    if (csvKey(value).isEmpty())
        return false;
    const int v = choice(value, names);
    if (v < 0) {
        QString listed;
        for (const QString& n : choiceNames(names))
            listed += QStringLiteral("「%1」").arg(n);
        faults.push_back({col, listed + QStringLiteral("のいずれかを指定してください。")});
        return false;
    }
    field = uint8_t(v);
    return true;
}

void setDate(int16_t& year, int16_t& monthDay, const QDate& date)
{
    year = int16_t(date.year());
    monthDay = int16_t(date.month() * 256 + date.day());
}

QString dayText(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy/MM/dd"));
}

// A registration date as a spreadsheet may have left it: "2024/04/01", "2024-4-1",
// "2024.04.01" and "2024年4月1日" are taken as they are. A date without its year ("4月1日",
// "4/1": a spreadsheet that shows dates so saves them so) gets the year of `today`; a date that
// does not exist ("2024/02/30") or a text that is no date gets `today`. The record is kept
// either way; `warning` says what was done, empty when nothing was.
QDate readDate(const QString& text, const QDate& today, QString& warning)
{
    static const QRegularExpression full(
        QStringLiteral("^(\\d{4})(?:[/\\-.](\\d{1,2})[/\\-.](\\d{1,2})|年(\\d{1,2})月(\\d{1,2})日)$"));
    static const QRegularExpression yearless(QStringLiteral("^(\\d{1,2})(?:[/\\-](\\d{1,2})|月(\\d{1,2})日)$"));
    const QString key = csvKey(text);
    warning.clear();
    QDate date;
    bool shaped = false;
    if (const QRegularExpressionMatch m = full.match(key); m.hasMatch()) {
        shaped = true;
        const bool slash = !m.captured(2).isEmpty();
        const int y = m.captured(1).toInt();
        date = QDate(y, (slash ? m.captured(2) : m.captured(4)).toInt(), (slash ? m.captured(3) : m.captured(5)).toInt());
        if (y < 1900)
            date = QDate();
        else if (date.isValid())
            return date;
    } else if (const QRegularExpressionMatch m = yearless.match(key); m.hasMatch()) {
        shaped = true;
        const bool slash = !m.captured(2).isEmpty();
        date = QDate(today.year(), m.captured(1).toInt(), (slash ? m.captured(2) : m.captured(3)).toInt());
        if (date.isValid()) {
            warning = QStringLiteral("「%1」には年がないため、%2 としました。").arg(text, dayText(date));
            return date;
        }
    }
    warning = shaped ? QStringLiteral("「%1」という日付はありません。読み込んだ日(%2)にしました。").arg(text, dayText(today))
                     : QStringLiteral("「%1」は日付として読めません。読み込んだ日(%2)にしました。").arg(text, dayText(today));
    return today;
}

// Takes a registration date column into the record's two date integers.
void takeDate(const QString& value, const QDate& today, int16_t& year, int16_t& monthDay, CsvCol col,
              std::vector<CsvFault>& warnings)
{
    if (csvKey(value).isEmpty())
        return;
    QString warning;
    setDate(year, monthDay, readDate(value, today, warning));
    if (!warning.isEmpty())
        warnings.push_back({col, warning});
}

// The texts of a row by column. The last column of a layout that takes the rest gets the
// remaining fields (trailing empty fields dropped) joined by commas.
std::vector<std::pair<CsvCol, QString>> columnTexts(const QStringList& fields, const CsvLayout& layout)
{
    std::vector<std::pair<CsvCol, QString>> out;
    const std::size_t n = layout.columns.size();
    for (std::size_t i = 0; i < n; ++i) {
        const CsvCol col = layout.columns[i];
        if (col == CsvCol::none)
            continue;
        QString value = fields.value(qsizetype(i));
        if (layout.lastTakesRest && i + 1 == n) {
            QStringList rest = fields.mid(qsizetype(i));
            while (!rest.isEmpty() && rest.last().isEmpty())
                rest.removeLast();
            value = rest.join(QLatin1Char(','));
        }
        out.emplace_back(col, value);
    }
    return out;
}

// A required or optional text field: checked and stored, or left empty with a fault.
void takeText(const QString& value, char* field, RecField rule, CsvCol col,
              std::vector<CsvFault>& faults)
{
    field[0] = '\0';
    const bool required = fieldRequired(rule);
    const int maxBytes = fieldByteLimit(rule);
    if (const auto code = checkText(rule, value)) {
        if (*code == RuleCode::notSet)
            faults.push_back({col, kNotSet, true});
        else if (*code == RuleCode::controlChar)
            faults.push_back({col, kBadChar, required});
        else
            faults.push_back({col, QStringLiteral("%1ﾊﾞｲﾄを超えています。").arg(maxBytes), required});
        return;
    }
    if (value.isEmpty())
        return;
    setFieldText(value, field, std::size_t(maxBytes));
}

// The department: at most two lines of 40 bytes, joined by CR LF whatever line ends the file
// used inside the quoted field.
void takeDepartment(QString value, KojinRecord& rec, std::vector<CsvFault>& faults)
{
    rec.busho[0] = '\0';
    if (value.isEmpty())
        return;
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (hasControlChar(value, true)) {
        faults.push_back({CsvCol::busho, kBadChar});
        return;
    }
    value.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    if (const auto code = checkDepartment(value)) {
        if (*code == RuleCode::tooManyLines)
            faults.push_back({CsvCol::busho, QStringLiteral("3行以上あります。2行以内で指定してください。")});
        else
            faults.push_back({CsvCol::busho, QStringLiteral("1行が40ﾊﾞｲﾄを超えています。")});
        return;
    }
    setFieldText(value, rec.busho, std::size_t(fieldByteLimit(RecField::busho)));
}

// The reader's fault for a fault of the confidential box or the relay broadcast.
CsvFault transmissionFault(const RecordFault& f)
{
    switch (f.code) {
    case RuleCode::badNumber:
        if (f.field == RecField::boxNo)
            return {CsvCol::boxNo, QStringLiteral("1～200の数字を指定してください。")};
        return {CsvCol::relayId, QStringLiteral("1～99の数字を指定してください。")};
    case RuleCode::badPassword:
        return {CsvCol::boxPass, QStringLiteral("4桁の数字を指定してください。")};
    case RuleCode::passwordWithoutBox:
        return {CsvCol::boxNo, QStringLiteral("暗証番号を指定するときはボックス番号も指定してください。")};
    case RuleCode::badList:
        return {CsvCol::dohoList, QStringLiteral("短縮番号(1～99)とグループ(#1～#9)をカンマで区切って20件まで指定してください。")};
    case RuleCode::outputWithoutRelay:
        return {CsvCol::relayOutput, QStringLiteral("中継局IDと同報宛先短縮番号がないときは「する」を指定できません。")};
    case RuleCode::listWithoutId:
        return {CsvCol::relayId, QStringLiteral("同報宛先短縮番号を指定するときは中継局IDも指定してください。")};
    case RuleCode::idWithoutList:
        return {CsvCol::dohoList, QStringLiteral("中継局IDを指定するときは同報宛先短縮番号も指定してください。")};
    case RuleCode::relayWithBoxOption:
        return {CsvCol::sendOption, QStringLiteral("「親展送信」のときは中継同報の項目を指定できません。")};
    case RuleCode::boxWithRelayOption:
        return {CsvCol::sendOption, QStringLiteral("「中継同報」のときは親展送信の項目を指定できません。")};
    default:
        return {CsvCol::none, QStringLiteral("親展送信と中継同報は同時に指定できません。")};
    }
}

} // namespace

QString csvKey(const QString& text)
{
    if (text.isEmpty())
        return text;
    QString key = text.normalized(QString::NormalizationForm_KC).toCaseFolded();
    key.removeIf([](QChar c) { return c.isSpace(); });
    return key;
}

QString csvColumnName(CsvCol col)
{
    for (const ColumnName& c : kKojinColumns)
        if (c.col == col)
            return QString::fromUtf16(c.name);
    for (const ColumnName& c : kGroupColumns)
        if (c.col == col)
            return QString::fromUtf16(c.name);
    for (const ColumnName& c : kSpeedDialColumns)
        if (c.col == col)
            return QString::fromUtf16(c.name);
    return {};
}

CsvLayout standardKojinLayout()
{
    CsvLayout layout;
    for (const ColumnName& c : kKojinColumns)
        layout.columns.push_back(c.col);
    return layout;
}

CsvLayout standardGroupLayout()
{
    CsvLayout layout;
    for (const ColumnName& c : kGroupColumns)
        layout.columns.push_back(c.col);
    layout.lastTakesRest = true;
    return layout;
}

QString groupPartMarker()
{
    return QStringLiteral("[グループ]");
}

bool isGroupPartMarker(const QStringList& fields)
{
    if (fields.isEmpty() || csvKey(fields.first()) != csvKey(groupPartMarker()))
        return false;
    return std::all_of(fields.begin() + 1, fields.end(), [](const QString& f) { return f.trimmed().isEmpty(); });
}

std::optional<CsvLayout> kojinHeader(const QStringList& fields)
{
    CsvLayout layout = headerLayout(fields, kojinNames());
    if (!has(layout, CsvCol::name) || !has(layout, CsvCol::yomi) || !has(layout, CsvCol::faxNo))
        return std::nullopt;
    return layout;
}

QStringList missingKojinColumns(const QStringList& fields)
{
    const CsvLayout layout = headerLayout(fields, kojinNames());
    if (std::all_of(layout.columns.begin(), layout.columns.end(), [](CsvCol c) { return c == CsvCol::none; }))
        return {};
    QStringList missing;
    for (CsvCol c : {CsvCol::name, CsvCol::yomi, CsvCol::faxNo})
        if (!has(layout, c))
            missing << csvColumnName(c);
    return missing;
}

std::optional<CsvLayout> groupHeader(const QStringList& fields)
{
    CsvLayout layout = headerLayout(fields, groupNames());
    if (!has(layout, CsvCol::groupName) || !has(layout, CsvCol::groupYomi))
        return std::nullopt;
    layout.lastTakesRest = layout.columns.back() == CsvCol::members;
    return layout;
}

bool isFormatCode(int code)
{
    return (code >= -kFormatMostSkipped && code <= -1) || (code >= 1 && code <= kFormatCodeRegDate);
}

CsvCol formatCodeColumn(int code)
{
    switch (code) {
    case kFormatCodeNaisen: return CsvCol::naisen;
    case kFormatCodeSendOption: return CsvCol::sendOption;
    case kFormatCodeRegDate: return CsvCol::regDate;
    default: return code >= 1 && code <= 14 ? CsvCol(code) : CsvCol::none;
    }
}

int16_t formatCodeOf(CsvCol col)
{
    for (int code = 1; code <= kFormatCodeRegDate; ++code)
        if (formatCodeColumn(code) == col)
            return int16_t(code);
    return 0;
}

CsvLayout formatLayout(const ReadInfo& info)
{
    CsvLayout layout;
    const int count = std::clamp<int>(info.itemCount, 0, 14);
    std::set<int> seen;
    for (int i = 0; i < count; ++i) {
        const int code = info.items[i];
        if (code < 0 && code >= -kFormatMostSkipped)
            layout.columns.insert(layout.columns.end(), std::size_t(-code), CsvCol::none);
        else if (!isFormatCode(code) || !seen.insert(code).second)
            layout.columns.push_back(CsvCol::none);
        else
            layout.columns.push_back(formatCodeColumn(code));
    }
    if (!has(layout, CsvCol::name) && !has(layout, CsvCol::yomi) && !has(layout, CsvCol::faxNo))
        return {};
    // The broadcast destinations stand last and may be spread over the rest of the row, one
    // entry in each field.
    layout.lastTakesRest = !layout.columns.empty() && layout.columns.back() == CsvCol::dohoList;
    return layout;
}

bool KojinRow::correctableOnly() const
{
    return std::all_of(faults.begin(), faults.end(), [](const CsvFault& f) { return f.correctable; });
}

bool GroupRow::correctableOnly() const
{
    return std::all_of(faults.begin(), faults.end(), [](const CsvFault& f) { return f.correctable; });
}

KojinRow buildKojin(const QStringList& fields, const CsvLayout& layout, const QDate& today)
{
    KojinRow row;
    KojinRecord& rec = row.rec;
    std::memset(&rec, 0, sizeof rec);
    clearKojinRec(rec);
    setDate(rec.regYear, rec.regMonthDay, today);
    auto& faults = row.faults;

    bool sendOptionGiven = false;
    QString boxNo, boxPass, relayId, dohoList;
    for (const auto& [col, value] : columnTexts(fields, layout)) {
        switch (col) {
        case CsvCol::id: {
            const QString key = csvKey(value);
            if (key.isEmpty())
                break;
            const int id = numberIn(key, 5, 1, 32767);
            if (id < 0)
                faults.push_back({col, QStringLiteral("1～32767の数字で指定してください。")});
            else
                row.id = id;
            break;
        }
        case CsvCol::name: takeText(value, rec.name, RecField::name, col, faults); break;
        case CsvCol::yomi: takeText(value, rec.yomi, RecField::yomi, col, faults); break;
        case CsvCol::busho: takeDepartment(value, rec, faults); break;
        case CsvCol::faxNo:
            if (checkFaxNumber(value)) {
                rec.faxNo[0] = '\0';
                faults.push_back({col, QStringLiteral("使用できない文字があります。' [ 'と' ] '以外の半角英数字と記号のみ使用できます。"), true});
            } else {
                takeText(value, rec.faxNo, RecField::faxNo, col, faults);
            }
            break;
        case CsvCol::telNo: takeText(value, rec.telNo, RecField::telNo, col, faults); break;
        case CsvCol::email: takeText(value, rec.email, RecField::email, col, faults); break;
        case CsvCol::memo: takeText(value, rec.memo, RecField::memo, col, faults); break;
        case CsvCol::naisen: takeChoice(value, Choice::lineType, rec.naisen, col, faults); break;
        case CsvCol::comMode: takeChoice(value, Choice::comMode, rec.comMode, col, faults); break;
        case CsvCol::relayOutput: takeChoice(value, Choice::relayOutput, rec.relayOutput, col, faults); break;
        case CsvCol::sendOption:
            if (takeChoice(value, Choice::sendOption, rec.sendOption, col, faults))
                sendOptionGiven = true;
            break;
        case CsvCol::boxNo: boxNo = value; break;
        case CsvCol::boxPass:
            boxPass = value;
            // A spreadsheet that took the password for a number dropped its leading zeros.
            if (!value.isEmpty() && value.size() < 4
                && std::all_of(value.begin(), value.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
                boxPass = value.rightJustified(4, u'0');
                row.warnings.push_back({col, QStringLiteral("先頭の0が消えていたため「%1」としました。").arg(boxPass)});
            }
            break;
        case CsvCol::relayId: relayId = value; break;
        case CsvCol::dohoList: dohoList = value; break;
        case CsvCol::regDate: takeDate(value, today, rec.regYear, rec.regMonthDay, col, row.warnings); break;
        default:
            break;
        }
    }
    // The confidential box and the relay broadcast, checked as their dialogs check them.
    const std::size_t before = faults.size();
    Transmission t{boxNo, boxPass, relayId, dohoList, rec.relayOutput, sendOptionGiven ? rec.sendOption : -1};
    for (const RecordFault& f : checkTransmission(t))
        faults.push_back(transmissionFault(f));

    if (faults.size() == before) {
        setFieldText(boxNo, rec.boxNo, std::size_t(fieldByteLimit(RecField::boxNo)));
        setFieldText(boxPass, rec.boxPass, std::size_t(fieldByteLimit(RecField::boxPass)));
        setFieldText(relayId, rec.relayId, std::size_t(fieldByteLimit(RecField::relayId)));
        setFieldText(dohoList, rec.dohoList, std::size_t(fieldByteLimit(RecField::dohoList)));
        if (!sendOptionGiven)
            rec.sendOption = transmissionOption(t);
    } else {
        rec.relayOutput = 0;
        rec.sendOption = 0;
    }
    return row;
}

GroupRow buildGroup(const QStringList& fields, const CsvLayout& layout, const QDate& today)
{
    GroupRow row;
    GroupRecord& rec = row.rec;
    std::memset(&rec, 0, sizeof rec);
    clearGroupRec(rec);
    setDate(rec.regYear, rec.regMonthDay, today);
    auto& faults = row.faults;

    // Members: one ID in each field, or several in one field separated by blanks, commas or
    // semicolons.
    std::bitset<32768> seen;
    for (const auto& [col, value] : columnTexts(fields, layout)) {
        switch (col) {
        case CsvCol::groupName: takeText(value, rec.name, RecField::groupName, col, faults); break;
        case CsvCol::groupYomi: takeText(value, rec.yomi, RecField::groupYomi, col, faults); break;
        case CsvCol::groupDate: takeDate(value, today, rec.regYear, rec.regMonthDay, col, row.warnings); break;
        case CsvCol::members:
            forEachListEntry(value, 5, 32767, [&](QStringView part, int id) {
                if (id < 0)
                    faults.push_back({CsvCol::members, QStringLiteral("「%1」はIDではありません。").arg(part)});
                else if (!seen[std::size_t(id)]) {
                    seen[std::size_t(id)] = true;
                    row.memberIds.push_back(id);
                }
            });
            break;
        default:
            break;
        }
    }
    if (checkMemberCount(int(row.memberIds.size())))
        faults.push_back({CsvCol::members, QStringLiteral("メンバーが%1件を超えています(%2件)。").arg(kMaxGroupMembers).arg(row.memberIds.size())});
    return row;
}

QString dateText(int16_t year, int16_t monthDay)
{
    if (year <= 0)
        return {};
    return QStringLiteral("%1/%2/%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg((monthDay >> 8) & 0xFF, 2, 10, QLatin1Char('0'))
        .arg(monthDay & 0xFF, 2, 10, QLatin1Char('0'));
}

// ---- The machines' speed-dial files ----

namespace {

// The value of `col` in a row read with `layout` (the rest of the row for a last column that
// takes it); empty when the layout has no such column.
QString valueOf(const QStringList& fields, const CsvLayout& layout, CsvCol col)
{
    for (const auto& [c, value] : columnTexts(fields, layout))
        if (c == col)
            return value;
    return {};
}

// The layout without the columns `a` and `b`, which the caller reads itself.
CsvLayout without(CsvLayout layout, CsvCol a, CsvCol b)
{
    for (CsvCol& c : layout.columns)
        if (c == a || c == b)
            c = CsvCol::none;
    layout.lastTakesRest = false;
    return layout;
}

// A speed-dial or group number of a machine: its value, or 0 with a fault.
int machineNumber(const QString& value, CsvCol col, std::vector<CsvFault>& faults)
{
    const QString key = csvKey(value);
    if (key.isEmpty()) {
        faults.push_back({col, kNotSet});
        return 0;
    }
    const int n = numberIn(key, 4, 1, kLastSpeedDialNo);
    if (n < 0) {
        faults.push_back({col, QStringLiteral("1～%1の数字で指定してください。").arg(kLastSpeedDialNo)});
        return 0;
    }
    return n;
}

} // namespace

std::optional<CsvLayout> speedDialKojinHeader(const QStringList& fields)
{
    CsvLayout layout = headerLayout(fields, speedDialKojinNames());
    if (!has(layout, CsvCol::speedDialNo) || !has(layout, CsvCol::name) || !has(layout, CsvCol::yomi)
        || !has(layout, CsvCol::faxNo))
        return std::nullopt;
    return layout;
}

std::optional<CsvLayout> speedDialGroupHeader(const QStringList& fields)
{
    CsvLayout layout = headerLayout(fields, speedDialGroupNames());
    if (!has(layout, CsvCol::sdGroupNo) || !has(layout, CsvCol::groupName) || !has(layout, CsvCol::groupYomi)
        || !has(layout, CsvCol::sdMembers))
        return std::nullopt;
    layout.lastTakesRest = layout.columns.back() == CsvCol::sdMembers;
    return layout;
}

KojinRow buildSpeedDialKojin(const QStringList& fields, const CsvLayout& layout, const QDate& today)
{
    KojinRow row = buildKojin(fields, without(layout, CsvCol::speedDialNo, CsvCol::none), today);
    std::vector<CsvFault> numberFaults;
    row.id = machineNumber(valueOf(fields, layout, CsvCol::speedDialNo), CsvCol::speedDialNo, numberFaults);
    row.faults.insert(row.faults.begin(), numberFaults.begin(), numberFaults.end());
    return row;
}

SpeedDialGroupRow buildSpeedDialGroup(const QStringList& fields, const CsvLayout& layout, const QDate& today)
{
    SpeedDialGroupRow row;
    row.group = buildGroup(fields, without(layout, CsvCol::sdGroupNo, CsvCol::sdMembers), today);
    std::vector<CsvFault> faults;
    row.number = machineNumber(valueOf(fields, layout, CsvCol::sdGroupNo), CsvCol::sdGroupNo, faults);
    faults.insert(faults.end(), row.group.faults.begin(), row.group.faults.end());

    // Members: one speed-dial number in each field, or several in one field separated by
    // blanks, commas or semicolons; a number given twice counts once.
    std::set<int> seen;
    forEachListEntry(valueOf(fields, layout, CsvCol::sdMembers), 4, kLastSpeedDialNo, [&](QStringView part, int n) {
        if (n < 0)
            faults.push_back({CsvCol::sdMembers, QStringLiteral("「%1」は短縮番号ではありません。").arg(part)});
        else if (seen.insert(n).second)
            row.group.memberIds.push_back(n);
    });
    if (checkMemberCount(int(row.group.memberIds.size())))
        faults.push_back({CsvCol::sdMembers, QStringLiteral("メンバーが%1件を超えています(%2件)。")
                                                 .arg(kMaxGroupMembers)
                                                 .arg(row.group.memberIds.size())});
    row.group.faults = std::move(faults);
    return row;
}

CsvCol kojinColumnNamed(const QString& header)
{
    return kojinNames().value(csvKey(header), CsvCol::none);
}
