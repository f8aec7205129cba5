// The one place that creates the individual and group entry windows.
#pragma once

#include <QString>
#include <cstdint>

class EditHost;
class MainHost;
class QWidget;
class SearchHost;
class frmGroup;
class frmKojin;
class frmOko;
class frmSrch;

// Normal use: sets kjnLoadMode / kjnIdxNo and opens the individual window modeless over the
// host's window (1 new entry, or a pasted copy of idxNo; 2 correction of idxNo). The window
// deletes itself when it closes.
frmKojin* openKojinWindow(EditHost& host, int16_t loadMode, int16_t idxNo);
// Normal use: sets grpLoadMode / grpIdxNo and opens the group window modeless (1 new group,
// its members taken from selIdxList when grpFromSel is 1; 2 correction of idxNo).
frmGroup* openGroupWindow(EditHost& host, int16_t loadMode, int16_t idxNo);

// What sent an imported record to the correction window: shown above its fields, with the
// focus in the field named first (`field` 1..7 of the individual window: name, reading,
// department, fax number, telephone, e-mail, memo; 1..2 of the group window: name, reading;
// 0 leaves the focus where the window puts it).
struct ImportCorrectionNote {
    QString text;
    int field = 0;
};

// The interactive import (normalEntry = 0): shows the individual window modal over `over` to
// complete kojinRec, and returns taiwaResult (1 register, 2 do not register, 3 stop reading).
// The window writes nothing; the import stores the record.
int16_t execKojinForImport(QWidget* over, const ImportCorrectionNote& note = {});
// The same for a group: groupRec with the imported member numbers in taiwaMembers.
int16_t execGroupForImport(QWidget* over, const ImportCorrectionNote& note = {});

// Shows the search window modeless over the host's window; an open one is brought to the
// front instead, as there is one at a time. The window deletes itself when it closes.
frmSrch* openSearchWindow(SearchHost& host);
// Repeats the search of an open search window without messages (after every change of the
// table); nothing when none is open.
void refreshSearchResults();
// The index numbers of the rows selected in the search window's results, into selIdxList, and
// their count; 0 when none is selected or no search window is open.
int16_t searchSelection();

// Shows the favorites-name window modeless over the host's window (one at a time).
frmOko* openOkonomiWindow(MainHost& host);

// Closes the entry, search and favorites-name windows that are open (the main window is
// closing).
void closeEntryWindows();
