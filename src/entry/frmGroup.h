// The group entry window: registers or corrects a group with its members, which are taken
// from the main list or the search results; its member grid has its own edit commands. During
// a CSV import in interactive mode it is shown modal to complete a group record.
#pragma once

#include <QDialog>
#include <cstdint>

class frmGroup : public QDialog {
    Q_OBJECT

public:
    frmGroup();
    ~frmGroup() override;

    // The open group window, or nullptr.
    static frmGroup* instance();

    // Rebuilds the member grid from the member list (gId is grpIdxNo at every call).
    void dispGroup(int16_t gId);
    // Undo and paste of the member grid.
    void groupUndo(int16_t mode);
    // Appends addMemList to the member list.
    void addGrpMem();
    // Removes the entries of the delete list from the member list.
    void delGrpMem();
    // -1 when gChk is among the members shown, else 0.
    int16_t checkGroup(int16_t gId, int16_t gChk) const;
    // The change check between groupRecSaved and groupRec.
    bool IsEqualGroup() const;
};
