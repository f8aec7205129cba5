// The two lists of a settings dialog that picks items: on the left the items still available
// ("ItemList"), on the right the chosen ones in their order, with the buttons that move the
// selected entry across ("ItemAdd", "ItemDel") and up or down the chosen list ("ItemUp",
// "ItemDown"), and the rules for which of them are enabled. The dialog keeps its own rules for
// what moves together and what may not leave the chosen list.
#pragma once

#include <QList>
#include <QString>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

class ListPair {
public:
    // Creates the labels, the lists and the four buttons as children of `owner` (its font set
    // already, the lists are sized by it). The chosen list is named `chosenName`, its label
    // "lbl" + chosenName; both lists show `rows` entries of `chars` half-width characters.
    ListPair(QWidget* owner, const QString& itemsCaption, const QString& chosenName,
             const QString& chosenCaption, int rows, int chars);
    ListPair(const ListPair&) = delete;
    ListPair& operator=(const ListPair&) = delete;

    // A push button of the dialogs: named, not a default button, at least 90 pixels wide.
    static QPushButton* makeButton(QWidget* owner, const char* name, const QString& caption);
    // Buttons in a row at the right.
    static QHBoxLayout* buttonRow(const QList<QPushButton*>& buttons);
    // Sets the tab order of `widgets` as they stand.
    static void chainTabOrder(const QList<QWidget*>& widgets);

    // The captions above the lists, the move buttons between them, the order buttons at the
    // right of the chosen list.
    QGridLayout* makeGrid() const;
    // The lists and buttons in tab order: available list, add, delete, chosen list, up, down.
    QList<QWidget*> tabOrder() const;

    // Moves the entry at `row` of `from` into `to`, in front of the selected entry of `to` (at
    // the top when none is selected), and selects it there. Nothing when there is no such row.
    void moveAcross(QListWidget* from, int row, QListWidget* to);
    // Moves the selected chosen entry one place up (step -1) or down (step 1) when there is
    // room.
    void moveChosen(int step);

    // After entries went across into `to`: it is enabled with its buttons; the list they left
    // selects `fromRow` again, or is disabled with its buttons when it is empty.
    void afterMove(QListWidget* to, int fromRow);
    // After the lists were filled from the stored choice: the first entry of each selected; an
    // empty available list is disabled with its button.
    void afterLoad();
    // Both lists emptied, for a reset.
    void clear();
    // After the lists were filled anew by a reset: everything enabled, the first entry of each
    // selected.
    void afterReset();

    // The available list with its add button, the chosen list with delete, up and down, or
    // either list with its buttons, on or off.
    void setItemsEnabled(bool enabled);
    void setChosenEnabled(bool enabled);
    void setListEnabled(QListWidget* list, bool enabled);

    // Hands the lists and buttons to the dialog's members of their names.
    void exposeTo(QListWidget*& itemList, QListWidget*& chosenList, QPushButton*& itemAdd,
                  QPushButton*& itemDel, QPushButton*& itemUp, QPushButton*& itemDown) const;

    QLabel* itemsLabel = nullptr;
    QLabel* chosenLabel = nullptr;
    QListWidget* items = nullptr;
    QListWidget* chosen = nullptr;
    QPushButton* add = nullptr;
    QPushButton* del = nullptr;
    QPushButton* up = nullptr;
    QPushButton* down = nullptr;
};
