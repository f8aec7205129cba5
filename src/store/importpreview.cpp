/*
 * Shows what an import would do with each record, without writing to a table. For a vCard file,
 * each card is split into entries, each entry is built into a record as an import row would be,
 * and the faults or an equal registered entry decide its verdict. Every row passes through the
 * tally, which counts it and keeps the first ones for display. A card that is faulty or gives no
 * entries still makes one refused row, so it is not lost from the counts.
 */
#include "importpreview.h"

#include "duplicates.h"
#include "opentable.h"
#include "vcard.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <memory>
#include <optional>

QString previewFaultText(const std::vector<CsvFault>& faults)
{
    QStringList parts;
    for (const CsvFault& f : faults) {
        const QString column = csvColumnName(f.column);
        // A fault whose column has no name shows its reason alone.
        parts << (column.isEmpty() ? QString() : column + QStringLiteral(": ")) + f.reason;
    }
    return parts.join(QLatin1Char(' '));
}

void PreviewTally::add(PreviewRow row, int shown)
{
    switch (row.verdict) {
    case PreviewVerdict::registered:
        ++result.counts.registered;
        break;
    case PreviewVerdict::duplicate:
        ++result.counts.duplicates;
        break;
    case PreviewVerdict::toCorrect:
        ++result.counts.toCorrect;
        break;
    case PreviewVerdict::refused:
        ++result.counts.refused;
        break;
    }
    // Counting comes first, so the counts cover the whole file while the rows stop at the limit:
    // 500 rows with a limit of 100 keep 100 and count 500. The column count follows the widest row
    // kept, since refused cards have a single field.
    if (int(result.rows.size()) < shown) {
        result.columnCount = std::max<int>(result.columnCount, int(row.fields.size()));
        result.rows.push_back(std::move(row));
    }
}

std::vector<CsvEncoding> previewEncodings()
{
    return {CsvEncoding::cp932, CsvEncoding::utf8, CsvEncoding::utf16le, CsvEncoding::utf16be};
}

const std::vector<CsvCol>& vcardPreviewColumns()
{
    static const std::vector<CsvCol> columns = {CsvCol::name,  CsvCol::yomi,  CsvCol::busho, CsvCol::faxNo,
                                                CsvCol::telNo, CsvCol::email, CsvCol::memo};
    return columns;
}

PreviewResult previewVCardFile(const QString& path, int shown, bool skipDuplicates, int16_t readMode)
{
    PreviewTally tally;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        tally.result.failure = QStringLiteral("ﾌｧｲﾙを開けません。");
        return std::move(tally.result);
    }
    std::optional<DuplicateFinder> finder;
    // With no table open there is no finder, and no row is marked as a duplicate. The finder knows
    // the table's entries alone, so two equal cards within the file are not held against each
    // other.
    if (skipDuplicates && openDestTable())
        finder.emplace(*openDestTable());
    CsvLayout layout;
    layout.columns = vcardPreviewColumns();
    const QDate today = QDate::currentDate();

    VCardReader reader(&file);
    VCard card;
    while (reader.next(card)) {
        if (!card.faults.isEmpty()) {
            PreviewRow row;
            row.line = card.line;
            row.fields << card.fn;
            row.verdict = PreviewVerdict::refused;
            row.reason = card.faults.join(QLatin1Char(' '));
            tally.add(std::move(row), shown);
            continue;
        }
        const std::vector<VCardEntry> entries = vcardEntries(card);
        if (entries.empty()) {
            PreviewRow row;
            row.line = card.line;
            // A card without a formatted name is shown by the first two parts of its structured
            // name; value() gives an empty string for a part that is absent.
            row.fields << (card.fn.isEmpty() ? card.n.value(0) + card.n.value(1) : card.fn);
            row.verdict = PreviewVerdict::refused;
            row.reason = QStringLiteral("ﾌｧｸｽ番号がありません。");
            tally.add(std::move(row), shown);
            continue;
        }
        for (const VCardEntry& e : entries) {
            PreviewRow row;
            row.line = card.line;
            // The order must match vcardPreviewColumns(), because the layout tells buildKojin
            // which column each field is.
            row.fields = {e.name, e.yomi, e.busho, e.faxNo, e.telNo, e.email, e.memo};
            KojinRow built = buildKojin(row.fields, layout, today);
            // Must run before the fault texts are joined below, so that a missing reading is
            // explained in terms of the card.
            for (CsvFault& f : built.faults)
                if (f.column == CsvCol::yomi && e.yomiMissing)
                    f.reason = QStringLiteral("ｶｰﾄﾞにふりがながありません。");
            if (!built.faults.empty()) {
                // A row can be put up for correction only in read mode 0 and when all its faults
                // allow it; otherwise it is refused. Faults are judged before duplicates, so a
                // faulty row is not looked up in the table.
                row.verdict = built.correctableOnly() && readMode == 0 ? PreviewVerdict::toCorrect
                                                                       : PreviewVerdict::refused;
                row.reason = previewFaultText(built.faults);
            } else if (finder && finder->findKojin(built.rec) != 0) {
                row.verdict = PreviewVerdict::duplicate;
                row.reason = QStringLiteral("表に同じ宛先があります。");
            }
            tally.add(std::move(row), shown);
        }
    }
    // The reader's own failure goes first, as a file that could not be read may also have shown no
    // card. Rows tallied before the failure stay in the result.
    if (!reader.failure().isEmpty())
        tally.result.failure = reader.failure();
    else if (reader.cardsSeen() == 0)
        tally.result.failure = QStringLiteral("vCardﾌｧｲﾙではありません(BEGIN:VCARD がありません)。");
    return std::move(tally.result);
}
