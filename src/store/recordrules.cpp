/*
 * Checks individual and group records against the rules of their fields and gathers the breaches
 * as pairs of field and rule code. checkKojin and checkGroup go on after a fault, so one record
 * can come back with several, and an empty result means that no rule was broken. Characters are
 * judged on the decoded text, while lengths are counted in the Shift_JIS bytes of the stored form.
 * Box and relay settings go through a Transmission, which transmissionOf fills from a record, so
 * that the same checks serve both records and loose texts.
 */
#include "recordrules.h"

#include "cp932.h"

#include <algorithm>
#include <cstring>

namespace {

// Limits are in stored bytes, not QChars: a kanji is one QChar but counts as two here.
int byteLen(const QString& text)
{
    return int(toSjis(text).size());
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Characters of a text as the user sees them: a surrogate pair is one.
qsizetype characterCount(const QString& text)
{
    qsizetype n = 0;
    // The inner step skips the low half, so a pair raises n once; a lone surrogate also counts as
    // one.
    for (qsizetype i = 0; i < text.size(); ++i, ++n) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    return n;
}

// Bytes before the NUL of a fixed field; -1 when it holds none.
template <std::size_t N>
int fieldLen(const char (&field)[N])
{
    // The search stops after N bytes, where strlen would run on past a field that lacks its NUL.
    const void* nul = std::memchr(field, 0, N);
    return nul ? int(static_cast<const char*>(nul) - field) : -1;
}

template <std::size_t N>
QString textOf(const char (&field)[N])
{
    return fieldText(field, N);
}

// tooLong for a field that lacks its NUL; false then.
template <std::size_t N>
bool requireNul(RecField f, const char (&field)[N], RecordFaults& faults)
{
    if (fieldLen(field) >= 0)
        return true;
    faults.push_back({f, RuleCode::tooLong});
    return false;
}

// A text field of a record: its rule on the text, tooLong when it lacks its NUL.
template <std::size_t N>
void checkField(RecField f, const char (&field)[N], RecordFaults& faults)
{
    // Without a NUL the content is not looked at, so the field gets this one fault here and no
    // second one from checkText.
    if (!requireNul(f, field, faults))
        return;
    if (const auto code = checkText(f, textOf(field)))
        faults.push_back({f, *code});
}

void checkChoice(RecField f, int value, int count, RecordFaults& faults)
{
    // Valid codes run from 0 to count - 1.
    if (value < 0 || value >= count)
        faults.push_back({f, RuleCode::badChoice});
}

} // namespace

// ---- Fields and limits ------------------------------------------------------------------

int fieldByteLimit(RecField field)
{
    // One byte of each field is kept for the NUL. Fields not listed get 0, so checkText would call
    // any printable text in them tooLong.
    switch (field) {
    case RecField::name: return int(sizeof KojinRecord::name) - 1;
    case RecField::yomi: return int(sizeof KojinRecord::yomi) - 1;
    case RecField::busho: return int(sizeof KojinRecord::busho) - 1;
    case RecField::faxNo: return int(sizeof KojinRecord::faxNo) - 1;
    case RecField::telNo: return int(sizeof KojinRecord::telNo) - 1;
    case RecField::email: return int(sizeof KojinRecord::email) - 1;
    case RecField::memo: return int(sizeof KojinRecord::memo) - 1;
    case RecField::boxNo: return int(sizeof KojinRecord::boxNo) - 1;
    case RecField::boxPass: return int(sizeof KojinRecord::boxPass) - 1;
    case RecField::relayId: return int(sizeof KojinRecord::relayId) - 1;
    case RecField::dohoList: return int(sizeof KojinRecord::dohoList) - 1;
    case RecField::groupName: return int(sizeof GroupRecord::name) - 1;
    case RecField::groupYomi: return int(sizeof GroupRecord::yomi) - 1;
    default: return 0;
    }
}

bool fieldRequired(RecField field)
{
    // checkText reports an empty text in one of these as notSet; in other fields empty is valid.
    switch (field) {
    case RecField::name:
    case RecField::yomi:
    case RecField::faxNo:
    case RecField::groupName:
    case RecField::groupYomi:
        return true;
    default:
        return false;
    }
}

// ---- Choice values ----------------------------------------------------------------------

const QStringList& choiceNames(Choice choice)
{
    // The position in a list is the code stored in the record. Reordering names changes what
    // existing records mean, and adding one widens what checkChoice accepts, because choiceCount
    // is the size of the list.
    static const QStringList lineType = {QStringLiteral("外線"), QStringLiteral("内線"),
                                         QStringLiteral("しない")};
    static const QStringList comMode = {QStringLiteral("Ｇ３自動"), QStringLiteral("Ｇ４自動"),
                                        QStringLiteral("国際通信")};
    static const QStringList sendOption = {QStringLiteral("なし"), QStringLiteral("親展送信"),
                                           QStringLiteral("中継同報")};
    static const QStringList relayOutput = {QStringLiteral("しない"), QStringLiteral("する")};
    switch (choice) {
    case Choice::lineType: return lineType;
    case Choice::comMode: return comMode;
    case Choice::sendOption: return sendOption;
    case Choice::relayOutput: break;
    }
    return relayOutput;
}

int choiceCount(Choice choice)
{
    return int(choiceNames(choice).size());
}

QString choiceName(Choice choice, int code)
{
    const QStringList& names = choiceNames(choice);
    // A code outside the list is shown as its number: lineTypeText(7) gives "7".
    return code >= 0 && code < names.size() ? names.at(code) : QString::number(code);
}

QString lineTypeText(int code) { return choiceName(Choice::lineType, code); }
QString comModeText(int code) { return choiceName(Choice::comMode, code); }
QString sendOptionText(int code) { return choiceName(Choice::sendOption, code); }
QString relayOutputText(int code) { return choiceName(Choice::relayOutput, code); }

// ---- Numbers ----------------------------------------------------------------------------

int32_t chkNumber(const QString& text, int maxDigits, int minValue, int maxValue)
{
    // Empty gives 0, which is not an error: the checks below test only for a negative result, so
    // an empty box number or relay ID is no fault in itself.
    if (text.isEmpty())
        return 0;
    // Length is tested before the digits, so with three allowed "12ab" gives -3 and not -1.
    if (characterCount(text) > maxDigits)
        return -3;
    // Past maxValue the value only matters as "too large", so it stops growing there and
    // cannot overflow however many digits the text holds.
    int64_t value = 0;
    bool tooLarge = false;
    for (QChar ch : text) {
        if (!isAsciiDigit(ch))
            return -1;
        value = value * 10 + (ch.unicode() - '0');
        // With a maximum of 200, "250" runs 2, 25, 250 and sets tooLarge, which ends in -2. The
        // flag is needed because value restarts at 0 and could come back into range. The loop goes
        // on, so a later character that is no digit still gives -1.
        if (value > maxValue) {
            tooLarge = true;
            value = 0;
        }
    }
    if (tooLarge || value < minValue)
        return -2;
    return int32_t(value);
}

int16_t chkFixedDigits(const QString& text, int count)
{
    if (text.isEmpty())
        return 0;
    // The length is judged first: for four digits "12a" gives -2 and "12a4" gives -1.
    if (characterCount(text) != count)
        return -2;
    for (QChar ch : text)
        if (!isAsciiDigit(ch))
            return -1;
    return 0;
}

// ---- Texts ------------------------------------------------------------------------------

bool hasControlChar(const QString& text, bool lineBreaksAllowed)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Both characters are let through wherever they stand, also singly, not just as a pair.
        if (lineBreaksAllowed && (u == '\r' || u == '\n'))
            continue;
        if (u < 0x20 || u == 0x7F)
            return true;
    }
    return false;
}

std::optional<RuleCode> checkText(RecField field, const QString& text)
{
    if (text.isEmpty())
        return fieldRequired(field) ? std::optional(RuleCode::notSet) : std::nullopt;
    // Only the department may hold line breaks. The first rule broken is the one returned, so a
    // text that is too long and has a control character gives controlChar.
    if (hasControlChar(text, field == RecField::busho))
        return RuleCode::controlChar;
    if (byteLen(text) > fieldByteLimit(field))
        return RuleCode::tooLong;
    return std::nullopt;
}

// ---- Fax number -------------------------------------------------------------------------

bool isFaxNumberChar(QChar c)
{
    const char16_t u = c.unicode();
    // The range is printable ASCII, from space to tilde, without the square brackets.
    return u >= 32 && u <= 126 && u != '[' && u != ']';
}

std::optional<RuleCode> checkFaxNumber(const QString& faxNo)
{
    // An empty number passes here; its absence is reported by checkText as notSet.
    if (std::all_of(faxNo.begin(), faxNo.end(), isFaxNumberChar))
        return std::nullopt;
    return RuleCode::badFaxChar;
}

// ---- Department -------------------------------------------------------------------------

std::optional<RuleCode> checkDepartment(const QByteArray& sjis)
{
    int lines = 1;
    int lineBytes = 0;
    bool lineTooLong = false;
    for (qsizetype i = 0; i < sjis.size(); ++i) {
        // Only a CR LF pair ends a line; either character alone counts as a byte of its line.
        // Comparing single bytes works because the second byte of a Shift_JIS character is neither
        // CR nor LF.
        if (sjis.at(i) == '\r' && i + 1 < sjis.size() && sjis.at(i + 1) == '\n') {
            ++lines;
            lineBytes = 0;
            ++i;
            continue;
        }
        // The flag is kept rather than returned at once, so that tooManyLines takes precedence
        // when both rules are broken.
        if (++lineBytes > kDeptLineBytes)
            lineTooLong = true;
    }
    if (lines > kDeptLines)
        return RuleCode::tooManyLines;
    if (lineTooLong)
        return RuleCode::lineTooLong;
    return std::nullopt;
}

std::optional<RuleCode> checkDepartment(const QString& text)
{
    return checkDepartment(toSjis(text));
}

void departmentLines(const QString& text, QString& first, QString& second)
{
    const qsizetype cr = text.indexOf(QLatin1Char('\r'));
    if (cr >= 0) {
        first = text.left(cr);
        // The step of 2 passes over CR LF, the pair that checkDepartment counts as a line break.
        second = text.mid(cr + 2);
        return;
    }
    first = text;
    second.clear();
    // The column, counted from 1, where the next character would begin.
    int col = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int16_t code = sjisCode(text.at(i).unicode());
        // As int16_t a code of 0x8000 or more is negative, so values below 0 count as two columns,
        // like those above 127.
        const int w = (code < 0 || code > 127) ? 2 : 1;
        // Were the limit 20, a narrow character at column 20 would still fit, but a wide one would
        // need 20 and 21 and so starts the second line. The text is broken once only: all the rest
        // goes to second, however long it is.
        if (col > kDeptLineBytes || (col == kDeptLineBytes && w == 2)) {
            first = text.left(i);
            second = text.mid(i);
            return;
        }
        col += w;
    }
}

// ---- Confidential box and relay broadcast -----------------------------------------------

RecordFaults checkConfidentialBox(const QString& boxNo, const QString& password)
{
    RecordFaults faults;
    // "200" passes; "201" and "0" are out of range.
    if (chkNumber(boxNo, 3, 1, 200) < 0)
        faults.push_back({RecField::boxNo, RuleCode::badNumber});
    if (chkFixedDigits(password, 4) < 0)
        faults.push_back({RecField::boxPass, RuleCode::badPassword});
    // A box without a password is accepted, a password without a box is not. With no box, the
    // password "12" gives two faults, badPassword and passwordWithoutBox.
    if (boxNo.isEmpty() && !password.isEmpty())
        faults.push_back({RecField::boxNo, RuleCode::passwordWithoutBox});
    return faults;
}

RecordFaults checkBoxEntry(const KojinRecord& rec, const QString& boxNo, const QString& password)
{
    // Box and relay exclude each other, so this fault is returned alone and the box texts are not
    // checked.
    if (relayGiven(rec))
        return {{RecField::sendOption, RuleCode::relaySetAlready}};
    return checkConfidentialBox(boxNo, password);
}

int16_t checkBroadcastList(const QString& list, int maxCount)
{
    if (list.isEmpty())
        return 0;
    // Gives 0 for an accepted entry: "5", "*", "**", "3*", "#4" and "07" pass. "0" gives -1, "#0"
    // gives -2, "a1" gives -3 and "123" gives -4.
    const auto entryCode = [](const QString& e) -> int16_t {
        if (e.size() == 1)
            return ((e[0] >= u'1' && e[0] <= u'9') || e[0] == u'*') ? 0 : -1;
        if (e.size() != 2)
            return -4;
        const QChar f = e[0];
        const QChar s = e[1];
        if (f == u'*' && s == u'*')
            return 0;
        if (s == u'*')
            return isAsciiDigit(f) ? 0 : -2;
        if (f == u'#')
            return (s >= u'1' && s <= u'9') ? 0 : -2;
        return (isAsciiDigit(f) && isAsciiDigit(s)) ? 0 : -3;
    };
    int count = 0;
    // split keeps empty parts, so "1,,2" or a comma at the end yields an entry of length 0, which
    // gives -4.
    for (const QString& e : list.split(QLatin1Char(','))) {
        int16_t code = entryCode(e);
        // The first entry past the limit gives -5 whatever it holds; a bad entry before it has
        // already ended the loop with its own code.
        if (++count > maxCount)
            code = -5;
        if (code != 0)
            return code;
    }
    return 0;
}

RecordFaults checkRelayBroadcast(const QString& relayId, const QString& list, int relayOutput)
{
    RecordFaults faults;
    if (chkNumber(relayId, 2, 1, 99) < 0)
        faults.push_back({RecField::relayId, RuleCode::badNumber});
    // A list that is too long for its field and one with a bad entry give the same single fault.
    if (byteLen(list) > fieldByteLimit(RecField::dohoList) || checkBroadcastList(list, kMaxBroadcastEntries) < 0)
        faults.push_back({RecField::dohoList, RuleCode::badList});
    // At most one of these three is added: output asked for with neither ID nor list, a list
    // without an ID, or an ID without a list. An output of 1 with only an ID therefore ends as
    // idWithoutList.
    if (relayOutput == 1 && relayId.isEmpty() && list.isEmpty())
        faults.push_back({RecField::relayOutput, RuleCode::outputWithoutRelay});
    else if (relayId.isEmpty() && !list.isEmpty())
        faults.push_back({RecField::relayId, RuleCode::listWithoutId});
    else if (!relayId.isEmpty() && list.isEmpty())
        faults.push_back({RecField::dohoList, RuleCode::idWithoutList});
    return faults;
}

RecordFaults checkRelayEntry(const KojinRecord& rec, const QString& relayId, const QString& list,
                             int relayOutput)
{
    // The counterpart of checkBoxEntry: a box already in the record ends the check before the
    // relay texts are looked at.
    if (boxGiven(rec))
        return {{RecField::sendOption, RuleCode::boxSetAlready}};
    return checkRelayBroadcast(relayId, list, relayOutput);
}

bool boxGiven(const KojinRecord& rec)
{
    // A field without its NUL has length -1 and counts as not given; checkKojin reports it through
    // requireNul.
    return fieldLen(rec.boxNo) > 0 || fieldLen(rec.boxPass) > 0;
}

bool relayGiven(const KojinRecord& rec)
{
    // A relay output other than 0 is enough, even when ID and list are empty.
    return fieldLen(rec.relayId) > 0 || fieldLen(rec.dohoList) > 0 || rec.relayOutput != 0;
}

RecordFaults checkTransmission(const Transmission& t)
{
    RecordFaults faults = checkConfidentialBox(t.boxNo, t.boxPass);
    const RecordFaults relay = checkRelayBroadcast(t.relayId, t.dohoList, t.relayOutput);
    faults.insert(faults.end(), relay.begin(), relay.end());
    const bool box = t.boxGiven();
    const bool relaySet = t.relayGiven();
    // When both are set, the send option is not compared as well. Option 1 stands for the box and
    // 2 for the relay, as transmissionOption assigns them; an option with neither set is no fault
    // here.
    if (box && relaySet)
        faults.push_back({RecField::none, RuleCode::boxAndRelay});
    else if (t.sendOption == 1 && relaySet)
        faults.push_back({RecField::sendOption, RuleCode::relayWithBoxOption});
    else if (t.sendOption == 2 && box)
        faults.push_back({RecField::sendOption, RuleCode::boxWithRelayOption});
    return faults;
}

uint8_t transmissionOption(const Transmission& t)
{
    // The box is tested first, so settings that hold both give 1.
    return t.boxGiven() ? 1 : t.relayGiven() ? 2 : 0;
}

Transmission transmissionOf(const KojinRecord& rec)
{
    Transmission t;
    t.boxNo = textOf(rec.boxNo);
    t.boxPass = textOf(rec.boxPass);
    t.relayId = textOf(rec.relayId);
    t.dohoList = textOf(rec.dohoList);
    t.relayOutput = rec.relayOutput;
    t.sendOption = rec.sendOption;
    return t;
}

// ---- Members ----------------------------------------------------------------------------

std::optional<RuleCode> checkMemberCount(int count)
{
    if (count > kMaxGroupMembers)
        return RuleCode::tooManyMembers;
    return std::nullopt;
}

// ---- Whole records ----------------------------------------------------------------------

RecordFaults checkKojin(const KojinRecord& rec)
{
    RecordFaults faults;
    checkField(RecField::name, rec.name, faults);
    checkField(RecField::yomi, rec.yomi, faults);
    checkField(RecField::busho, rec.busho, faults);
    // QByteArray reads up to the NUL, so the field must be known to have one before it is built.
    if (fieldLen(rec.busho) >= 0) {
        if (const auto code = checkDepartment(QByteArray(rec.busho)))
            faults.push_back({RecField::busho, *code});
    }
    checkField(RecField::faxNo, rec.faxNo, faults);
    if (fieldLen(rec.faxNo) >= 0) {
        // This comes on top of checkField, so a tab in the number gives both controlChar and
        // badFaxChar.
        if (const auto code = checkFaxNumber(textOf(rec.faxNo)))
            faults.push_back({RecField::faxNo, *code});
    }
    checkField(RecField::telNo, rec.telNo, faults);
    checkField(RecField::email, rec.email, faults);
    checkField(RecField::memo, rec.memo, faults);
    checkChoice(RecField::naisen, rec.naisen, choiceCount(Choice::lineType), faults);
    checkChoice(RecField::comMode, rec.comMode, choiceCount(Choice::comMode), faults);
    checkChoice(RecField::sendOption, rec.sendOption, choiceCount(Choice::sendOption), faults);
    checkChoice(RecField::relayOutput, rec.relayOutput, choiceCount(Choice::relayOutput), faults);
    // Values 0 to 5 are accepted.
    checkChoice(RecField::okonomi, rec.okonomi, 6, faults);
    // Only the NUL is checked for these four; their content is judged by checkTransmission below,
    // which also compares them with each other.
    requireNul(RecField::boxNo, rec.boxNo, faults);
    requireNul(RecField::boxPass, rec.boxPass, faults);
    requireNul(RecField::relayId, rec.relayId, faults);
    requireNul(RecField::dohoList, rec.dohoList, faults);
    const RecordFaults transmission = checkTransmission(transmissionOf(rec));
    faults.insert(faults.end(), transmission.begin(), transmission.end());
    return faults;
}

RecordFaults checkGroup(const GroupRecord& rec, int memberCount)
{
    RecordFaults faults;
    checkField(RecField::groupName, rec.name, faults);
    checkField(RecField::groupYomi, rec.yomi, faults);
    checkChoice(RecField::okonomi, rec.okonomi, 6, faults);
    // The count comes from the caller; exactly kMaxGroupMembers is still allowed.
    if (const auto code = checkMemberCount(memberCount))
        faults.push_back({RecField::members, *code});
    return faults;
}
