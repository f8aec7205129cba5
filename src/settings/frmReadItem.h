// The editor of one CSV read format: its name and its columns in order, chosen from the
// fourteen items. Works on readInfoList(readInfoEditNo), or on a new format when that is -1;
// OK puts the format there (a new one after the last in use), Cancel leaves everything.
#pragma once

#include <QDialog>

#include <memory>

class ListPair;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmReadItem : public QDialog {
    Q_OBJECT

public:
    explicit frmReadItem(QWidget* parent = nullptr);
    ~frmReadItem() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void ReadReset_Click();
    void ItemAdd_Click();
    void ItemDel_Click();
    void ReadOK_Click();
    // Moves the item with `code` from the available list into the format's columns, in front
    // of the selected column (at the top when there is none), and selects it.
    void addReadItem(int code);
    // The same from the format's columns back into the available list.
    void delReadItem(int code);

    std::unique_ptr<ListPair> pair;   // ItemList, ReadList and the four buttons beside them
    QLineEdit* readName = nullptr;
    QListWidget* ItemList = nullptr;
    QListWidget* ReadList = nullptr;
    QPushButton* ItemAdd = nullptr;
    QPushButton* ItemDel = nullptr;
    QPushButton* ItemUp = nullptr;
    QPushButton* ItemDown = nullptr;
    QPushButton* ReadOK = nullptr;
    QPushButton* ReadCancel = nullptr;
    QPushButton* ReadReset = nullptr;
};
