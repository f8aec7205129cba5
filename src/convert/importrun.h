// Reading a file of destinations (a CSV destination file, a vCard file) into the open table,
// record by record through the store, with the table's maxima: the run that the menu's import
// and the batch conversion share. What the run shows of itself (its progress, the correction of
// a record, the hourglass) belongs to its view: the windows' import gives a view with windows,
// a batch run one without. Qt Core only.
#pragma once

#include "store/importpreview.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <optional>

struct CsvReadReport;

// Index numbers registered when the run started (individuals, groups), filled from element 0;
// emptied when the run ends.
extern QVector<int16_t> existKojinIdx;
extern QVector<int16_t> existGroupIdx;
// Individuals and groups registered by the current (or last) run.
extern int16_t csvKojinAdded;
extern int16_t csvGroupAdded;

// Fills existKojinIdx (when `kojin`) and existGroupIdx (when `groups`) with the index numbers
// registered now, from element 0, after VN_readDataCount has set kojinCount and groupCount;
// the arrays left out hold a single 0. `kojinFill` and `groupFill` receive how many were put in.
void listRegisteredEntries(bool kojin, bool groups, int16_t& kojinFill, int16_t& groupFill);

// A message that stops an import or a part of it, titled as the table's messages are.
void stopMessage(const QString& text);
// The message that an import stops reading individuals (or, with `groups`, groups) because the
// table holds as many as it can: already before the import (`before`), or now that it filled it.
void tellTableFull(bool groups, bool before);

// What an import came to.
struct ImportCounts {
    int kojin = 0;           // individuals registered
    int groups = 0;          // groups registered
    int duplicates = 0;      // records passed over as equal to an entry of the table
    int refused = 0;         // records that could not be registered
    int warnings = 0;        // warning lines of the log: values changed on the way in
};

// The lines of the counts: registered, duplicates, refused, values changed.
QStringList importCountLines(const ImportCounts& counts);
// The same joined by CR LF.
QString importCountsText(const ImportCounts& counts);
// What a read through the store came to, from its report and the entries it registered: every
// record handed out or passed over that is neither registered nor a duplicate counts as refused.
ImportCounts countsOfRun(const CsvReadReport& report, int kojinAdded, int groupAdded);

// True when the last run ended with the failure notice (some record was not registered).
bool csvImportHadFailures();
// True when the last run could not open its file or could not read it to its end.
bool csvImportCouldNotRead();

// What the user made of a record in the correction window.
enum class Corrected {
    registered,   // corrected: the window's record is registered
    leftOut,      // left out, or the window closed without a choice: logged as not registered
    stopRun,      // the whole run stops here
};

// What a run shows of itself.
class ImportView {
public:
    virtual ~ImportView() = default;
    // The reader stands at readPos of the file; `last` after the last part was passed over.
    virtual void progress(int32_t readPos, bool last) = 0;
    // The record read last cannot be registered as it stands: an individual (winNo 4, in
    // kojinRec) or a group (winNo 3, in groupRec with its members in taiwaMembers). A view with
    // windows lets the user correct it; the store hands such records only to a run with one.
    virtual Corrected correct(int winNo) = 0;
    virtual void hourglass(bool on) = 0;
    // The main window drawn again after a maximum's message.
    virtual void repaintMain() = 0;
    // The records are read and the log is written; the closing message follows.
    virtual void finished() = 0;
};

// The file a run reads and how.
struct ImportRequest {
    QString path;
    int16_t fileKind = 0;                      // kCsvDestinationFile or kVCardFile
    int16_t selIndex = 0;                      // 0 the standard layout, 1..10 a read format
    std::optional<CsvImportChoice> choice;     // the preview's choices for a CSV file
    bool skipDuplicates = false;               // the preview's choice for a vCard file
};

// What a run came to, for its closing message.
struct ImportOutcome {
    bool opened = false;       // the file could be opened
    bool tableFull = false;    // the table was full before a record could be registered
    bool failed = false;       // some record was not registered
    bool stopped = false;      // the user stopped the run
    int16_t kojinAdded = 0;
    int16_t groupAdded = 0;
};

// Reads the destinations of request.path into the open table. A file that cannot be opened is
// told to the user here; the closing message is the caller's.
ImportOutcome importDestinations(const ImportRequest& request, ImportView& view);
