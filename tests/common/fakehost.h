// A host for the entry windows that records what they tell it, in order, instead of acting
// on a main window: "commit", "changed", "list", "state 9", "paste", "closed 4".
#pragma once

#include "entry/edithost.h"

#include <QStringList>
#include <QWidget>

class FakeEditHost : public EditHost {
public:
    QWidget* editParent() override { return parent; }
    void commitPendingEdit() override { told << QStringLiteral("commit"); }
    void tableChanged() override { told << QStringLiteral("changed"); }
    void listAgain() override { told << QStringLiteral("list"); }
    void editStateChanged(int16_t state) override { told << QStringLiteral("state %1").arg(state); }
    void pasteAvailable() override { told << QStringLiteral("paste"); }
    void entryWindowClosed(int windowNo) override { told << QStringLiteral("closed %1").arg(windowNo); }

    QWidget* parent = nullptr;
    QStringList told;
};
