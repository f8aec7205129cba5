// What the units of the exchange, settings and conversion folders (imports, export, printing,
// repair, the log viewer, the settings dialogs, the batch's table) need of the main window. The
// main window implements it and registers itself when it loads; a batch conversion registers
// its own table. Those units reach it only through here and never include the main window's
// header, so that each of them can be tested with a host of its own. Qt Core only: the host's
// window is only named here.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class QWidget;

class MainHost {
public:
    virtual ~MainHost() = default;

    // The main window as a widget: parent and centring of dialogs, repaints, the hourglass.
    virtual QWidget* hostWindow() = 0;
    // 0 when no sub-window is open; otherwise the user has been told and the command stops.
    virtual int16_t chkOtherWindows() = 0;
    // Carries out an edit still pending in the list (mode 1), as before any write.
    virtual void updateEditFile(int16_t mode) = 0;
    // Marks the open table changed (1) or saved (0).
    virtual void flagFileUpdate(int16_t flg) = 0;
    // Lists index tab tagNo (0..15) and shows it.
    virtual void dispTag(int16_t tagNo, int16_t mode) = 0;
    // Rebuilds the grid's columns from the stored display items and lists the tab again.
    virtual void dispChangeMain() = 0;
    // Puts the favorites names on the five favorites tabs.
    virtual void setOkonomiTabs() = 0;
    // Lists tab tagNo without showing it; with mode != 0 the sorted lines stay in
    // listMainLines() until clearListMain().
    virtual void sortPrintData(int16_t tagNo, int16_t mode) = 0;
    virtual const QStringList& listMainLines() const = 0;
    virtual void clearListMain() = 0;
    // Empties the grid's rows.
    virtual void clearGrid() = 0;
    // Repeats the search of an open search window without messages.
    virtual void refreshSearchWindow() = 0;
    // Renews the File menu's entries of the user-defined CSV read formats from the stored
    // settings. A host without that menu (a test's) does nothing.
    virtual void makeSortList() {}
    // Shows index tab tagNo as a click on it does: selects it on the strip, makes it the
    // current tab and lists it.
    virtual void showTab(int16_t tagNo) = 0;
    // The table-file commands of a batch conversion: opens batchInFile; saves the table as
    // batchOutFile.
    virtual void openFILE() = 0;
    virtual void saveFILEbyNAME() = 0;
};

// The registered main window, or nullptr (batch runs without one, tests with a fake).
MainHost* mainHost();
// Registers the host (not owned); nullptr unregisters.
void setMainHost(MainHost* host);

