#include "entry/frmPbox.h"

#include "app/globals.h"
#include "app/textrules.h"
#include "ui/desktop.h"
#include "ui/fieldrules.h"
#include "ui/fonts.h"
#include "ui/placement.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

frmPbox* current = nullptr;

const QString kCaption = QStringLiteral("親展送信指定");

} // namespace

frmPbox::frmPbox(QWidget* over)
    : QDialog(over, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    current = this;
    openWindowFlags[6] = 1;
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmPbox"));
    setWindowTitle(kCaption);
    setFont(gothicFont(9));
    createControls();

    txtPbox[1]->setText(fieldToStr(kojinRec.boxNo));
    txtPbox[2]->setText(fieldToStr(kojinRec.boxPass));

    setFixedSize(sizeHint());
    centreOver(this, over);
}

frmPbox::~frmPbox()
{
    if (current == this) {
        current = nullptr;
        openWindowFlags[6] = 0;
    }
}

frmPbox* frmPbox::instance()
{
    return current;
}

void frmPbox::createControls()
{
    fraPbox = new QGroupBox(QStringLiteral("親展ボックス指定"), this);
    fraPbox->setObjectName(QStringLiteral("fraPbox"));
    const QString captions[3] = {QString(), QStringLiteral("宛先局のボックス番号(1-200)："),
                                 QStringLiteral("暗証番号(0000-9999)：")};
    auto* grid = new QGridLayout(fraPbox);
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int i = 1; i <= 2; ++i) {
        lblPbox[i] = new QLabel(captions[i], fraPbox);
        lblPbox[i]->setObjectName(QStringLiteral("lblPbox(%1)").arg(i));
        txtPbox[i] = new QLineEdit(fraPbox);
        txtPbox[i]->setObjectName(QStringLiteral("txtPbox(%1)").arg(i));
        txtPbox[i]->setFixedWidth(charWidth * (maxLen[i] + 4) + 8);
        FieldRules::install(txtPbox[i], maxLen[i], FieldRules::Limit::BeforeTyping, false);
        grid->addWidget(lblPbox[i], i - 1, 0, Qt::AlignRight);
        grid->addWidget(txtPbox[i], i - 1, 1, Qt::AlignLeft);
    }
    txtPbox[2]->setEchoMode(QLineEdit::Password);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCAN = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdCAN->setObjectName(QStringLiteral("cmdCAN"));
    cmdSTD = new QPushButton(QStringLiteral("標準に戻す"), this);
    cmdSTD->setObjectName(QStringLiteral("cmdSTD"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdOK, cmdCAN, cmdSTD}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraPbox);
    layout->addLayout(buttons);

    setTabOrder(txtPbox[1], txtPbox[2]);
    setTabOrder(txtPbox[2], cmdOK);
    setTabOrder(cmdOK, cmdCAN);
    setTabOrder(cmdCAN, cmdSTD);

    connect(cmdOK, &QPushButton::clicked, this, &frmPbox::cmdOK_Click);
    connect(cmdCAN, &QPushButton::clicked, this, &frmPbox::cmdCAN_Click);
    connect(cmdSTD, &QPushButton::clicked, this, &frmPbox::cmdSTD_Click);
}

int16_t frmPbox::checkPbox() const
{
    if (getFieldLen(kojinRec.relayId) > 0 || getFieldLen(kojinRec.dohoList) > 0
        || kojinRec.relayOutput != 0)
        return 3;
    const QString boxNo = txtPbox[1]->text();
    const QString pass = txtPbox[2]->text();
    if (chkNumber(boxNo, 3, 1, 200) < 0)
        return 1;
    if (chkFixedDigits(pass, 4) < 0)
        return 2;
    if (boxNo.isEmpty() && !pass.isEmpty())
        return 4;
    return 0;
}

void frmPbox::cmdOK_Click()
{
    const int16_t code = checkPbox();
    if (code == 0) {
        const QString boxNo = txtPbox[1]->text();
        const QString pass = txtPbox[2]->text();
        strToField(boxNo, kojinRec.boxNo);
        strToField(pass, kojinRec.boxPass);
        kojinRec.sendOption = (!boxNo.isEmpty() || !pass.isEmpty()) ? 1 : 0;
        discard();
        return;
    }
    QString text;
    QWidget* focus = cmdCAN;
    switch (code) {
    case 1:
        text = QStringLiteral("[宛先局のボックス番号]に誤りがあります。");
        focus = txtPbox[1];
        break;
    case 2:
        text = QStringLiteral("[暗証番号]に誤りがあります。");
        focus = txtPbox[2];
        break;
    case 3:
        text = QStringLiteral("既に中継同報が指定されています。");
        break;
    default:
        text = QStringLiteral("[宛先局のボックス番号]を指定してください。");
        break;
    }
    msgBox(text + QStringLiteral("\r\n"), vbCritical, windowTitle());
    focus->setFocus();
}

void frmPbox::cmdCAN_Click()
{
    discard();
}

void frmPbox::cmdSTD_Click()
{
    txtPbox[1]->clear();
    txtPbox[2]->clear();
    txtPbox[1]->setFocus();
}

void frmPbox::discard()
{
    // closeEvent clears the open flag, however the dialog closes.
    close();
}

void frmPbox::closeEvent(QCloseEvent* event)
{
    // However it is closed, an unfinished dialog leaves kojinRec alone.
    if (current == this) {
        current = nullptr;
        openWindowFlags[6] = 0;
    }
    QDialog::closeEvent(event);
}

void frmPbox::keyPressEvent(QKeyEvent* event)
{
    if (!handleFixedDialogKey(this, event))
        QDialog::keyPressEvent(event);
}
