#include "convlog.h"

#include "atomicwrite.h"
#include "cp932.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString lineLabel(int line)
{
    return line > 0 ? QStringLiteral("%1行目").arg(line) : QString();
}

} // namespace

QString conversionLogFolder()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/karumio/log");
    QDir().mkpath(dir);
    return dir;
}

void ConversionLog::start(const QString& inputPath, const QString& formatName,
                          const QString& encoding, const QDateTime& when, const QString& title)
{
    when_ = when;
    entries_.clear();
    header_ = QStringList{
        title.isEmpty() ? QStringLiteral("ｶﾙﾐｵ CSVﾌｧｲﾙ変換ﾛｸﾞ") : title,
        QStringLiteral("入力ﾌｧｲﾙ: ") + inputPath,
        QStringLiteral("日時: ") + when.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")),
        QStringLiteral("読み込み形式: ") + formatName,
        QStringLiteral("文字ｺｰﾄﾞ: ") + encoding,
    };
}

void ConversionLog::addRecord(int line, const QString& part, const std::vector<CsvFault>& faults,
                              const QStringList& notes, const QString& raw)
{
    const QString head = lineLabel(line) + QLatin1Char(' ') + part + QStringLiteral(": ");
    QStringList lines;
    for (const CsvFault& f : faults) {
        const QString column = csvColumnName(f.column);
        lines << head + (column.isEmpty() ? QString() : column + QStringLiteral(": ")) + f.reason;
    }
    for (const QString& n : notes)
        lines << head + n;
    QString text = raw;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& l : text.split(QLatin1Char('\n')))
        lines << QLatin1Char('\t') + l;
    entries_.push_back(lines);
}

void ConversionLog::addNote(int line, const QString& text)
{
    entries_.push_back({line > 0 ? lineLabel(line) + QStringLiteral(": ") + text : text});
}

QByteArray ConversionLog::bytes() const
{
    QStringList lines = header_;
    for (const QStringList& e : entries_) {
        lines << QString();
        lines << e;
    }
    QByteArray out;
    for (const QString& l : lines) {
        out += toSjis(l);
        out += "\r\n";
    }
    return out;
}

bool ConversionLog::write(QString& path) const
{
    if (entries_.empty())
        return true;
    const QString dir = conversionLogFolder();
    const QString stem = dir + QStringLiteral("/csv_") + when_.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    path = stem + QStringLiteral(".log");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("_%1.log").arg(n);
    // The records quoted may hold box passwords: only the owner may read the log.
    return writeFileAtomically(path, bytes(), FileAccess::ownerOnly);
}
