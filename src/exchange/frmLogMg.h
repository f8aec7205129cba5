// The notice after an import: some records were not registered, or values were changed on the
// way in (or both); "ﾛｸﾞ参照" opens the conversion log of the run in the log viewer. A log that
// could not be written is said instead, and "ﾛｸﾞ参照" cannot be pressed.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// What the notice tells.
struct ImportNotice {
    bool failed = true;      // some record was not registered
    int warnings = 0;        // warning lines of the log: values changed on the way in
    QString logError;        // why the log could not be written; empty when it was
};

// The notice's text.
QString importNoticeText(const ImportNotice& notice);

class frmLogMg : public QDialog {
    Q_OBJECT

public:
    explicit frmLogMg(QWidget* parent = nullptr, const ImportNotice& notice = {});

    // True when the window was closed by "ﾛｸﾞ参照"; logPath() is then the log to show.
    bool logRequested() const { return logRequested_; }
    QString logPath() const { return logPath_; }

private:
    void cmdLog_Click();

    QLabel* lblMsg = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdLog = nullptr;
    bool logRequested_ = false;
    QString logPath_;
};

// Shows the notice modally, centred on the screen; after "ﾛｸﾞ参照" shows the log viewer.
void showFailureNotice(const ImportNotice& notice = {});
