// The failure notice after an import: some records were not registered; "ﾛｸﾞ参照" opens the
// conversion log of the run in the log viewer.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

class frmLogMg : public QDialog {
    Q_OBJECT

public:
    explicit frmLogMg(QWidget* parent = nullptr);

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
void showFailureNotice();
