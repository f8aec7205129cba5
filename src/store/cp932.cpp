#include "cp932.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/ucnv_cb.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Every character that code page 932 cannot hold becomes "?". ICU's own substitute callback
// silently drops default-ignorable characters instead, which would make text vanish.
void substituteQuestionMark(const void*, UConverterFromUnicodeArgs* args, const UChar*, int32_t,
                            UChar32, UConverterCallbackReason reason, UErrorCode* err)
{
    if (reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL || reason == UCNV_IRREGULAR) {
        *err = U_ZERO_ERROR;
        ucnv_cbFromUWriteBytes(args, "?", 1, 0, err);
    }
}

// ICU's table for this code page carries the PC convention of rotating three control codes
// (U+001A <-> 7F, U+001C <-> 1A, U+007F <-> 1C). Code page 932 maps them to themselves; none of
// these bytes can be part of a double-byte character, so they are put right after conversion.
char fixControlByte(char b)
{
    switch (b) {
    case 0x7F: return 0x1A;
    case 0x1A: return 0x1C;
    case 0x1C: return 0x7F;
    default: return b;
    }
}

char16_t fixControlChar(char16_t u)
{
    switch (u) {
    case 0x001A: return 0x007F;
    case 0x001C: return 0x001A;
    case 0x007F: return 0x001C;
    default: return u;
    }
}

// One converter per thread, opened on first use: opening is far slower than converting.
UConverter* converter()
{
    thread_local ConverterPtr conv = [] {
        UErrorCode status = U_ZERO_ERROR;
        ConverterPtr c(ucnv_open("windows-31j", &status));
        if (U_FAILURE(status) || !c)
            throw std::runtime_error("ICU converter windows-31j is not available");
        status = U_ZERO_ERROR;
        ucnv_setSubstChars(c.get(), "?", 1, &status);
        status = U_ZERO_ERROR;
        ucnv_setFromUCallBack(c.get(), substituteQuestionMark, nullptr, nullptr, nullptr, &status);
        return c;
    }();
    return conv.get();
}

} // namespace

QByteArray toSjis(const QString& text)
{
    if (text.isEmpty())
        return {};
    UConverter* conv = converter();
    ucnv_resetFromUnicode(conv);
    QByteArray out;
    out.resize(text.size() * 2 + 8);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(conv, out.data(), int32_t(out.size()),
                                      reinterpret_cast<const UChar*>(text.utf16()),
                                      int32_t(text.size()), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return QByteArray(int(text.size()), '?');
    out.resize(n);
    for (char& b : out)
        b = fixControlByte(b);
    return out;
}

QString fromSjis(const char* bytes, std::size_t length)
{
    if (length == 0)
        return {};
    UConverter* conv = converter();
    ucnv_resetToUnicode(conv);
    QString out;
    out.resize(qsizetype(length) + 8);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(conv, reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                                    bytes, int32_t(length), &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return {};
    out.resize(n);
    for (QChar& c : out)
        c = QChar(fixControlChar(c.unicode()));
    return out;
}

QString fieldText(const char* field, std::size_t width)
{
    const void* nul = std::memchr(field, 0, width);
    if (!nul)
        return {};
    return fromSjis(field, std::size_t(static_cast<const char*>(nul) - field));
}

void setFieldText(const QString& text, char* field, std::size_t maxBytes)
{
    const QByteArray bytes = toSjis(text);
    const std::size_t n = std::min<std::size_t>(std::size_t(bytes.size()), maxBytes);
    std::memcpy(field, bytes.constData(), n);
    field[n] = '\0';
}
