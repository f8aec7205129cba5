// The destination store: the VN_ functions through which the windows keep destination tables,
// favorites names, settings and the batch parameter. Every function returns a 16-bit code,
// 0 for success. Texts inside records are Shift-JIS bytes; file paths are passed as Unicode
// text because file names on this platform are not limited to Shift-JIS.
//
// One table is open at a time. It lives in memory while open; its file changes only through
// VN_closeDataBase(0) and VN_closeAndFileName, always atomically.
#pragma once

#include "records.h"

#include <QString>
#include <cstdint>

// ---- Table files ----------------------------------------------------------------------------

// Creates a new empty table in the file `path` (the temporary working file) and opens it.
int16_t VN_createDataBase(const QString& path);
// Opens the table file `path`. Non-zero when it is missing, damaged or of another format.
int16_t VN_openDataBase(const QString& path);
// Closes the open table: mode 0 writes every change to the table's own file, mode 1 drops
// the changes. Without an open table it does nothing and returns 0.
int16_t VN_closeDataBase(int16_t mode);
// Writes the open table with all its changes to `path` and closes it. With `keepWork` 0 the
// working file (the temporary file of a new table) is removed as well; with 1 it is left alone.
int16_t VN_closeAndFileName(const QString& path, int16_t keepWork);
// Removes the temporary working file of the last new table.
int16_t VN_deleteDBFileName();
// Fills `path` with the path of a fresh temporary table file (in the system's temp folder).
int16_t VN_getTempPathAndName(QString& path);
// Removes the file `path` when it exists.
int16_t VN_deleteTempFile(const QString& path);

// ---- Entries -------------------------------------------------------------------------------

int16_t VN_readDataCount(int16_t& kojinCount, int16_t& groupCount);
int16_t VN_readKojin(KojinRecord& rec, int16_t idx);
// idx 0 adds a new individual (the lowest free number); an existing idx is overwritten; a free
// idx is used for the new entry. Returns 5 when the table already holds 1024 individuals.
// `flag` is passed as -1 by every caller.
int16_t VN_writeKojin(KojinRecord& rec, int16_t idx, int16_t flag);
// Deletes an individual; it also leaves every group it was a member of.
int16_t VN_delKojin(int16_t idx);
// Brings back the individual of the last VN_delKojin(idx) with its memberships.
int16_t VN_undoKojin(int16_t idx);
// Writes a group with its members (an array of `count` index numbers). idx 0 adds a new group.
int16_t VN_writeGroup(GroupRecord& rec, int16_t idx, int16_t count, const int16_t* members);
int16_t VN_delGroupData(int16_t idx);
int16_t VN_undoGroupData(int16_t idx);
// Starts a new mapping of imported IDs to the index numbers assigned from now on.
int16_t VN_initKojinFlag();
// Fills `entry` with the member that an imported group names by `number`.
int16_t VN_readGroupMemberOnTaiwa(IndexList& entry, int16_t number);

// ---- Cursors -------------------------------------------------------------------------------

// Tag cursor: tag codes 1..11 are the index tabs あ..わ and A-Z／数字; 16, 32, 48, 64, 80 the
// favorites tabs 1..5.
int16_t VN_openTag(int16_t tag);
int16_t VN_readTagWeightCount(int16_t tag, int16_t& count);
int16_t VN_readTagData(IndexList& entry, int16_t tag);
int16_t VN_closeTag();

// Group cursor: open, read the record, then read the members one by one, close.
int16_t VN_openGroup(int16_t idx);
int16_t VN_readGroupData(GroupRecord& rec);
int16_t VN_readGroupMember(IndexList& entry);
int16_t VN_closeGroup();

// All entries in registration order (ascending index number, individuals before groups).
int16_t VN_beginSRCH(int16_t& count);
int16_t VN_readSrchData(IndexList& entry);
int16_t VN_endSRCH();

// ---- Favorites names -----------------------------------------------------------------------

// `buffer` is 80 bytes: five slots of 16 bytes, Shift-JIS, zero-padded. n = 0 reads or writes
// all five.
int16_t VN_readOkonomi(int16_t n, char* buffer);
int16_t VN_writeOkonomi(int16_t n, const char* buffer);

// ---- Settings ------------------------------------------------------------------------------

int16_t VN_ReadFaxFileInfo();
int16_t VN_WriteFaxFileInfo();

int16_t VN_IniInfoGetWinInfo(WinInfo& info);
int16_t VN_IniInfoSetWinInfo(const WinInfo& info);
int16_t VN_IniInfoGetTovraInfo(TovraInfo& info);
int16_t VN_IniInfoSetTovraInfo(const TovraInfo& info);
int16_t VN_IniInfoGetDispInfo(DispInfo& info);
int16_t VN_IniInfoSetDispInfo(const DispInfo& info);
int16_t VN_IniInfoGetDefaultInfo(DefaultInfo& info);
int16_t VN_IniInfoSetDefaultInfo(const DefaultInfo& info);
int16_t VN_IniInfoGetKeyWordInfo(KeyWordInfo& info);
int16_t VN_IniInfoSetKeyWordInfo(const KeyWordInfo& info);
int16_t VN_IniInfoGetCSVWriteKind(int16_t& kind);
int16_t VN_IniInfoSetCSVWriteKind(int16_t kind);
int16_t VN_IniInfoGetPrintInfo(int16_t& order);
int16_t VN_IniInfoSetPrintInfo(int16_t order);
int16_t VN_IniInfoGetReadInfo(int16_t slot, ReadInfo& info);
int16_t VN_IniInfoSetReadInfo(int16_t slot, const ReadInfo& info);
int16_t VN_IniInfoGetReadInfoNum(int16_t& count);
int16_t VN_IniInfoSetReadInfoNum(int16_t count);
// Fills `buffer` (at least 42 bytes) with the slot's name, NUL-terminated.
int16_t VN_IniInfoGetReadInfoName(int16_t slot, char* buffer);
int16_t VN_IniInfoGetReadMode(int16_t& mode);
int16_t VN_IniInfoSetReadMode(int16_t mode);

// ---- Command line, paths, window -----------------------------------------------------------

// Interprets a batch parameter. On success `inPath` and `outPath` hold the paths followed by a
// NUL character, `kind` the conversion kind (1 CSV to table, 2 table to CSV) and `showMsg`
// 1 when the progress window is shown. A text that is a file path rather than a switch gives a
// positive result. docs/batch.md describes the syntax.
int16_t VN_batchMain(const QString& param, QString& inPath, QString& outPath, int16_t& kind,
                     int16_t& showMsg);
// Splits `path` into its directory (ending with "/") and its file name; each output is the text
// followed by a NUL character.
int16_t VN_GetFileName(const QString& path, QString& dir, QString& name);
// 0 when the drive (the root "/") of the absolute directory `dir` exists.
int16_t VN_checkDriveName(const QString& dir);
// 0 refuses a resize of the window with this handle for now; the window retries later.
int16_t VN_ResizeCheck(quintptr windowHandle);
// mode 0: 1 when the department has more than two lines or a line wider than 40 bytes.
int16_t VN_checkComField(const char* text, int16_t mode);
