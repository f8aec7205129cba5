// The individual entry window: registers a new individual, a pasted copy of one, corrects a
// stored one, or (modal, during a CSV import in interactive mode) lets the user complete a
// record that lacks a required field.
#pragma once

#include <QDialog>
#include <cstdint>

class frmKojin : public QDialog {
    Q_OBJECT

public:
    // Creates the window from kjnLoadMode / kjnIdxNo (normal mode) or from kojinRec
    // (import correction, normalEntry = 0).
    frmKojin();
    ~frmKojin() override;

    // The open individual window, or nullptr.
    static frmKojin* instance();

    // True when kojinRecSaved and kojinRec hold the same entry.
    bool IsEqualKOJIN() const;
    // True when the first character is printable ASCII other than "[" and "]".
    static bool IsLegalFaxNumber(const QString& ch);
};
