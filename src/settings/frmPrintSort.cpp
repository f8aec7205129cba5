/*
 * Edits a single stored number, the print order, through two radio buttons. The constructor builds
 * the controls and then checks the button that matches the stored value; OK writes 0 or 1 back,
 * and Cancel closes without writing. Since the dialog loads and saves by itself, showModal has no
 * result to hand to its caller.
 */
#include "settings/frmPrintSort.h"

#include "store/vn.h"
#include "ui/fieldrules.h"
#include "ui/flexgrid.h"
#include "ui/fonts.h"
#include "ui/placement.h"
#include "ui/settingsreport.h"

#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QFont pGothic9()
{
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSizeF(9.0);
    return f;
}

} // namespace

frmPrintSort::frmPrintSort(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmPrintSort"));
    setWindowTitle(QStringLiteral("印刷方法の設定"));
    setFont(gothicFont(9));

    fraSort = new QGroupBox(QStringLiteral("印刷方法"), this);
    fraSort->setObjectName(QStringLiteral("fraSort"));
    SortOpt1 = new QRadioButton(QStringLiteral("登録順"), fraSort);
    SortOpt1->setObjectName(QStringLiteral("SortOpt1"));
    SortOpt2 = new QRadioButton(QStringLiteral("50音順"), fraSort);
    SortOpt2->setObjectName(QStringLiteral("SortOpt2"));
    SortOK = new QPushButton(QStringLiteral("OK"), this);
    SortOK->setObjectName(QStringLiteral("SortOK"));
    SortCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    SortCancel->setObjectName(QStringLiteral("SortCancel"));
    // The casts give the braced list one element type; radio buttons and push buttons would not
    // deduce to a common one.
    for (QWidget* w : {static_cast<QWidget*>(SortOpt1), static_cast<QWidget*>(SortOpt2),
                       static_cast<QWidget*>(SortOK), static_cast<QWidget*>(SortCancel)})
        w->setFont(pGothic9());
    // With autoDefault on, QDialog would let Enter on a radio button press OK, which would clash
    // with Enter moving on to the next control.
    for (QPushButton* b : {SortOK, SortCancel})
        b->setAutoDefault(false);
    // A starting state until the stored order is read below. The two buttons share a parent and so
    // exclude each other: checking SortOpt2 later clears this one.
    SortOpt1->setChecked(true);
    FieldRules::installEnterMovesOn(SortOpt1);
    FieldRules::installEnterMovesOn(SortOpt2);

    auto* options = new QVBoxLayout(fraSort);
    options->addWidget(SortOpt1);
    options->addWidget(SortOpt2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(SortOK);
    buttons->addWidget(SortCancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(fraSort, 1);
    layout->addLayout(buttons);

    setTabOrder(SortOpt1, SortOpt2);
    setTabOrder(SortOpt2, SortOK);
    setTabOrder(SortOK, SortCancel);

    connect(SortOK, &QPushButton::clicked, this, &frmPrintSort::SortOK_Click);
    connect(SortCancel, &QPushButton::clicked, this, &frmPrintSort::SortCancel_Click);

    // The stored order; any value other than 0 is reading order.
    int16_t order = 0;
    (void)VN_IniInfoGetPrintInfo(order);
    (order != 0 ? SortOpt2 : SortOpt1)->setChecked(true);

    // 3405 x 1470 twips with its frame; never smaller than the controls need.
    const QSize described(twipsToPixels(3405) - 8, twipsToPixels(1470) - 30);
    // The larger value wins separately for width and height. At 15 twips a pixel the described
    // size is 219 x 68, so a size hint of 180 x 90 would give 219 x 90.
    setFixedSize(described.expandedTo(sizeHint()));
}

void frmPrintSort::showModal(QWidget* parent)
{
    // exec blocks until OK or Cancel, so the dialog can live on the stack.
    frmPrintSort dialog(parent);
    dialog.exec();
}

void frmPrintSort::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnScreen(this);
}

void frmPrintSort::SortOK_Click()
{
    // A stored value such as 2, loaded as SortOpt2, is written back as 1. The dialog closes
    // whether or not the save succeeded.
    reportSettingsSave(VN_IniInfoSetPrintInfo(SortOpt1->isChecked() ? 0 : 1));
    accept();
}

void frmPrintSort::SortCancel_Click()
{
    reject();
}

void frmPrintSort::keyPressEvent(QKeyEvent* event)
{
    if (!handleFixedDialogKey(this, event, SortCancel))
        QDialog::keyPressEvent(event);
}
