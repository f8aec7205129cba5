// A scripted desktop for tests: every message box must be expected, and a box that was not
// fails the running test with its text.
#pragma once

#include "scripteddesktop.h"

#include <QTest>

class TestDesktop : public ScriptedDesktop {
public:
    TestDesktop()
        : ScriptedDesktop([](const QString& why) {
              QTest::qFail(qPrintable(why), __FILE__, __LINE__);
          })
    {
        setDesktopBackend(this);
    }
    ~TestDesktop() override { setDesktopBackend(nullptr); }

    // True when every expected box and dialog answer was used.
    bool allUsed() const { return pendingBoxes() == 0 && pendingDialogs() == 0; }
};
