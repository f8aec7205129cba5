// The conversion log viewer: shows a log file as text (at most 65535 bytes of it) in a
// read-only box and can delete the file. The window starts at its designed size and can be
// resized and maximised; long lines scroll sideways, or wrap when "折り返して表示" is on.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmLogDg : public QDialog {
    Q_OBJECT

public:
    explicit frmLogDg(QWidget* parent = nullptr);
    ~frmLogDg() override;

    // Takes the path of the log to show; called before the window is loaded.
    void getLogFileName(QString& filePath);
    // Reads the log into the text box: line by line up to 65535 bytes (each line counted with
    // 2 bytes for its line break), one leading tab of a line dropped. Tells the user when the
    // log is larger than that, or when it cannot be read (the box then stays empty).
    void formLoad();

    QString logPath() const { return logPath_; }
    // The text as loaded, lines joined by CR LF.
    QString loadedText() const { return text_; }

    // The most bytes of a log that the window shows.
    static constexpr int kDisplayLimit = 65535;

private:
    void cmdLogDel_Click();

    QLabel* lblFile = nullptr;
    QPlainTextEdit* txtFile = nullptr;
    QCheckBox* chkWrap = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdLogDel = nullptr;
    QString logPath_;
    QString text_;
};

// Shows the log `path` in the viewer, modally.
void showLogViewer(const QString& path);
// The menu entry "CSVﾌｧｲﾙ変換ﾛｸﾞを参照する": lets the user choose a log (the dialog starts in
// the log folder) and shows it.
void showLogFileCommand();
