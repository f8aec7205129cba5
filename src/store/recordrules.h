// The rules of a destination record, kept in this one place: every check of an individual's
// and a group's fields and the names of the choice values. Whatever makes, changes or shows a
// record calls these (the entry windows, the transmission dialogs, the defaults dialog, the
// readers of CSV and speed-dial files, printing); each check answers with faults (field, code),
// and the caller turns a fault into its own message and puts the focus where its user can mend
// it. Qt Core only.
//
// What is here:
//   Fields, limits      RecField, fieldByteLimit, fieldRequired, kDeptLineBytes, kDeptLines,
//                       kMaxGroupMembers, kMaxBroadcastEntries
//   Choice values       Choice, choiceNames, choiceName, choiceCount; lineTypeText,
//                       comModeText, sendOptionText, relayOutputText
//   Numbers             chkNumber, chkFixedDigits
//   Texts               hasControlChar, checkText
//   Fax number          isFaxNumberChar, checkFaxNumber
//   Department          checkDepartment (text or Shift-JIS bytes), departmentLines
//   Confidential box    checkConfidentialBox, checkBoxEntry, boxGiven
//   Relay broadcast     checkBroadcastList (the list parser), checkRelayBroadcast,
//                       checkRelayEntry, relayGiven
//   Both options        Transmission, checkTransmission, transmissionOption
//   Members             checkMemberCount
//   Whole records       checkKojin, checkGroup
#pragma once

#include "records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// ---- Fields and limits ------------------------------------------------------------------

enum class RecField : int16_t {
    none = 0,       // the record as a whole
    name,
    yomi,
    busho,
    faxNo,
    telNo,
    email,
    memo,
    naisen,
    comMode,
    sendOption,
    relayOutput,
    okonomi,
    boxNo,
    boxPass,
    relayId,
    dohoList,
    groupName,
    groupYomi,
    members,
};

// The most Shift-JIS bytes a text field holds (the department: both lines and the CR LF
// between them); 0 for a field that is not a text.
int fieldByteLimit(RecField field);
// The fields an entry cannot be registered without: name, reading and fax number of an
// individual, name and reading of a group.
bool fieldRequired(RecField field);

// The department: at most two lines of at most 40 bytes, joined by CR LF.
constexpr int kDeptLineBytes = 40;
constexpr int kDeptLines = 2;
// A group holds at most this many members.
constexpr int kMaxGroupMembers = 50;
// A list of broadcast destinations holds at most this many entries.
constexpr int kMaxBroadcastEntries = 20;

// ---- Faults -----------------------------------------------------------------------------

enum class RuleCode : int16_t {
    notSet,              // a required field is empty
    controlChar,         // a control character (a line break only where lines are allowed)
    tooLong,             // more bytes than the field holds
    badFaxChar,          // a fax number holds a character other than printable ASCII but [ ]
    tooManyLines,        // a department of more than two lines
    lineTooLong,         // a department line of more than 40 bytes
    badNumber,           // not a number of the field's range: box 1..200, relay station 1..99
    badPassword,         // a box password that is not four digits
    passwordWithoutBox,  // a box password without a box number
    badList,             // a list of broadcast destinations that the parser refuses
    outputWithoutRelay,  // relay output on while the relay station and the list are empty
    listWithoutId,       // broadcast destinations without a relay station
    idWithoutList,       // a relay station without broadcast destinations
    relaySetAlready,     // a box given while the record holds a relay broadcast
    boxSetAlready,       // a relay broadcast given while the record holds a box
    boxAndRelay,         // both options given at once
    relayWithBoxOption,  // the option says confidential box, relay fields are given
    boxWithRelayOption,  // the option says relay broadcast, box fields are given
    badChoice,           // a choice value the list does not have
    tooManyMembers,      // more members than a group holds
};

struct RecordFault {
    RecField field = RecField::none;
    RuleCode code = RuleCode::notSet;
    bool operator==(const RecordFault&) const = default;
};
using RecordFaults = std::vector<RecordFault>;

// ---- Choice values ----------------------------------------------------------------------

enum class Choice {
    lineType,      // 外線, 内線, しない (KojinRecord::naisen)
    comMode,       // Ｇ３自動, Ｇ４自動, 国際通信 (comMode)
    sendOption,    // なし, 親展送信, 中継同報 (sendOption)
    relayOutput,   // しない, する (relayOutput)
};

// The names of a choice's values, in the order of their codes.
const QStringList& choiceNames(Choice choice);
int choiceCount(Choice choice);
// The name of one value; the number itself for a code the list does not have.
QString choiceName(Choice choice, int code);
// The same for each choice, as the CSV files and their log write them.
QString lineTypeText(int code);
QString comModeText(int code);
QString sendOptionText(int code);
QString relayOutputText(int code);

// ---- Numbers ----------------------------------------------------------------------------

// Value of a decimal text, 0 for an empty text; -3 more than maxDigits characters, -1 a
// character other than 0..9, -2 out of the range. Characters are counted as the user sees them
// (a character outside the BMP is one).
int32_t chkNumber(const QString& text, int maxDigits, int minValue, int maxValue);
// 0 when the text is empty or exactly count digits; -2 wrong length (in characters), -1 a
// non-digit.
int16_t chkFixedDigits(const QString& text, int count);

// ---- Texts ------------------------------------------------------------------------------

// True when the text holds a control character (below 32, or 127); CR and LF are let through
// when lineBreaksAllowed.
bool hasControlChar(const QString& text, bool lineBreaksAllowed);
// One text field: notSet (a required field empty), controlChar, or tooLong (more bytes than
// fieldByteLimit). The department has its own rule (checkDepartment).
std::optional<RuleCode> checkText(RecField field, const QString& text);

// ---- Fax number -------------------------------------------------------------------------

// A character a fax number may hold: printable ASCII (32..126) other than "[" and "]".
bool isFaxNumberChar(QChar c);
// badFaxChar when any character of the number is not one of those; nothing for an empty one.
std::optional<RuleCode> checkFaxNumber(const QString& faxNo);

// ---- Department -------------------------------------------------------------------------

// The line rule of the department, on its stored form (lines joined by CR LF; a lone CR or LF
// is a character of the line): tooManyLines for more than two lines, else lineTooLong for a
// line of more than 40 bytes.
std::optional<RuleCode> checkDepartment(const QByteArray& sjis);
std::optional<RuleCode> checkDepartment(const QString& text);
// The two lines of a stored department as they are printed one under the other: split at its
// CR LF, or, for a text without one, before the first character that would go past column 40
// (a character whose code is above 127, half-width katakana too, takes two columns).
void departmentLines(const QString& text, QString& first, QString& second);

// ---- Confidential box and relay broadcast -----------------------------------------------

// The box number (1..200, at most three digits) and the password (four digits), in this
// order: badNumber (boxNo), badPassword (boxPass), passwordWithoutBox (boxNo). A box number
// without a password is accepted, and so are two empty texts.
RecordFaults checkConfidentialBox(const QString& boxNo, const QString& password);
// The box set into `rec`: relaySetAlready first when rec holds a relay broadcast
// (relayGiven), then checkConfidentialBox.
RecordFaults checkBoxEntry(const KojinRecord& rec, const QString& boxNo, const QString& password);

// The list of broadcast destinations: entries separated by ",", each one of 1..9, *, 00..99,
// 0*..9*, ** or #1..#9, at most maxCount of them. 0 when acceptable or empty; -1 a bad single
// character, -2 a bad entry with "*" or "#", -3 a bad pair of digits, -4 an empty or longer
// entry, -5 more than maxCount entries (the entry past the limit gets -5 whatever its own
// code). The first entry with a code decides. Characters are compared by code, so full-width
// digits and blanks are refused.
int16_t checkBroadcastList(const QString& list, int maxCount);
// The relay station ID (1..99, at most two digits), the list and the relay output (1: on),
// in this order: badNumber (relayId), badList (dohoList: refused by the parser or more bytes
// than the field holds), then the first of outputWithoutRelay (relayOutput), listWithoutId
// (relayId) and idWithoutList (dohoList).
RecordFaults checkRelayBroadcast(const QString& relayId, const QString& list, int relayOutput);
// The relay broadcast set into `rec`: boxSetAlready first when rec holds a box (boxGiven),
// then checkRelayBroadcast.
RecordFaults checkRelayEntry(const KojinRecord& rec, const QString& relayId, const QString& list,
                             int relayOutput);

// Whether a record holds a box (number or password) or a relay broadcast (station, list or
// the output on).
bool boxGiven(const KojinRecord& rec);
bool relayGiven(const KojinRecord& rec);

// The transmission fields of an individual as texts, with the option when it is given.
struct Transmission {
    QString boxNo;
    QString boxPass;
    QString relayId;
    QString dohoList;
    int relayOutput = 0;
    int sendOption = -1;   // -1: not given, it follows from the fields
    bool boxGiven() const { return !boxNo.isEmpty() || !boxPass.isEmpty(); }
    bool relayGiven() const { return !relayId.isEmpty() || !dohoList.isEmpty() || relayOutput != 0; }
};
// Every fault of both options: those of checkConfidentialBox and checkRelayBroadcast, then
// boxAndRelay (none) when both are given, or relayWithBoxOption / boxWithRelayOption
// (sendOption) when the given option names the other one's fields.
RecordFaults checkTransmission(const Transmission& t);
// The option that the fields make: 1 a box, 2 a relay broadcast, 0 neither.
uint8_t transmissionOption(const Transmission& t);
Transmission transmissionOf(const KojinRecord& rec);

// ---- Members ----------------------------------------------------------------------------

// tooManyMembers (members) for more than kMaxGroupMembers.
std::optional<RuleCode> checkMemberCount(int count);

// ---- Whole records ----------------------------------------------------------------------

// Every fault of an individual: its texts (required, control characters, a field without its
// terminating NUL counts as tooLong), the fax number's characters, the department's lines, the
// choice bytes (badChoice; favorites 0..5), and its transmission fields with its option.
RecordFaults checkKojin(const KojinRecord& rec);
// Every fault of a group: its name and reading, the favorites byte and the member count.
RecordFaults checkGroup(const GroupRecord& rec, int memberCount);
