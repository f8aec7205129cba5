/*
 * Lets the user enter a box number and its password for the individual entry held in kojinRec. The
 * constructor copies both from the record into the text boxes; OK runs checkPbox and either
 * refuses with a message or writes the texts back and derives sendOption from them. Until then the
 * record is not touched.
 */
#include "entry/frmPbox.h"

#include "app/globals.h"
#include "app/textrules.h"
#include "store/recordrules.h"
#include "ui/fieldrules.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmPbox::frmPbox(QWidget* over)
    : TransmissionDialog(over, 6, QStringLiteral("frmPbox"), QStringLiteral("親展送信指定"))
{
    createControls();
    txtPbox[1]->setText(fieldToStr(kojinRec.boxNo));
    txtPbox[2]->setText(fieldToStr(kojinRec.boxPass));
}

frmPbox* frmPbox::instance()
{
    // The cast gives nullptr when no dialog is open under 6, and also when the one found is of
    // another class.
    return qobject_cast<frmPbox*>(openDialog(6));
}

void frmPbox::createControls()
{
    fraPbox = new QGroupBox(QStringLiteral("親展ボックス指定"), this);
    fraPbox->setObjectName(QStringLiteral("fraPbox"));
    const QString captions[3] = {QString(), QStringLiteral("宛先局のボックス番号(1-200)："),
                                 QStringLiteral("暗証番号(0000-9999)：")};
    auto* grid = new QGridLayout(fraPbox);
    for (int i = 1; i <= 2; ++i) {
        lblPbox[i] = new QLabel(captions[i], fraPbox);
        lblPbox[i]->setObjectName(QStringLiteral("lblPbox(%1)").arg(i));
        txtPbox[i] = new QLineEdit(fraPbox);
        txtPbox[i]->setObjectName(QStringLiteral("txtPbox(%1)").arg(i));
        // Room for four characters more than the limit, plus 8 pixels: 7 character widths for the
        // box number, 8 for the password.
        txtPbox[i]->setFixedWidth(charWidth() * (maxLen[i] + 4) + 8);
        FieldRules::install(txtPbox[i], maxLen[i], FieldRules::Limit::BeforeTyping, false);
        grid->addWidget(lblPbox[i], i - 1, 0, Qt::AlignRight);
        grid->addWidget(txtPbox[i], i - 1, 1, Qt::AlignLeft);
    }
    txtPbox[2]->setEchoMode(QLineEdit::Password);

    finish(fraPbox);
    setTabOrder(txtPbox[1], txtPbox[2]);
    setTabOrder(txtPbox[2], cmdOK);
}

int16_t frmPbox::checkPbox() const
{
    const RecordFaults faults = checkBoxEntry(kojinRec, txtPbox[1]->text(), txtPbox[2]->text());
    if (faults.empty())
        return 0;
    // Only the first fault counts, so the order in which checkBoxEntry reports them decides which
    // message the user sees.
    switch (faults.front().code) {
    case RuleCode::relaySetAlready: return 3;
    case RuleCode::badNumber: return 1;
    case RuleCode::badPassword: return 2;
    default: return 4;
    }
}

void frmPbox::cmdOK_Click()
{
    switch (checkPbox()) {
    case 0: {
        Transmission box;
        box.boxNo = txtPbox[1]->text();
        box.boxPass = txtPbox[2]->text();
        strToField(box.boxNo, kojinRec.boxNo);
        strToField(box.boxPass, kojinRec.boxPass);
        // Derived from a Transmission in which only these two texts were filled in; the result
        // replaces the option the record had before.
        kojinRec.sendOption = transmissionOption(box);
        discard();
        return;
    }
    case 1:
        refuse(QStringLiteral("[宛先局のボックス番号]に誤りがあります。"), txtPbox[1]);
        return;
    case 2:
        refuse(QStringLiteral("[暗証番号]に誤りがあります。"), txtPbox[2]);
        return;
    case 3:
        refuse(QStringLiteral("既に中継同報が指定されています。"), cmdCAN);
        return;
    default:
        refuse(QStringLiteral("[宛先局のボックス番号]を指定してください。"), cmdCAN);
        return;
    }
}

void frmPbox::cmdSTD_Click()
{
    // Empties the texts only; kojinRec keeps its box number and password until OK stores the new
    // ones.
    txtPbox[1]->clear();
    txtPbox[2]->clear();
    txtPbox[1]->setFocus();
}
