#include "convert/batch.h"

#include "app/globals.h"
#include "app/mainhost.h"
#include "app/messages.h"
#include "app/startup.h"
#include "convert/batchtable.h"
#include "convert/importrun.h"
#include "convert/tableexport.h"
#include "store/tablelock.h"
#include "store/vn.h"
#include "store/vn_vcard.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

const QString kTitle = QStringLiteral("ｶﾙﾐｵ");

std::function<void()>& batchWindow()
{
    static std::function<void()> repaint;
    return repaint;
}

// A file of millions of rows would otherwise spend its time painting.
void repaintBatchWindow()
{
    static QElapsedTimer since;
    if (!batchWindow() || (since.isValid() && since.elapsed() < 100))
        return;
    since.start();
    batchWindow()();
}

// A batch run shows no window of its own but the "変換中..." window: the store hands it no
// record to correct, and the main window it would draw again is not there.
class BatchImportView : public ImportView {
public:
    void progress(int32_t, bool) override { repaintBatchWindow(); }
    Corrected correct(int) override { return Corrected::leftOut; }
    void hourglass(bool) override {}
    void repaintMain() override {}
    void finished() override {}
};

// Reads batchInFile (a CSV file, kind 1, or a vCard file, 3) into the batch's table; a run in
// which some record was not registered says so in its own box.
void importBatchInput(int16_t kind)
{
    BatchImportView view;
    ImportRequest request;
    request.path = batchInFile;
    request.fileKind = kind == 3 ? kVCardFile : kCsvDestinationFile;
    if (importDestinations(request, view).failed)
        msgBox(QStringLiteral("読み込みに失敗したﾃﾞｰﾀがあります。"), vbOKOnly, kTitle);
}

// Writes the batch's table as batchOutFile: a CSV file (kind 2) or a vCard file (4).
bool exportBatchOutput(MainHost& host, int16_t kind)
{
    repaintBatchWindow();
    if (batchOutFile.isEmpty())
        return false;
    const QString path = batchOutputPath(kind);
    host.updateEditFile(1);
    return (kind == 4 ? VN_VCardWrite(path) : writeTableAsCsv(path)) == 0;
}

void showBatchError()
{
    msgBox(QStringLiteral("ﾊﾞｯﾁ変換中にｴﾗｰが発生しました。\r\n処理を中断します。"), vbCritical, QString());
}

// The conversion stops with its reason, then the batch error.
int refuse(const QString& reason)
{
    msgBox(reason, vbCritical, kTitle);
    showBatchError();
    return kBatchFailed;
}

// True when both paths name one file that exists: the same path after links are followed, or
// another name of the same file (a hard link).
bool sameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (ca.isEmpty() || cb.isEmpty())
        return false;
    if (ca == cb)
        return true;
    struct stat sa {};
    struct stat sb {};
    return ::stat(QFile::encodeName(ca).constData(), &sa) == 0 && ::stat(QFile::encodeName(cb).constData(), &sb) == 0
        && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// What whoever reads the messages of a batch run needs after a CSV read: where its log is (or
// why it could not be written), how many values were changed on the way in, and then also what
// was registered and what was not. Always on standard error, also when the boxes are shown; a
// run with nothing to report says nothing.
void tellReadReport(const CsvReadReport& report)
{
    QStringList lines;
    if (report.warnings > 0)
        lines << QStringLiteral("警告: 値を変えて登録した項目が%1件あります。").arg(report.warnings);
    if (!report.logPath.isEmpty())
        lines << QStringLiteral("ﾛｸﾞ: ") + report.logPath;
    else if (!report.logError.isEmpty())
        lines << QStringLiteral("ﾛｸﾞを書き込めませんでした: ") + report.logError;
    if (lines.isEmpty())
        return;
    // A batch run passes no duplicate over: those are not counted.
    const QStringList counts = importCountLines(countsOfRun(report, csvKojinAdded, csvGroupAdded));
    lines.prepend(counts.at(2));
    lines.prepend(counts.at(0));
    writeToStderr(lines.join(QLatin1Char('\n')));
}

// CSV file (kind 1) or vCard file (3) → table file. Nothing is saved unless the file was read
// to its end and something of it was registered: an empty file, one without records or one
// whose records were all refused would otherwise replace the output with an empty table.
int convertFileToTable(MainHost& host, int16_t kind)
{
    // A table that an editor has open is not written: the editor's next save would replace it,
    // or the conversion would replace what the editor saves.
    const QString table = batchOutputPath(1);
    // The message says that the run stops; no second box follows it.
    if (const std::optional<LockOwner> holder = tableHolder(table)) {
        msgBox(QStringLiteral("宛先表は他のﾕｰｻﾞｰが使用中のため、書き込めません。\r\n") + table + QStringLiteral("\r\n")
                   + describeLockOwner(*holder) + QStringLiteral("\r\n処理を中断します。"),
               vbCritical, kTitle);
        return kBatchFailed;
    }
    batchMode = 1;
    importBatchInput(kind);
    CsvReadReport report;
    const bool read = VN_CSVRead_LastReport(report) == kVnOk;
    if (read)
        tellReadReport(report);
    if (csvImportCouldNotRead() || !read) {
        if (!report.stopReason.isEmpty())
            msgBox(report.stopReason, vbCritical, kTitle);
        showBatchError();
        return kBatchFailed;
    }
    if (report.records == 0)
        return refuse(QStringLiteral("ﾌｧｲﾙに宛先のﾃﾞｰﾀがありません。"));
    if (csvKojinAdded + csvGroupAdded == 0)
        return refuse(QStringLiteral("登録できた宛先がありません。ﾛｸﾞを参照してください。"));

    host.saveFILEbyNAME();
    // The save has told the user when it failed, and the table then stays unsaved.
    if (fileState == 2 && fileModified == 0 && workFileName == batchOutputPath(1))
        return csvImportHadFailures() ? kBatchPartly : kBatchOk;
    showBatchError();
    return kBatchFailed;
}

// Table file → CSV file (kind 2) or vCard file (4).
int convertTableToFile(MainHost& host, int16_t kind)
{
    batchMode = 2;
    host.openFILE();
    // A table that could not be opened has been reported; writing the empty table that takes
    // its place would pass for a conversion.
    const bool written = fileState == 2 && workFileName == batchInFile
        && exportBatchOutput(host, kind);
    if (written)
        return kBatchOk;
    showBatchError();
    return kBatchFailed;
}

} // namespace

QString batchOutputPath(int16_t kind)
{
    if (batchOutFile.contains(QLatin1Char('.')))
        return batchOutFile;
    if (kind == 1 || kind == 3)
        return batchOutFile + QStringLiteral(".mrv");
    return batchOutFile + (kind == 4 ? QStringLiteral(".vcf") : QStringLiteral(".csv"));
}

int batchConvert(int16_t kind)
{
    batchInFile = bufferText(cmdArgs.value(1));
    batchOutFile = bufferText(cmdArgs.value(2));
    MainHost* host = mainHost();
    const QString output = batchOutputPath(kind);
    if (isReadOnlyFile(output) || !host) {
        showBatchError();
        return kBatchFailed;
    }
    // Before anything is written: converting a file onto itself would destroy it.
    if (sameFile(batchInFile, output))
        return refuse(batchInFile + QStringLiteral("\r\n\r\n入力ﾌｧｲﾙと出力ﾌｧｲﾙが同じﾌｧｲﾙです。"));
    // Kinds 1 and 3 read a CSV or vCard file into a new table; 2 and 4 write a table as one.
    return kind == 1 || kind == 3 ? convertFileToTable(*host, kind) : convertTableToFile(*host, kind);
}

int runBatchConversion(int16_t kind)
{
    batchMode = 1;
    BatchTable table;
    setMainHost(&table);
    table.newTable();
    const int exitCode = batchConvert(kind);
    setMainHost(nullptr);
    return exitCode;
}

void setBatchWindow(std::function<void()> repaint)
{
    batchWindow() = std::move(repaint);
}
