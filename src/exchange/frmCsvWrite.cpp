/*
 * Lets the user choose the record order of the CSV export and keeps the choice in the settings
 * store. The constructor builds the controls and checks the stored order; OK writes the checked
 * one back and closes, while cancel closes without writing.
 */
#include "exchange/frmCsvWrite.h"

#include "store/vn.h"
#include "ui/flexgrid.h"
#include "ui/fonts.h"
#include "ui/placement.h"
#include "ui/settingsreport.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmCsvWrite::frmCsvWrite(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmCsvWrite"));
    setWindowTitle(QStringLiteral("CSV書き出し方法の設定"));
    setFont(gothicFont(9));

    auto* frame = new QGroupBox(QStringLiteral("CSV書き出し方法"), this);
    frame->setObjectName(QStringLiteral("fraWrite"));
    optSet = new QRadioButton(QStringLiteral("登録順"), frame);
    optSet->setObjectName(QStringLiteral("optSet"));
    optSort = new QRadioButton(QStringLiteral("50音順"), frame);
    optSort->setObjectName(QStringLiteral("optSort"));
    auto* options = new QHBoxLayout(frame);
    options->addWidget(optSet);
    options->addWidget(optSort);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCAN = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdCAN->setObjectName(QStringLiteral("cmdCAN"));
    for (QPushButton* b : {cmdOK, cmdCAN})
        b->setFixedWidth(twipsToPixels(1095));
    cmdOK->setDefault(true);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(frame, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCAN);
    buttons->addStretch();
    layout->addLayout(buttons);
    // The designed size is the lower bound: where the font makes the controls need more room, the
    // size hint wins.
    setFixedSize(std::max(twipsToPixels(3405), sizeHint().width()), std::max(twipsToPixels(1470), sizeHint().height()));
    centreOnScreen(this);

    // Anything but 1 selects registration order, so one button is checked whatever the store
    // returns.
    int16_t kind = 0;
    (void)VN_IniInfoGetCSVWriteKind(kind);
    (kind == 1 ? optSort : optSet)->setChecked(true);

    connect(cmdOK, &QPushButton::clicked, this, &frmCsvWrite::cmdOK_Click);
    connect(cmdCAN, &QPushButton::clicked, this, &QDialog::reject);
}

void frmCsvWrite::cmdOK_Click()
{
    // Uses the coding the constructor reads, 0 or 1; the dialog closes whatever the result of the
    // write.
    reportSettingsSave(VN_IniInfoSetCSVWriteKind(optSet->isChecked() ? 0 : 1));
    accept();
}
