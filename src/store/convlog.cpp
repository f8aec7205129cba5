/*
 * Builds the text log of a conversion run. start or carryOn only prepares the header lines and the
 * target; the first entry opens the file through writeLines, so a run without entries creates
 * none. addRecord and addWarnings share one limit of kLogBlocks blocks and past it only count.
 * Once failed_ is set, entries are still counted but no longer written, and finish returns false.
 * The run must end with finish, because the destructor cancels a file that is still held.
 */
#include "convlog.h"

#include "atomicwrite.h"
#include "cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString lineLabel(int line)
{
    return line > 0 ? QStringLiteral("%1行目").arg(line) : QString();
}

// "<line>行目 <part>: ", or "<part>: " for a record without a line.
QString recordHead(int line, const QString& part)
{
    return (line > 0 ? lineLabel(line) + QLatin1Char(' ') : QString()) + part + QStringLiteral(": ");
}

// The record as it stands in the file, each of its lines after a tab.
QStringList recordLines(const QString& raw)
{
    // A null text gives no lines, while an empty but non-null one still gives a single line
    // holding just the tab.
    if (raw.isNull())
        return {};
    QString text = raw;
    // CR LF has to be replaced before the lone CR: the other way round, "a\r\nb" would give three
    // lines with an empty one in the middle.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines;
    for (const QString& l : text.split(QLatin1Char('\n')))
        lines << QLatin1Char('\t') + l;
    return lines;
}

QString faultLine(const QString& head, const CsvFault& f, const QString& kind)
{
    const QString column = csvColumnName(f.column);
    return head + (column.isEmpty() ? QString() : column + QStringLiteral(": ")) + kind + f.reason;
}

} // namespace

QString conversionLogFolder()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/karumio/log");
    QDir().mkpath(dir);
    return dir;
}

QString& lastConversionLog()
{
    static QString path;
    return path;
}

ConversionLog::ConversionLog() = default;

ConversionLog::~ConversionLog()
{
    if (file_)
        file_->cancel();
}

void ConversionLog::start(const QString& inputPath, const QString& formatName,
                          const QString& encoding, const QString& separator, const QDateTime& when,
                          const QString& title)
{
    // The counters and failed_ are not reset here, so an earlier writeNothing stays in force.
    when_ = when;
    pending_ = QStringList{
        title.isEmpty() ? QStringLiteral("ｶﾙﾐｵ CSVﾌｧｲﾙ変換ﾛｸﾞ") : title,
        QStringLiteral("入力ﾌｧｲﾙ: ") + inputPath,
        QStringLiteral("日時: ") + when.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")),
        QStringLiteral("読み込み形式: ") + formatName,
    };
    if (!encoding.isEmpty())
        pending_ << QStringLiteral("文字ｺｰﾄﾞ: ") + encoding;
    if (!separator.isEmpty())
        pending_ << QStringLiteral("区切り文字: ") + separator;
}

void ConversionLog::carryOn(const QString& path, const QString& heading)
{
    when_ = QDateTime::currentDateTime();
    carried_ = path;
    // The empty first string becomes a blank line between the entries carried over and the
    // heading.
    pending_ = QStringList{QString(), heading};
}

bool ConversionLog::open()
{
    // The file is opened once; after a failure each later call returns false without another try.
    if (file_ || failed_)
        return !failed_;
    const auto fail = [this](const QString& why) {
        failed_ = true;
        error_ = why;
        if (file_)
            file_->cancel();
        return false;
    };
    if (carried_.isEmpty()) {
        const QString stem = conversionLogFolder() + QStringLiteral("/csv_")
            + when_.toString(QStringLiteral("yyyyMMdd_HHmmss"));
        path_ = stem + QStringLiteral(".log");
        // A name already taken gets a number from 2 upwards: csv_<time>.log, then
        // csv_<time>_2.log, csv_<time>_3.log.
        for (int n = 2; QFileInfo::exists(path_); ++n)
            path_ = stem + QStringLiteral("_%1.log").arg(n);
    } else {
        path_ = carried_;
    }
    // The records quoted may hold box passwords: only the owner may read the log.
    file_ = std::make_unique<AtomicFile>(path_, FileAccess::ownerOnly);
    if (!file_->open())
        return fail(file_->errorString());
    if (!carried_.isEmpty()) {
        // The entries of the read before come first, copied piece by piece.
        QFile before(carried_);
        if (!before.open(QIODevice::ReadOnly))
            return fail(before.errorString());
        QByteArray piece;
        while (!(piece = before.read(64 * 1024)).isEmpty()) {
            if (file_->device()->write(piece) != piece.size())
                return fail(file_->device()->errorString());
        }
    }
    return true;
}

void ConversionLog::writeLines(const QStringList& lines)
{
    if (!open())
        return;
    QByteArray out;
    // Clearing the header lines after use puts them ahead of the first entry only.
    if (!pending_.isEmpty()) {
        for (const QString& l : std::as_const(pending_))
            out += toSjis(l) + "\r\n";
        pending_.clear();
    }
    out += "\r\n";
    for (const QString& l : lines)
        out += toSjis(l) + "\r\n";
    // A short write also counts as a failure and gives up the whole log, not just this entry.
    if (file_->device()->write(out) != out.size()) {
        failed_ = true;
        error_ = file_->device()->errorString();
        file_->cancel();
    }
}

void ConversionLog::addRecord(int line, const QString& part, const std::vector<CsvFault>& faults,
                              const QStringList& notes, const QString& raw)
{
    // Counted before the limit is checked: with 1003 failed records and no warnings, 1000 blocks
    // are written, leftRecords_ is 3 and count() gives 1003.
    ++failures_;
    if (blocks_ >= kLogBlocks) {
        ++leftRecords_;
        return;
    }
    ++blocks_;
    const QString head = recordHead(line, part);
    QStringList lines;
    for (const CsvFault& f : faults)
        lines << faultLine(head, f, QString());
    for (const QString& n : notes)
        lines << head + n;
    writeLines(lines + recordLines(raw));
}

void ConversionLog::addWarnings(int line, const QString& part, const std::vector<CsvFault>& warnings,
                                const QString& raw)
{
    if (warnings.empty())
        return;
    // Warnings count singly but share a block: a record with three adds 3 here and 1 to blocks_.
    warnings_ += int(warnings.size());
    if (blocks_ >= kLogBlocks) {
        leftWarnings_ += int(warnings.size());
        return;
    }
    ++blocks_;
    const QString head = recordHead(line, part);
    QStringList lines;
    for (const CsvFault& f : warnings)
        lines << faultLine(head, f, QStringLiteral("警告: "));
    writeLines(lines + recordLines(raw));
}

void ConversionLog::addNote(int line, const QString& text)
{
    // A note takes no block, so it is written even when the limit is reached.
    ++failures_;
    writeLines({line > 0 ? lineLabel(line) + QStringLiteral(": ") + text : text});
}

bool ConversionLog::finish(QString& path, QString& error)
{
    path.clear();
    error.clear();
    // This must come before the commit; writeLines itself does not check the limit, so the closing
    // line still gets through.
    if (leftRecords_ > 0 || leftWarnings_ > 0)
        writeLines({QStringLiteral("ﾛｸﾞに書くのは最初の%1件までです。ほかに登録しなかったﾃﾞｰﾀが%2件、警告が%3件あります。")
                        .arg(kLogBlocks)
                        .arg(leftRecords_)
                        .arg(leftWarnings_)});
    if (!file_ && !failed_)
        return true;
    if (!failed_ && file_->commit() != CommitResult::ok) {
        failed_ = true;
        error_ = file_->errorString();
    }
    // Released on success and failure alike, which leaves the destructor nothing to cancel.
    file_.reset();
    if (failed_) {
        error = error_;
        return false;
    }
    path = path_;
    return true;
}
