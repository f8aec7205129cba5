// The table of a batch conversion: what the main window does with the table in the editor,
// done without a window. It starts with a new table, opens the input table, saves the table as
// the output, lists tabs for the export in kana order, and closes the table at the end. The
// store's messages go through the message seam (standard error in a batch run without
// windows).
#pragma once

#include "app/taglisting.h"
#include "store/records.h"
#include "app/mainhost.h"

#include <QObject>
#include <QString>
#include <QStringList>

class BatchTable : public MainHost {
public:
    BatchTable();
    // Closes the table that is still open and removes the temporary file of a new one.
    ~BatchTable() override;

    // A new table in a temporary file, as the editor starts with.
    void newTable();

    QWidget* hostWindow() override { return nullptr; }
    int16_t chkOtherWindows() override { return 0; }
    void updateEditFile(int16_t) override {}
    void flagFileUpdate(int16_t flg) override;
    void dispTag(int16_t, int16_t) override {}
    void dispChangeMain() override;
    void setOkonomiTabs() override {}
    // Lists tab tagNo with the list's columns at their design width: the export in kana order
    // takes the order of the lines.
    void sortPrintData(int16_t tagNo, int16_t mode) override;
    const QStringList& listMainLines() const override { return lines; }
    void clearListMain() override { lines.clear(); }
    void clearGrid() override {}
    void refreshSearchWindow() override {}
    void showTab(int16_t) override {}
    // Opens batchInFile in place of the table open now; when it cannot be opened the user is
    // told and no table stays open.
    void openFILE() override;
    // Saves the table as batchOutFile (".mrv" added to a name without a period) and opens that
    // file; a failed write is told and leaves the table open with its changes.
    void saveFILEbyNAME() override;

private:
    void openTable();
    // After the store created or opened the table (`result` 0): the table is in `state` (1 new,
    // 2 opened from a file); otherwise the user is told `failure` and no table is open.
    void settle(int16_t result, int16_t state, const QString& failure);
    void closeTable();

    // Stands for the main window's caption, which titles the messages about the table.
    QObject caption;
    DispInfo items {};
    TagListing listing;
    QStringList lines;
    QString tempFileName;
};
