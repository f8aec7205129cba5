// The progress window of the imports and of check and repair: a small fixed dialog with one
// centred label, shown modeless over the main window while a file is read or checked.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

class QLabel;

class frmMsg : public QDialog {
    Q_OBJECT

public:
    // Creates the window centred over `over` (the main window); it is shown by show().
    explicit frmMsg(QWidget* over);
    ~frmMsg() override;

    // The open progress window, or nullptr.
    static frmMsg* instance();

    // The label's text exactly as set (with its CR LF); the label shows the same lines.
    QString messageText() const { return text_; }
    void setMessageText(const QString& text);

private:
    QLabel* lblMsg = nullptr;
    QString text_;
};

// Creates and shows the progress window over `over`; an earlier one is closed first.
frmMsg* showProgressWindow(QWidget* over);
// Closes and deletes the progress window, when there is one.
void unloadProgressWindow();

// Progress of a file read by bytes: "処理 " + percentage + " ％ 終了" (0 at the start, with
// the caption "データ読み出し"); the window hides when pos reaches total. A total of 0, or one
// below pos, sets both to 1 (the caller's values change). Returns 0.
int16_t dispProgress(int32_t& pos, int32_t& total);
// Counted progress: kind 1 check and repair ("修復中..." lines, caption
// "宛先表ﾌｧｲﾙの検査/修復"), kind 0 a read ("処理 ", caption "データ読み出し"); other kinds
// only repaint. The window is not hidden here. Returns 0.
int16_t dispCountProgress(int16_t& pos, int16_t& total, int16_t& kind);

// The percentage shown for pos of total: rounded to the nearest integer (halves to even), and
// 1 where that gives 0.
int progressValue(double pos, double total);
// A number as the progress texts show it: a leading blank before a non-negative value.
QString progressNumber(int value);
