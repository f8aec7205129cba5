// What the entry windows tell the window that opened them: the main window in the program, a
// recording fake in the tests. The entry windows reach the main window only through here, so
// that src/entry does not depend on src/mainwin.
#pragma once

#include <cstdint>

class QWidget;

class EditHost {
public:
    virtual ~EditHost() = default;

    // The window the entry windows open over (their parent); nullptr for none.
    virtual QWidget* editParent() = 0;
    // Carries out an edit still pending in the list (a cut or a deletion, a member addition
    // or removal of the group window), as before any write.
    virtual void commitPendingEdit() = 0;
    // An entry window changed the open table.
    virtual void tableChanged() = 0;
    // Lists the tab shown again, and repeats an open search without messages.
    virtual void listAgain() = 0;
    // mainState changed to `state`: the Edit menu is switched for it.
    virtual void editStateChanged(int16_t state) = 0;
    // Member rows were copied in the group window: the list's Paste becomes available.
    virtual void pasteAvailable() = 0;
    // An entry window closed (window number 3 group, 4 individual, as in openWindowFlags):
    // its registration command is offered again.
    virtual void entryWindowClosed(int windowNo) = 0;
};
