#include "exchange/csvimport.h"

#include "app/globals.h"
#include "app/startup.h"
#include "app/textrules.h"
#include "entry/entrywindows.h"
#include "exchange/frmImportPreview.h"
#include "exchange/frmLogMg.h"
#include "exchange/frmMsg.h"
#include "store/vn_vcard.h"
#include "ui/desktop.h"
#include "ui/mainhost.h"

#include <QFileInfo>
#include <QWidget>

#include <algorithm>

namespace {

// A file the import reads record by record through the store: its kind, the read format (CSV
// files only) and its open dialog.
struct ImportSource {
    int16_t fileKind;
    int16_t selIndex;
    QString dialogTitle;
    QString dialogFilter;
};

QWidget* hostWidget()
{
    MainHost* host = mainHost();
    return host ? host->hostWindow() : nullptr;
}

void repaintMain()
{
    if (QWidget* w = hostWidget())
        w->repaint();
}

} // namespace

ImportCorrectionNote correctionNote(int winNo)
{
    ImportCorrectionNote note;
    CsvRecordFaults faults;
    if (VN_CSVRead_LastFaults(faults) != 0)
        return note;
    QStringList lines;
    lines << (faults.line > 0 ? QStringLiteral("%1行目のﾃﾞｰﾀは、このままでは登録できません。").arg(faults.line)
                              : QStringLiteral("このﾃﾞｰﾀは、このままでは登録できません。"))
                 + QStringLiteral("入力し直して「登録する」を押して下さい。");
    for (const CsvRecordFaults::Fault& f : faults.faults) {
        QString line = QStringLiteral("・");
        if (!f.columnName.isEmpty())
            line += QStringLiteral("[%1] ").arg(f.columnName);
        line += f.reason;
        if (!f.columnName.isEmpty())
            line += f.value.isEmpty() ? QStringLiteral("(ﾌｧｲﾙの値: 空)")
                                      : QStringLiteral("(ﾌｧｲﾙの値: 「%1」)").arg(f.value);
        lines << line;
    }
    note.text = lines.join(QLatin1Char('\n'));
    // The focus goes to the first field at fault.
    static const CsvCol kojinFields[] = {CsvCol::name,  CsvCol::yomi,  CsvCol::busho, CsvCol::faxNo,
                                         CsvCol::telNo, CsvCol::email, CsvCol::memo};
    static const CsvCol groupFields[] = {CsvCol::groupName, CsvCol::groupYomi};
    for (const CsvRecordFaults::Fault& f : faults.faults) {
        const CsvCol* begin = winNo == 4 ? std::begin(kojinFields) : std::begin(groupFields);
        const CsvCol* end = winNo == 4 ? std::end(kojinFields) : std::end(groupFields);
        if (const CsvCol* at = std::find(begin, end, f.column); at != end) {
            note.field = int(at - begin) + 1;
            break;
        }
    }
    return note;
}

int16_t showImportCorrection(int winNo, const ImportCorrectionNote& note)
{
    const bool wasHourglass = hourglassShown();
    setHourglass(false);
    const int16_t result = winNo == 4 ? execKojinForImport(hostWidget(), note) : execGroupForImport(hostWidget(), note);
    if (wasHourglass)
        setHourglass(true);
    return result;
}

namespace {

// The import's windows: the progress window with the bytes read, the entry windows for the
// correction of a record, the hourglass over the main window, and the list shown again at the
// end.
class WindowImportView : public ImportView {
public:
    explicit WindowImportView(int32_t fileSize)
        : fileSize(fileSize)
    {
    }

    void progress(int32_t readPos, bool last) override
    {
        shownPos = readPos;
        if (!last) {
            dispProgress(shownPos, fileSize);
            return;
        }
        int32_t total = readPos;
        dispProgress(shownPos, total);
    }

    Corrected correct(int winNo) override
    {
        showImportCorrection(winNo, correctionNote(winNo));
        if (taiwaResult == 1)
            return Corrected::registered;
        if (taiwaResult == 3)
            return Corrected::stopRun;
        return Corrected::leftOut;
    }

    void hourglass(bool on) override { setHourglass(on); }
    void repaintMain() override { ::repaintMain(); }

    void finished() override
    {
        unloadProgressWindow();
        if (MainHost* host = mainHost())
            host->dispTag(currentTagNo, 1);
    }

private:
    int32_t fileSize;
    int32_t shownPos = 0;
};

// The file chosen and confirmed, read with the import's windows, and the closing message: what
// the run registered, passed over and could not register, with the values it changed on the way
// in; a run stopped by the user says so.
void readDestinations(const ImportSource& source)
{
    FileDialogRequest request;
    request.title = source.dialogTitle;
    request.filter = source.dialogFilter;
    request.flags = fdFileMustExist | fdHideReadOnly;
    const QString path = desktop().openFileDialog(request);
    if (path.isEmpty())
        return;
    // What the file holds and what becomes of it, before anything is registered.
    ImportPreviewAnswer preview;
    if (!runImportPreview(source.fileKind == kVCardFile ? frmImportPreview::Kind::vcard : frmImportPreview::Kind::csv,
                          path, source.selIndex, preview))
        return;
    QString dir = path;
    QString name = path;
    (void)VN_GetFileName(path, dir, name);
    if (msgBox(QStringLiteral("データ読み込みを開始してもよろしいですか？"), vbExclamation + vbYesNo,
               QStringLiteral("ｶﾙﾐｵ - ") + bufferText(name))
        != vbYes)
        return;
    repaintMain();
    setHourglass(true);
    int32_t fileSize = int32_t(std::min<qint64>(QFileInfo(path).size(), INT32_MAX));
    int32_t shownPos = 0;
    showProgressWindow(hostWidget());
    dispProgress(shownPos, fileSize);

    WindowImportView view(fileSize);
    const ImportOutcome outcome = importDestinations(
        {path, source.fileKind, source.selIndex, preview.choice, preview.skipDuplicates}, view);

    // A table full before the run registered nothing: its message has closed the run.
    if (!outcome.opened || outcome.tableFull)
        return;
    CsvReadReport report;
    (void)VN_CSVRead_LastReport(report);
    ImportNotice notice;
    notice.failed = outcome.failed;
    notice.stopped = outcome.stopped;
    notice.counts = countsOfRun(report, outcome.kojinAdded, outcome.groupAdded);
    notice.logError = report.logError;
    showImportSummary(notice);
}

} // namespace

void readDATA_csv(int16_t selINDEX)
{
    readDestinations({kCsvDestinationFile, selINDEX, QStringLiteral("既存CSVﾌｧｸｽ宛先表ﾌｧｲﾙを開く"),
                      QStringLiteral("CSVﾌｧｸｽ宛先表ﾌｧｲﾙ(*.csv)|*.csv|すべてのﾌｧｲﾙ(*.*)|*.*")});
}

void readDATA_vcf()
{
    readDestinations({kVCardFile, 0, QStringLiteral("既存vCardﾌｧｲﾙを開く"),
                      QStringLiteral("vCardﾌｧｲﾙ(*.vcf)|*.vcf|すべてのﾌｧｲﾙ(*.*)|*.*")});
}
