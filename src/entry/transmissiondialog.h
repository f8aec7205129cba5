// The common part of the two small dialogs of the individual window's transmission options
// (the confidential box, frmPbox, and the relay broadcast, frmDoho): a modeless dialog over the
// individual window, one of each at a time (its element of openWindowFlags is 1 while it is
// open), a frame with the option's boxes above the buttons OK, ｷｬﾝｾﾙ and 標準に戻す, a refusal
// message that names the field to correct, and a closing that leaves kojinRec alone unless OK
// stored the texts.
#pragma once

#include <QDialog>

class QGroupBox;
class QPushButton;

class TransmissionDialog : public QDialog {
    Q_OBJECT

public:
    ~TransmissionDialog() override;

    // The open dialog of window number 6 (confidential box) or 7 (relay broadcast), or nullptr.
    static TransmissionDialog* openDialog(int windowNo);

protected:
    // Sets openWindowFlags(windowNo). The subclass builds its frame and calls finish().
    TransmissionDialog(QWidget* over, int windowNo, const QString& objectName, const QString& caption);

    // Lays out `frame` above the buttons, fixes the size and centres the dialog over the
    // window it was opened from.
    void finish(QGroupBox* frame);
    // OK refused: the message (stop icon, the dialog's caption, a CR LF after the text), then
    // the focus goes to the control to correct.
    void refuse(const QString& text, QWidget* focus);
    // The width of one half-width character of the dialog's font, for sizing the boxes.
    int charWidth() const;
    // Closes and discards the dialog; kojinRec is left as it is.
    void discard() { close(); }

    // OK: checks the boxes and stores them in kojinRec, or refuses.
    virtual void cmdOK_Click() = 0;
    // 標準に戻す: empties the boxes.
    virtual void cmdSTD_Click() = 0;

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCAN = nullptr;
    QPushButton* cmdSTD = nullptr;

private:
    void forget();

    int windowNo_;
    QWidget* over_;
};
