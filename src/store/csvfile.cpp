#include "csvfile.h"

#include "cp932.h"

#include <QStringDecoder>

#include <csv.h>

#include <algorithm>

namespace {

struct Collector {
    QList<QByteArray> fields;
    bool rowEnded = false;
};

void onField(void* data, std::size_t len, void* ctx)
{
    auto* c = static_cast<Collector*>(ctx);
    c->fields.append(QByteArray(static_cast<const char*>(data), qsizetype(len)));
}

void onRow(int, void* ctx)
{
    static_cast<Collector*>(ctx)->rowEnded = true;
}

// Blanks around fields are data: a name may end in a blank on purpose.
int neverSpace(unsigned char) { return 0; }

bool isBreak(char c) { return c == '\r' || c == '\n'; }

bool isBlankRow(const QList<QByteArray>& fields)
{
    return std::all_of(fields.begin(), fields.end(), [](const QByteArray& f) {
        return std::all_of(f.begin(), f.end(), [](char c) { return c == ' ' || c == '\t'; });
    });
}

} // namespace

bool isValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

CsvDocument CsvDocument::parse(const QByteArray& bytes)
{
    CsvDocument doc;
    doc.bytes_ = bytes;
    doc.hasNul_ = bytes.contains('\0');

    qsizetype start = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        doc.encoding_ = CsvEncoding::utf8;
        start = 3;
    } else {
        const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
        doc.encoding_ = !ascii && isValidUtf8(bytes) ? CsvEncoding::utf8 : CsvEncoding::cp932;
    }

    csv_parser parser;
    if (csv_init(&parser, 0) != 0)
        return doc;
    csv_set_space_func(&parser, neverSpace);

    Collector c;
    int line = 1;              // line number at offset `counted`
    qsizetype counted = start;
    qsizetype rowFrom = start; // where the row being read may begin (after the last row's end)
    auto finishRow = [&](qsizetype end) {
        qsizetype begin = rowFrom;
        while (begin < end && isBreak(bytes[begin]))
            ++begin;
        for (; counted < begin; ++counted) {
            const char ch = bytes[counted];
            if (ch == '\r' || (ch == '\n' && (counted == 0 || bytes[counted - 1] != '\r')))
                ++line;
        }
        if (!isBlankRow(c.fields))
            doc.rows_.push_back(CsvRow{c.fields, line, begin, end});
        c.fields.clear();
        c.rowEnded = false;
        rowFrom = end;
    };

    // Rows can only end at a line break, so the bytes are handed over up to each break and the
    // row's end is known exactly.
    const char* data = bytes.constData();
    qsizetype pos = start;
    const qsizetype size = bytes.size();
    while (pos < size) {
        qsizetype next = pos;
        while (next < size && !isBreak(data[next]))
            ++next;
        if (next < size)
            ++next;   // include the break
        csv_parse(&parser, data + pos, std::size_t(next - pos), onField, onRow, &c);
        pos = next;
        if (c.rowEnded) {
            // A CR LF pair ends the row at the CR; its LF belongs to the same line end.
            qsizetype end = pos;
            if (end < size && data[end - 1] == '\r' && data[end] == '\n') {
                csv_parse(&parser, data + end, 1, onField, onRow, &c);
                ++end;
                pos = end;
            }
            finishRow(end);
        }
    }
    csv_fini(&parser, onField, onRow, &c);
    if (c.rowEnded || !c.fields.isEmpty())
        finishRow(size);
    csv_free(&parser);
    return doc;
}

QString CsvDocument::text(const QByteArray& field) const
{
    if (encoding_ == CsvEncoding::utf8)
        return QString::fromUtf8(field);
    return fromSjis(field);
}

QStringList CsvDocument::texts(const CsvRow& row) const
{
    QStringList out;
    out.reserve(row.fields.size());
    for (const QByteArray& f : row.fields)
        out.append(text(f));
    return out;
}

QString CsvDocument::rawText(const CsvRow& row) const
{
    qint64 end = row.end;
    while (end > row.begin && isBreak(bytes_[end - 1]))
        --end;
    return text(bytes_.mid(row.begin, end - row.begin));
}
