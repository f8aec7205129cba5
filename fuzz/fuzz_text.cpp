// The text rules on any text (taken as UTF-16, so that lone surrogates come too) and the code
// page 932 conversion on any bytes: byte counts agree with the encoding, cuts never split a
// character, and conversion is stable after one round.
#include "app/textrules.h"
#include "store/cp932.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>
#include <cstring>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool splitsPair(const QString& text, qsizetype at)
{
    return at > 0 && at < text.size() && text.at(at - 1).isHighSurrogate() && text.at(at).isLowSurrogate();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // Two bytes of parameters, then the text.
    const int width = data[0];
    const int digits = data[1] % 12;
    data += 2;
    size -= 2;
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(data), qsizetype(size / 2));
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));

    const QByteArray sjis = toSjis(text);
    require(getByteLen(text) == sjis.size());
    require(toSjis(fromSjis(sjis)) == sjis);
    const QString decoded = fromSjis(raw);
    require(toSjis(fromSjis(toSjis(decoded))) == toSjis(decoded));

    (void)getCharCode(text);
    (void)isFullWidth(text);
    (void)getTextWidth(text);
    const int wrap = getWrapPos(text, width);
    require(wrap >= 0 && wrap <= text.size() + 2);

    const int fit = getFitLength(text, width);
    require(fit >= 0 && fit <= text.size());
    require(!splitsPair(text, fit));

    QString trimmed = text;
    if (trimToWidth(trimmed, width))
        require(text.startsWith(trimmed));   // line breaks count no bytes here, so it may stay whole
    else
        require(trimmed == text && getByteLen(text) <= width);
    (void)refusedByWidthAfter(text, text.left(2), width);
    (void)refusedByWidthBefore(text, width);

    const int32_t number = chkNumber(text, digits, 1, 99999);
    require(number == -1 || number == -2 || number == -3 || (number >= 0 && number <= 99999));
    if (number > 0)
        require(text.toInt() == number);
    const int16_t fixed = chkFixedDigits(text, digits);
    require(fixed == 0 || fixed == -1 || fixed == -2);

    // A fixed field always ends inside its width and reads back as a prefix of the text's
    // encoding.
    char field[24];
    std::memset(field, 'x', sizeof field);
    const std::size_t maxBytes = std::size_t(width) % sizeof field;
    setFieldText(text, field, maxBytes);
    require(getFieldLen(field, sizeof field) >= 0 && std::size_t(getFieldLen(field, sizeof field)) <= maxBytes);
    require(sjis.startsWith(QByteArray(field, getFieldLen(field, sizeof field))));
    (void)fieldText(field, sizeof field);
    return 0;
}
