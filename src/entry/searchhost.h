// What the search window needs of the main window: opening the entry windows for a result,
// deleting the selected results with the list's own deletion, carrying out pending edits,
// listing the tab shown again and the list's group check. The main window implements it; the
// search window never includes the main window's header.
#pragma once

#include <cstdint>

class QWidget;

class SearchHost {
public:
    virtual ~SearchHost() = default;

    // The window the search window opens over.
    virtual QWidget* searchParent() = 0;
    // 1 when the individual (group) entry window is not open; otherwise msgTable(msgNo) is
    // shown titled with the caption of window winNo, and 0.
    virtual int16_t chkKojinWindow(int winNo, int msgNo) = 0;
    virtual int16_t chkGroupWindow(int winNo, int msgNo) = 0;
    // Opens the individual (group) entry window: LoadMode 2 corrects idxNo.
    virtual void kjnFormLoad(int16_t loadMode, int16_t idxNo) = 0;
    virtual void grpFormLoad(int16_t loadMode, int16_t idxNo) = 0;
    // Deletes the entries selected (with editCommand 55: the selected results) and sets the
    // state: 55 for one, 151 for several.
    virtual void delMainGridIndex() = 0;
    // Carries out an edit still pending (mode 1) and disables the list's Undo.
    virtual void updateEditFile(int16_t mode) = 0;
    // Lists index tab tagNo and shows it.
    virtual void dispTag(int16_t tagNo, int16_t mode) = 0;
    // Over selIdxList: 0 nothing, -1 a group is among them (the user has been told), 1 only
    // individuals.
    virtual int16_t chkGridIDXwithGroup() = 0;
};
