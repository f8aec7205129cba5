// The display items dialog: which fields of an individual the main list shows as columns, and
// in which order. Modal, opened from the settings menu; OK stores the choice and has the main
// window rebuild its columns.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

class ListPair;
class QListWidget;
class QPushButton;

class frmDispItem : public QDialog {
    Q_OBJECT

public:
    explicit frmDispItem(QWidget* parent = nullptr);
    ~frmDispItem() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct DispItem {
        QString name;
        int16_t code;
        bool shownAfterReset;
        bool displayed;
    };

    void createControls();
    void loadLists();
    void ItemAdd_Click();
    void ItemDel_Click();
    void DispReset_Click();
    void DispOK_Click();

    std::unique_ptr<ListPair> pair;   // ItemList, DispList and the four buttons beside them
    QListWidget* ItemList = nullptr;
    QListWidget* DispList = nullptr;
    QPushButton* ItemAdd = nullptr;
    QPushButton* ItemDel = nullptr;
    QPushButton* ItemUp = nullptr;
    QPushButton* ItemDown = nullptr;
    QPushButton* DispOK = nullptr;
    QPushButton* DispCancel = nullptr;
    QPushButton* DispReset = nullptr;

    DispItem dispItems[7];
};
