// The small "変換中..." window of a batch conversion.
#pragma once

#include <QDialog>

// The small "変換中..." window shown during a batch conversion when the parameter asks for it.
class frmBatchMsg : public QDialog {
    Q_OBJECT

public:
    frmBatchMsg();
};
