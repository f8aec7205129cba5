// Text rules shared by every window: all limits are byte limits in Shift-JIS (code page 932),
// a full-width character taking two bytes, an ASCII or half-width katakana character one.
#pragma once

#include "store/cp932.h"
#include "store/recordrules.h"   // chkNumber, chkFixedDigits

#include <QDate>
#include <QString>
#include <cstddef>
#include <cstdint>

class QObject;

// Bytes of the text in Shift-JIS.
int32_t getByteLen(const QString& text);
// The code page 932 code of the first character read as a signed 16-bit number: 0..255 for a
// single byte, lead * 256 + trail (negative) for a double-byte character, "?" (63) for a
// character that the code page cannot hold, 0 for an empty text.
int16_t getCharCode(const QString& text);
// 1 when the first character counts as full-width: double-byte characters and the single
// bytes 0x80, 0xA0 and 0xE0..0xFF; 0 for ASCII and half-width katakana.
int16_t isFullWidth(const QString& text);
// 2 per full-width character, 1 per other character (CR and LF count 1 each).
int16_t getTextWidth(const QString& text);
// How many leading characters (UTF-16 units, a surrogate pair never split) fit maxBytes, with
// line breaks not counted and the rules for a following line of a two-line field.
int16_t getFitLength(const QString& text, int maxBytes);
// Character position (from 1) where a lineBytes wide box soft-wraps a text without a line
// break at the start of a half-width run that crosses the boundary; 0 when there is none.
int16_t getWrapPos(const QString& text, int lineBytes);
// Fixed byte fields: at most width - 1 bytes of text followed by a NUL.
int getFieldLen(const char* field, std::size_t width);
QString fieldToStr(const char* field, std::size_t width);
void strToField(const QString& text, char* field, int maxBytes);

template <std::size_t N> int getFieldLen(const char (&field)[N]) { return getFieldLen(field, N); }
template <std::size_t N> QString fieldToStr(const char (&field)[N]) { return fieldToStr(field, N); }
// Stores at most N - 1 bytes, the field's limit.
template <std::size_t N> void strToField(const QString& text, char (&field)[N]) { strToField(text, field, int(N - 1)); }

// "登録日 yyyy 年 mm 月 dd 日" for today (or for the given date).
QString getTodayCaption();
QString getTodayCaption(const QDate& date);
// "登録日 1999 年  12 月  31 日": each number with one leading blank for its sign.
QString getRegDateCaption(int16_t year, int16_t monthDay);

// Window numbers: 1 main, 2 search, 3 group entry, 4 individual entry window.
// A window registers itself so that its caption (its windowTitle property) titles the messages
// about it.
void registerWindow(int winNo, QObject* window);
QString getWindowTitle(int winNo);
// The program's name as captions begin with it ("ｶﾙﾐｵ ").
QString appCaption();
// The main window's caption for the open table: "ｶﾙﾐｵ - 新規ファイル" for a new table, else the
// program's name and the name of the table's file, with " (読み取り専用)" when it is open
// read-only.
QString tableCaption(bool isNew, const QString& path, bool readOnly);
// A message box with the stop icon and OK, titled with the caption of window winNo.
void showErrMsg(int winNo, const QString& msg);

// Keystroke and change rules of the entry and settings windows. They take the typed text, not
// a key code, so that an input method committing several characters obeys the same limits.
//
// By the width after typing: refused when the text with the typed characters added would
// exceed width bytes.
bool refusedByWidthAfter(const QString& current, const QString& typed, int width);
// By the width before typing: refused when the text already holds width bytes or more.
bool refusedByWidthBefore(const QString& current, int width);
// Trimming on change: when the text exceeds width bytes, cuts it to the characters that fit
// (getFitLength) and returns true (the caller beeps).
bool trimToWidth(QString& text, int width);
