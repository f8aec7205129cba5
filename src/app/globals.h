// Shared state of the program: the globals that the windows read and write, the code tables
// filled once at start-up, and the edit bookkeeping shared by the main, group and search
// windows. Everything here lives on the one user-interface thread.
#pragma once

#include "store/records.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

// ---- Start-up ------------------------------------------------------------------------------

extern int16_t batchMode;          // 0 interactive; 1 or 2 during a batch conversion
extern int16_t normalEntry;        // 1 normally; 0 while an interactive import runs
extern int16_t todayYear;          // registration date of new entries, taken at start-up
extern int16_t todayMonthDay;      // month * 256 + day
extern QStringList cmdArgs;        // (0) program path without extension, (1..n) parameters
extern char okonomiBuffer[80];     // five 16-byte favorites names, Shift-JIS
extern QString okonomiNames[5];    // the favorites names as text
extern QString batchInFile;        // input and output paths of a batch conversion
extern QString batchOutFile;

// Window numbers index openWindowFlags: 2 search, 3 group, 4 individual, 5 favorites,
// 6 confidential box dialog, 7 relay broadcast dialog. Element 0 is unused.
extern int16_t openWindowFlags[11];

// ---- Code tables (filled once by Main) -----------------------------------------------------

extern int16_t tagCodes[16];       // tag code of each index tab
extern QString msgTable[14];
extern QString comModeNames[3];
extern int16_t grpTextLimits[3];   // byte limits of the group window's name (1) and reading (2)

// Fills the code tables in the order grpTextLimits, tagCodes, msgTable, comModeNames.
void fillCodeTables();

// ---- Table files ---------------------------------------------------------------------------

extern int16_t fileState;          // 0 no table, 1 new table (temporary file), 2 opened file
extern int16_t fileModified;       // 1 when the open table has unsaved changes
extern QString workFileName;       // the file the store has open
extern int16_t currentTagNo;       // the index tab shown, 0..15
extern int16_t kojinCount;
extern int16_t groupCount;

// ---- Working records -----------------------------------------------------------------------

extern KojinRecord kojinRec;
extern KojinRecord kojinRecSaved;
extern GroupRecord groupRec;
extern GroupRecord groupRecSaved;
extern IndexList listBuffer;

// ---- States of the main window -------------------------------------------------------------

extern int16_t mainState;          // state code of the last edit command; 9 after load
extern int16_t prevMainState;      // the code mainState had before its last change
extern int16_t editCommand;        // the edit command being carried out or last given

// ---- Edit bookkeeping ----------------------------------------------------------------------

struct ClipInfo {
    int16_t clipMode = 0;          // 0 nothing, 1 cut, 3 paste/member addition, 7 deletion
    int16_t clipSource = 0;        // 1 destination list, 3 group window's member list
    int16_t clipTagNo = 0;
    int16_t clipDelCount = 0;
    int16_t clipCount = 0;
    int16_t clipGrpIdx = 0;
    QVector<int16_t> clipIdxList;
    QVector<int16_t> clipIdxCopy;
};
extern ClipInfo clipInfo;

// One mark per possible destination: individual i at i - 1, group g at 1024 + (g - 16385).
extern uint8_t markList[2048];
extern int16_t markKind;           // 0 individuals, 1 groups: the half the last edit wrote

// kind 0 clears the individuals' marks, 1 the groups', any other value all of them.
void clearMarks(int kind);
// The index number of the n-th marked entry (n from 1); 1025 (kind 0) or 17409 (kinds 1, 2)
// when fewer are marked.
int16_t getMarkedIdx(int kind, int n);
// The element of markList that belongs to an index number.
int markIndexOf(int16_t idx);

extern QVector<int16_t> selIdxList;    // index numbers of the selected rows (+ one spare)
extern int16_t editTagNo;
extern int16_t editSelCount;
extern int16_t grpFromSel;
extern QVector<int16_t> addMemList;
extern int16_t kjnLoadMode;
extern int16_t kjnIdxNo;
extern int16_t grpLoadMode;
extern int16_t grpIdxNo;
extern int16_t grpMemberCount;
extern int16_t grpMembersChanged;
extern int16_t lastEntrySaved;         // -1 after OK of an entry window, 0 after Cancel

// ---- Import hand-over ----------------------------------------------------------------------

extern int16_t taiwaResult;            // 1 register, 2 do not register, 3 stop reading
extern QVector<int16_t> taiwaMembers;  // member numbers of an imported group

// ---- Layout shared between the main window's parts -----------------------------------------

extern int16_t resizePending;
extern int gridRowHeight;              // twips
extern QVector<int> colChars;          // bytes per grid column
extern QVector<int> colCharsFirst;
extern QVector<int> colWidthBase;      // twips
extern int grpColBytes[4];
extern int srchColBytes[5];

// Puts every global back to its value at start-up (used by Main and by tests).
void resetGlobals();
