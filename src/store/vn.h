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

// Results. Callers test for 0; the other values tell what went wrong. Every function is
// [[nodiscard]]: a caller that does not examine a result says so with (void) at the call.
constexpr int16_t kVnOk = 0;
constexpr int16_t kVnNoTable = 1;        // no table is open
constexpr int16_t kVnNotFound = 2;       // no such entry, or a number outside its range
constexpr int16_t kVnBadArgument = 3;
constexpr int16_t kVnWriteFailed = 4;    // a file could not be written; the old one is whole
constexpr int16_t kVnFull = 5;           // 1024 individuals (or groups) are registered
constexpr int16_t kVnNoMoreData = 6;     // cursor not open, or read past its end
constexpr int16_t kVnCannotUndo = 7;     // nothing deleted under that number, or it is taken
constexpr int16_t kVnCannotRead = 10;    // table file missing or unreadable
constexpr int16_t kVnNotATable = 11;     // another kind of file
constexpr int16_t kVnNewerVersion = 12;  // a table file of a later format version
constexpr int16_t kVnDamaged = 13;       // checksum, length or value that cannot be right
constexpr int16_t kVnTruncated = 14;     // the file ends early
constexpr int16_t kVnChangedOnDisk = 15; // the table's file is no longer the version opened or last saved

// ---- Table files ----------------------------------------------------------------------------

// Creates a new empty table (favorites names "お好み１" … "お好み５"), writes it to the file
// `path` (the temporary working file) at once and opens it. A table still open is dropped
// first, without saving.
[[nodiscard]] int16_t VN_createDataBase(const QString& path);
// Opens the table file `path`. Non-zero (10..14) when it is missing, damaged, of another
// format or of a newer version. A table still open is dropped first, without saving.
[[nodiscard]] int16_t VN_openDataBase(const QString& path);
// Closes the open table: mode 0 writes the table with every change to its own file, mode 1
// drops the changes. Without an open table it does nothing and returns 0. When the write of
// mode 0 fails, the result is kVnWriteFailed, the file keeps its previous contents and the
// table stays open. When the file is no longer the version the table was opened from or last
// saved as (someone else saved it meanwhile), nothing is written, the result is
// kVnChangedOnDisk and the table stays open.
[[nodiscard]] int16_t VN_closeDataBase(int16_t mode);
// Writes the open table with all its changes to `path` and closes it; the table's own file is
// not touched (when `path` is that file, it is written as by VN_closeDataBase(0), with the
// same check of its version). With `keepWork` 0 the working file of a new table is removed as well; with 1 it
// is left alone (the file of an opened table is never removed). When the write fails, the
// result is kVnWriteFailed, `path` keeps its previous contents and the table stays open.
[[nodiscard]] int16_t VN_closeAndFileName(const QString& path, int16_t keepWork);
// Removes the temporary working file of the last new table.
[[nodiscard]] int16_t VN_deleteDBFileName();
// Fills `path` with the path of a fresh temporary table file (in the system's temp folder).
// The file is created empty so that no other program takes the name.
[[nodiscard]] int16_t VN_getTempPathAndName(QString& path);
// Removes the file `path` when it exists.
[[nodiscard]] int16_t VN_deleteTempFile(const QString& path);

// changed := 1 when the open table's file on disk is no longer the version it was opened from
// or last saved as (someone else saved it); a file that is gone counts as unchanged.
[[nodiscard]] int16_t VN_diskChanged(int16_t& changed);
// The version now on disk becomes the one the table came from: the next save replaces it
// (after the other version was merged, or when the user chose to overwrite it).
[[nodiscard]] int16_t VN_takeDiskVersion();
// The version the open table came from, as one line of text for VN_openCopy.
[[nodiscard]] int16_t VN_diskVersion(QString& stamp);
// Makes `stamp` (from VN_diskVersion) the version the table came from again.
[[nodiscard]] int16_t VN_setDiskVersion(const QString& stamp);
// Writes the open table with all its changes to `path` (atomically); the table stays open
// and unchanged, its own file is not touched.
[[nodiscard]] int16_t VN_writeCopy(const QString& path);
// Opens the table of the file `copyPath` (written by VN_writeCopy) as the table of `ownPath`,
// whose file is not read: with `isNew` 0 as the table opened from that file in the version
// `stamp` (VN_diskVersion), so that a save checks it as usual; with 1 as a new table whose
// working file `ownPath` is made anew. The changes of the copy count as not saved.
[[nodiscard]] int16_t VN_openCopy(const QString& copyPath, const QString& ownPath, int16_t isNew,
                                  const QString& stamp);

// ---- Entries -------------------------------------------------------------------------------

[[nodiscard]] int16_t VN_readDataCount(int16_t& kojinCount, int16_t& groupCount);
[[nodiscard]] int16_t VN_readKojin(KojinRecord& rec, int16_t idx);
// idx 0 adds a new individual; an existing idx is overwritten; a free idx is used for the new
// entry. `requested` is the registration number an import asks for (-1: none, as every
// rewrite passes): a new entry of idx 0 takes it when it is a free number, else the lowest
// free number, and the number used is remembered for VN_readGroupMemberOnTaiwa. Returns
// kVnFull (5) when the table already holds 1024 individuals; nothing is changed then.
[[nodiscard]] int16_t VN_writeKojin(KojinRecord& rec, int16_t idx, int16_t requested);
// Deletes an individual; it also leaves every group it was a member of.
[[nodiscard]] int16_t VN_delKojin(int16_t idx);
// Brings back the individual of the last VN_delKojin(idx) under the same number, with its
// favorites number and its places in the groups that still exist. kVnCannotUndo when nothing
// was deleted under idx or the number has been taken by a new entry since.
[[nodiscard]] int16_t VN_undoKojin(int16_t idx);
// Writes a group with its members (an array of `count` index numbers, individuals or groups;
// numbers that name no registered entry are left out, and the stored member count is the
// number kept). idx 0 adds a new group (the lowest free number), a free group number is used,
// an existing one overwritten. Any number of members up to 2048 is accepted. kVnFull when
// 1024 groups are registered.
[[nodiscard]] int16_t VN_writeGroup(GroupRecord& rec, int16_t idx, int16_t count, const int16_t* members);
// Deletes a group; it also leaves every group it was a member of.
[[nodiscard]] int16_t VN_delGroupData(int16_t idx);
// Brings back the group of the last VN_delGroupData(idx) with its favorites number, its
// members that are still registered and its own memberships.
[[nodiscard]] int16_t VN_undoGroupData(int16_t idx);
// Starts a new mapping of imported IDs to the index numbers assigned from now on (the
// `requested` numbers of VN_writeKojin). Opening or creating a table starts one as well. The
// CSV reader resolves the members of an imported group through it.
[[nodiscard]] int16_t VN_initKojinFlag();
// Fills `entry` with a member of an imported group as the import hands it over: `number` is
// the index number in the open table that the import's member buffer holds.
[[nodiscard]] int16_t VN_readGroupMemberOnTaiwa(IndexList& entry, int16_t number);

// ---- Taking an import back ----------------------------------------------------------------

// A count that grows with every change of the open table: each entry written, deleted or
// brought back, each favorites name written, a copy put back. Equal counts mean no change
// in between.
[[nodiscard]] int16_t VN_tableChangeCount(quint64& count);
// Keeps a copy of the open table as it is now (entries, members, favorites names, what the
// deletions need for their undo, and which entries earlier imports made of their IDs and
// speed-dial numbers), in place of a copy kept before. The copy goes when the table closes.
[[nodiscard]] int16_t VN_keepTableCopy();
// Puts the copy back as the open table and lets it go; open cursors are closed. kVnCannotUndo
// when no copy is kept.
[[nodiscard]] int16_t VN_restoreTableCopy();
// Lets the copy go.
int16_t VN_dropTableCopy();
// True while a copy of the open table is kept.
bool VN_hasTableCopy();

// ---- Cursors -------------------------------------------------------------------------------

// Cursors list the entries as they were when the cursor was opened; an entry deleted since is
// read as kVnNotFound and the next read goes on. Reading past the end, or without an open
// cursor, gives kVnNoMoreData. The three cursors are independent of each other.
// A list entry of a group holds its name and reading only; its other texts are empty.

// Tag cursor: tag codes 1..11 are the index tabs あ..わ and A-Z／数字; 16, 32, 48, 64, 80 the
// favorites tabs 1..5. An entry is filed under one index tab by the first character of its
// reading: hiragana, katakana and half-width katakana alike, small kana with their row, voiced
// and semi-voiced kana with their plain row (ヴ under あ), ゐ ゑ を ん under わ; anything else
// (Latin, digits, symbols, kanji, "ー", an empty reading) under A-Z／数字. With favorites number
// n it is also filed under tag 16 × n.
[[nodiscard]] int16_t VN_openTag(int16_t tag);
[[nodiscard]] int16_t VN_readTagWeightCount(int16_t tag, int16_t& count);
[[nodiscard]] int16_t VN_readTagData(IndexList& entry, int16_t tag);
[[nodiscard]] int16_t VN_closeTag();

// Group cursor: open, read the record, then read the members one by one, close.
[[nodiscard]] int16_t VN_openGroup(int16_t idx);
[[nodiscard]] int16_t VN_readGroupData(GroupRecord& rec);
[[nodiscard]] int16_t VN_readGroupMember(IndexList& entry);
[[nodiscard]] int16_t VN_closeGroup();

// All entries in registration order (ascending index number, individuals before groups).
[[nodiscard]] int16_t VN_beginSRCH(int16_t& count);
[[nodiscard]] int16_t VN_readSrchData(IndexList& entry);
[[nodiscard]] int16_t VN_endSRCH();

// ---- Favorites names -----------------------------------------------------------------------

// `buffer` is 80 bytes: five slots of 16 bytes, Shift-JIS, zero-padded; a name of 16 bytes
// has no terminator. n = 0 reads or writes all five, n = 1..5 only slot n (bytes 16(n-1) to
// 16n-1 of the buffer). The names belong to the table and are saved with it.
[[nodiscard]] int16_t VN_readOkonomi(int16_t n, char* buffer);
[[nodiscard]] int16_t VN_writeOkonomi(int16_t n, const char* buffer);

// ---- Settings ------------------------------------------------------------------------------

// The settings live in $XDG_CONFIG_HOME/karumio/karumio.ini, one readable key per field.
// VN_ReadFaxFileInfo loads them (a Get before it loads them too); every Set stores its block
// and writes the file atomically; VN_WriteFaxFileInfo writes the file. Before anything is
// stored, and for a value the windows could not use, the Gets give the defaults: DispInfo
// count 4 with codes 2, 5, 4, 6; WinInfo -1, -1, 0, 0, 0; TovraInfo 1; everything else 0 or
// empty. A damaged file gives defaults.
[[nodiscard]] int16_t VN_ReadFaxFileInfo();
[[nodiscard]] int16_t VN_WriteFaxFileInfo();
// Why the last write of the settings file failed: its path and the system's reason; empty
// when the last write succeeded.
QString settingsWriteError();

[[nodiscard]] int16_t VN_IniInfoGetWinInfo(WinInfo& info);
[[nodiscard]] int16_t VN_IniInfoSetWinInfo(const WinInfo& info);
[[nodiscard]] int16_t VN_IniInfoGetTovraInfo(TovraInfo& info);
[[nodiscard]] int16_t VN_IniInfoSetTovraInfo(const TovraInfo& info);
[[nodiscard]] int16_t VN_IniInfoGetDispInfo(DispInfo& info);
[[nodiscard]] int16_t VN_IniInfoSetDispInfo(const DispInfo& info);
[[nodiscard]] int16_t VN_IniInfoGetDefaultInfo(DefaultInfo& info);
[[nodiscard]] int16_t VN_IniInfoSetDefaultInfo(const DefaultInfo& info);
[[nodiscard]] int16_t VN_IniInfoGetKeyWordInfo(KeyWordInfo& info);
[[nodiscard]] int16_t VN_IniInfoSetKeyWordInfo(const KeyWordInfo& info);
[[nodiscard]] int16_t VN_IniInfoGetCSVWriteKind(int16_t& kind);
[[nodiscard]] int16_t VN_IniInfoSetCSVWriteKind(int16_t kind);
[[nodiscard]] int16_t VN_IniInfoGetPrintInfo(int16_t& order);
[[nodiscard]] int16_t VN_IniInfoSetPrintInfo(int16_t order);
[[nodiscard]] int16_t VN_IniInfoGetReadInfo(int16_t slot, ReadInfo& info);
[[nodiscard]] int16_t VN_IniInfoSetReadInfo(int16_t slot, const ReadInfo& info);
[[nodiscard]] int16_t VN_IniInfoGetReadInfoNum(int16_t& count);
[[nodiscard]] int16_t VN_IniInfoSetReadInfoNum(int16_t count);
// Fills `buffer` (at least 42 bytes) with the slot's name, NUL-terminated.
[[nodiscard]] int16_t VN_IniInfoGetReadInfoName(int16_t slot, char* buffer);
[[nodiscard]] int16_t VN_IniInfoGetReadMode(int16_t& mode);
[[nodiscard]] int16_t VN_IniInfoSetReadMode(int16_t mode);

// ---- Command line, paths, window -----------------------------------------------------------

// Interprets a batch parameter, e.g. "/c=1 /i=in.csv /o=out.mrv /w=0". On success (0)
// `inPath` and `outPath` hold the absolute paths followed by a NUL character, `kind` the
// conversion kind (1 CSV to table, 2 table to CSV) and `showMsg` 1 when the "変換中..."
// window is shown. A text that is a file path rather than a batch parameter (it does not begin
// with "/", or has a second "/" before its first "=") gives 1 with the text copied to `inPath`.
// A bad parameter gives -1, one lacking a required switch -3; the outputs are then untouched.
// `quiet` (when given) receives 1 for "/q=1": no window at all, every message on standard
// error only; else 0. docs/batch.md describes the syntax.
[[nodiscard]] int16_t VN_batchMain(const QString& param, QString& inPath, QString& outPath, int16_t& kind,
                     int16_t& showMsg, int16_t* quiet = nullptr);
// Splits `path` (the text before its first NUL) into its directory (up to and including the
// last "/"; empty when there is none) and its file name; each output is the text followed by a
// NUL character.
[[nodiscard]] int16_t VN_GetFileName(const QString& path, QString& dir, QString& name);
// 0 when the drive (the root "/") of the directory `dir` exists; a relative directory is taken
// from the current directory. Non-zero for an empty text.
[[nodiscard]] int16_t VN_checkDriveName(const QString& dir);
// 0 refuses a resize of the window with this handle for now; the window retries later.
// Every window that exists (a non-zero handle) may be resized: 1.
[[nodiscard]] int16_t VN_ResizeCheck(quintptr windowHandle);
// mode 0: 1 when the department (Shift-JIS, NUL-terminated, lines joined by CR LF) has more
// than two lines or a line wider than 40 bytes, else 0. Other modes: -1.
[[nodiscard]] int16_t VN_checkComField(const char* text, int16_t mode);

// CSV destination files and the conversion log.
#include "vn_csv.h"
// Check and repair of table files.
#include "vn_repair.h"
// The sequential reader of another table file.
#include "vn_seq.h"
// Stamps of list rows.
#include "vn_listing.h"
