// The favorites-name window: renames the five favorites tabs of the main window one at a time.
// The names belong to the open table; a confirmed name is stored in it at once, shown on its
// tab and saved with the table.
#pragma once

#include <QDialog>
#include <cstdint>

class MainHost;
class QComboBox;
class QLineEdit;
class QPushButton;

class frmOko : public QDialog {
    Q_OBJECT

public:
    ~frmOko() override;

    // The open favorites-name window, or nullptr.
    static frmOko* instance();

    // 1 when the window may move on (the name is unchanged, stored, or its change declined),
    // 0 when the name was refused and the window stays on tab okoIndex.
    int16_t checkOkonomiName(int16_t index);

public slots:
    void reject() override;

protected:
    // Created only by entrywindows.cpp; the host shows the new names on the tabs and marks
    // the table changed.
    frmOko(MainHost* host, QWidget* parent);
    friend frmOko* openOkonomiWindow(MainHost& host);

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void cboOKO_Click(int index);
    void cmdOK_Click();
    void closeWindow();
    void onClosing();

    MainHost* host = nullptr;

    QComboBox* cboOKO = nullptr;
    QLineEdit* txtOKO = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCAN = nullptr;

    int16_t okoIndex = 0;          // the tab (0..4) whose name txtOKO shows
    bool reselecting = false;      // the program puts the list's selection back
    bool closed = false;
};
