/*
 * Measures, cuts and formats text under code page 932 limits, and looks up the captions that title
 * message boxes. The measuring functions step through a text with charAt and weigh each code
 * either in bytes (byteCount) or in columns (fullWidthCode); the two differ for single-byte codes
 * such as 0x80. The keystroke rules count bytes, while getFitLength, which trimToWidth cuts with,
 * counts columns and takes its soft wrap from getWrapPos. The state kept between calls is the
 * table of registered windows, so registerWindow must run before getWindowTitle or showErrMsg can
 * find a caption.
 */
#include "app/textrules.h"

#include "app/messages.h"

#include <QPointer>
#include <QVariant>

#include <cstring>

namespace {

// One character of a text: where it starts, how many UTF-16 units it takes (a surrogate pair
// is one character, which code page 932 cannot hold) and its code.
struct Char {
    qsizetype pos;
    int units;
    int16_t code;
};

Char charAt(const QString& text, qsizetype pos)
{
    const char16_t u = text.at(pos).unicode();
    // The bound check keeps a high surrogate that ends the text from reading past it; such a lone
    // unit goes to sjisCode by itself.
    if (QChar::isHighSurrogate(u) && pos + 1 < text.size() && text.at(pos + 1).isLowSurrogate())
        return {pos, 2, int16_t('?')};
    return {pos, 1, sjisCode(u)};
}

bool fullWidthCode(int16_t c)
{
    // Double-byte codes arrive negative because their lead byte sets the sign bit: 0x82A0 is read
    // as -32096.
    return (c < 0xA1 || c > 0xDF) && (c < 0 || c >= 128);
}

int byteCount(int16_t c)
{
    return (c >= 0 && c <= 255) ? 1 : 2;
}

// Indexed directly by window number. A QPointer turns null when its window is destroyed, so a late
// message gets an empty title instead of reading a dead object.
QPointer<QObject> registeredWindows[5];

QString signedNumber(int n)
{
    return n >= 0 ? QStringLiteral(" %1").arg(n) : QString::number(n);
}

} // namespace

int32_t getByteLen(const QString& text)
{
    int32_t n = 0;
    for (qsizetype i = 0; i < text.size();) {
        const Char c = charAt(text, i);
        n += byteCount(c.code);
        i += c.units;
    }
    return n;
}

int16_t getCharCode(const QString& text)
{
    if (text.isEmpty())
        return 0;
    return charAt(text, 0).code;
}

int16_t isFullWidth(const QString& text)
{
    if (text.isEmpty())
        return 0;
    return fullWidthCode(getCharCode(text)) ? 1 : 0;
}

int16_t getTextWidth(const QString& text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size();) {
        const Char c = charAt(text, i);
        n += fullWidthCode(c.code) ? 2 : 1;
        i += c.units;
    }
    return int16_t(n);
}

int16_t getWrapPos(const QString& text, int lineBytes)
{
    if (getTextWidth(text) <= lineBytes)
        return 0;
    // Positions are 1-based character positions in UTF-16 units.
    qsizetype start = 1;
    int width = 0;
    bool prevFull = false;
    for (qsizetype i = 0; i < text.size();) {
        const Char c = charAt(text, i);
        const bool full = fullWidthCode(c.code);
        // A full-width character clears the candidate and the first half-width one after it sets a
        // new one. With lineBytes 40, 19 full-width characters and then "ABCD" set start to 20;
        // "C" brings the width to 41 and ends the loop, giving 20.
        if (i > 0) {
            if (full)
                start = 0;
            else if (prevFull)
                start = i + 1;
        }
        width += full ? 2 : 1;
        prevFull = full;
        i += c.units;
        if (i > 1 && width > lineBytes)
            break;
    }
    if (start == 0 || start == 1)
        return 0;
    // start counts from 1, hence the - 1. When the run begins with a line break, the position
    // moves past CR LF or the single LF.
    const QChar at = text.at(start - 1);
    if (at == QLatin1Char('\r'))
        return int16_t(start + 2);
    if (at == QLatin1Char('\n'))
        return int16_t(start + 1);
    return int16_t(start);
}

int16_t getFitLength(const QString& text, int maxBytes)
{
    // A one-line text within the width fits whole; the list cuts thousands of cells this way.
    if (maxBytes < 80) {
        int width = 0;
        bool plain = true;
        for (QChar ch : text) {
            const char16_t u = ch.unicode();
            // Surrogates leave the short cut because a pair counts as one character, which only
            // charAt recognises.
            if (u == '\r' || u == '\n' || QChar::isSurrogate(u)) {
                plain = false;
                break;
            }
            width += fullWidthCode(sjisCode(u)) ? 2 : 1;
        }
        if (plain && width <= maxBytes)
            return int16_t(text.size());
    }
    // The soft wrap of a 40-byte line counts only for widths of 80 and more.
    int wrap = 0;
    if (maxBytes >= 80 && !text.contains(QLatin1Char('\r')))
        wrap = getWrapPos(text, 40);
    int total = 0;
    int line2 = -1;
    const double half = maxBytes / 2.0;
    for (qsizetype i = 0; i < text.size();) {
        const Char c = charAt(text, i);
        const qsizetype j = i + 1;   // 1-based position of this character
        if (fullWidthCode(c.code)) {
            // A full-width character needs two free columns: with maxBytes 5, three of them stop
            // at total 4 and give 2. After a break it must also end within half of maxBytes.
            if (total + 1 >= maxBytes || half <= line2 + 1)
                return int16_t(i);
            total += 2;
            if (line2 != -1)
                line2 += 2;
        } else {
            // Tested before the line break check, so a break met once total has reached maxBytes
            // is cut off too.
            if (total >= maxBytes || line2 > half)
                return int16_t(i);
            const QChar ch = text.at(i);
            if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
                line2 = 0;
            } else {
                // A wrap of 0 never matches, since j starts at 1.
                if (maxBytes >= 80 && j == wrap)
                    line2 = 1;
                total += 1;
                if (line2 != -1)
                    line2 += 1;
            }
        }
        i += c.units;
    }
    return int16_t(text.size());
}

int getFieldLen(const char* field, std::size_t width)
{
    const void* nul = std::memchr(field, 0, width);
    // The search stays within width; -1 tells a field without a NUL from an empty one, which gives
    // 0.
    return nul ? int(static_cast<const char*>(nul) - field) : -1;
}

QString fieldToStr(const char* field, std::size_t width)
{
    return fieldText(field, width);
}

void strToField(const QString& text, char* field, int maxBytes)
{
    // A negative limit becomes 0, as the conversion to size_t would make it huge.
    setFieldText(text, field, std::size_t(maxBytes < 0 ? 0 : maxBytes));
}

QString getTodayCaption()
{
    return getTodayCaption(QDate::currentDate());
}

QString getTodayCaption(const QDate& date)
{
    return QStringLiteral("登録日 %1 年 %2 月 %3 日")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString getRegDateCaption(int16_t year, int16_t monthDay)
{
    // monthDay packs month * 256 + day: 3103 gives 12 and 31.
    return QStringLiteral("登録日") + signedNumber(year) + QStringLiteral(" 年 ")
        + signedNumber(monthDay / 256) + QStringLiteral(" 月 ") + signedNumber(monthDay % 256)
        + QStringLiteral(" 日");
}

QString appCaption()
{
    return QStringLiteral("ｶﾙﾐｵ ");
}

QString tableCaption(bool isNew, const QString& path, bool readOnly)
{
    // For a new table both path and readOnly are ignored.
    if (isNew)
        return appCaption() + QStringLiteral("- 新規ファイル");
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return appCaption() + QStringLiteral(" - ") + (slash < 0 ? path : path.mid(slash + 1))
        + (readOnly ? QStringLiteral(" (読み取り専用)") : QString());
}

void registerWindow(int winNo, QObject* window)
{
    if (winNo >= 1 && winNo <= 4)
        registeredWindows[winNo] = window;
}

QString getWindowTitle(int winNo)
{
    if (winNo < 1 || winNo > 4 || !registeredWindows[winNo])
        return {};
    return registeredWindows[winNo]->property("windowTitle").toString();
}

void showErrMsg(int winNo, const QString& msg)
{
    msgBox(msg, vbCritical, getWindowTitle(winNo));
}

bool refusedByWidthAfter(const QString& current, const QString& typed, int width)
{
    // current counts in full, so a selection that the typing would replace still counts unless the
    // caller leaves it out.
    return getByteLen(current) + getByteLen(typed) > width;
}

bool refusedByWidthBefore(const QString& current, int width)
{
    // The typed character's own size is not considered: at 9 of 10 bytes a full-width character is
    // accepted and makes 11.
    return getByteLen(current) >= width;
}

bool trimToWidth(QString& text, int width)
{
    if (getByteLen(text) <= width)
        return false;
    text.truncate(getFitLength(text, width));
    return true;
}
