/*
 * Lets the user choose between two read modes for CSV imports and stores the choice. The
 * constructor builds the controls, presets the radio button from the stored mode and then fixes
 * the size; OK writes the mode and closes, while Cancel leaves the stored mode as it was.
 */
#include "settings/frmCsvSet.h"

#include "store/vn.h"
#include "ui/fieldrules.h"
#include "ui/flexgrid.h"
#include "ui/fonts.h"
#include "ui/placement.h"
#include "ui/settingsreport.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmCsvSet::frmCsvSet(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmCsvSet"));
    setWindowTitle(QStringLiteral("CSV読み込み設定"));
    setFont(gothicFont(9));
    setModal(true);

    auto* frame = new QGroupBox(QStringLiteral("必須項目省略時の動作(&S)"), this);
    frame->setObjectName(QStringLiteral("fraCsvSet"));
    // Both buttons have the same parent, which makes them exclude each other without a button
    // group.
    optTaiwa = new QRadioButton(QStringLiteral("対話的に入力する"), frame);
    optTaiwa->setObjectName(QStringLiteral("optTaiwa"));
    optError = new QRadioButton(QStringLiteral("ｴﾗｰとする"), frame);
    optError->setObjectName(QStringLiteral("optError"));
    auto* options = new QHBoxLayout(frame);
    options->addWidget(optTaiwa);
    options->addSpacing(16);
    options->addWidget(optError);
    options->addStretch();
    for (QWidget* w : {static_cast<QWidget*>(optTaiwa), static_cast<QWidget*>(optError)})
        FieldRules::installEnterMovesOn(w);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCAN = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdCAN->setObjectName(QStringLiteral("cmdCAN"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdOK, cmdCAN}) {
        // Without this, a push button in a dialog would take Enter as its click while it has the
        // focus.
        b->setAutoDefault(false);
        b->setFixedWidth(twipsToPixels(1215));
        buttons->addWidget(b);
    }
    buttons->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 10);
    layout->addWidget(frame, 1);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    setTabOrder(optTaiwa, optError);
    setTabOrder(optError, cmdOK);
    setTabOrder(cmdOK, cmdCAN);
    connect(cmdOK, &QPushButton::clicked, this, &frmCsvSet::cmdOK_Click);
    connect(cmdCAN, &QPushButton::clicked, this, &QDialog::reject);

    int16_t mode = 0;
    (void)VN_IniInfoGetReadMode(mode);   // a failure reads as interactive
    // Any value other than 0 shows as the error mode, and OK then stores it as 1.
    if (mode != 0)
        optError->setChecked(true);
    else
        optTaiwa->setChecked(true);

    // The size hint comes from the finished layout, so this follows the building of the controls;
    // the twips values are a lower bound.
    setFixedSize(sizeHint().expandedTo(QSize(twipsToPixels(5190), twipsToPixels(1215))));
    centreOnAvailableScreen(this);
}

void frmCsvSet::cmdOK_Click()
{
    // The buttons exclude each other, so testing one is enough: 0 is interactive, 1 is error.
    reportSettingsSave(VN_IniInfoSetReadMode(optTaiwa->isChecked() ? 0 : 1));
    accept();
}

void frmCsvSet::keyPressEvent(QKeyEvent* event)
{
    // Only keys the shared dialog handling does not take go on to QDialog.
    if (!handleFixedDialogKey(this, event, cmdCAN))
        QDialog::keyPressEvent(event);
}
