// The closing message of an import: what it registered, passed over as duplicates and could not
// register, and how many values it changed on the way in. When some records were not
// registered, values were changed or the run was stopped, it is the notice with "ﾛｸﾞ参照",
// which opens the conversion log of the run in the log viewer (a log that could not be written
// is said instead, and "ﾛｸﾞ参照" cannot be pressed); otherwise an information box.
#pragma once

#include "convert/importrun.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;

// What the closing message tells.
struct ImportNotice {
    bool failed = true;      // some record was not registered
    bool stopped = false;    // the user stopped the run
    ImportCounts counts;
    QString logError;        // why the log could not be written; empty when it was
};

// The notice's text.
QString importNoticeText(const ImportNotice& notice);
// The information box's text after a run that registered what it could without a change.
QString importDoneText(const ImportCounts& counts);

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
// True when the closing message is the notice: something failed, was changed or stopped, or
// the log could not be written.
bool importNoticeDue(const ImportNotice& notice);
// The closing message of an interactive import: the notice when it is due, else the
// information box with the counts.
void showImportSummary(const ImportNotice& notice);
