/*
 * Edits the relay part of kojinRec. The constructor copies the stored values into the controls,
 * and from then on the record stays untouched until OK. OK has checkDoho() test the entered values
 * together with kojinRec and reduce the first fault to a small code, which cmdOK_Click() turns
 * into a message and the control to return to. Only code 0 lets the values be stored.
 */
#include "entry/frmDoho.h"

#include "app/globals.h"
#include "app/textrules.h"
#include "store/recordrules.h"
#include "ui/fieldrules.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The 7 given to the base class is the same slot number instance() looks up; the two must stay
// equal.
frmDoho::frmDoho(QWidget* over)
    : TransmissionDialog(over, 7, QStringLiteral("frmDoho"), QStringLiteral("中継同報指定"))
{
    createControls();

    txtDoho[1]->setText(fieldToStr(kojinRec.relayId));
    txtDoho[2]->setText(fieldToStr(kojinRec.dohoList));
    // Only a stored 1 selects the second choice; other values show as the first, and OK would then
    // store 0.
    cboDoho->setCurrentIndex(kojinRec.relayOutput == 1 ? 1 : 0);
}

frmDoho* frmDoho::instance()
{
    return qobject_cast<frmDoho*>(openDialog(7));
}

void frmDoho::createControls()
{
    fraDoho = new QGroupBox(QStringLiteral("中継同報指定"), this);
    fraDoho->setObjectName(QStringLiteral("fraDoho"));
    const QString captions[5] = {QString(), QStringLiteral("中継局 ID(1-99)："),
                                 QStringLiteral("中継局に出力："),
                                 QStringLiteral("同報宛先の短縮番号"),
                                 QStringLiteral("（短縮番号：1～99，ｸﾞﾙｰﾌﾟ：#1～#9）")};
    // Index 0 of the control arrays stays unused, so the index equals the number in the object
    // name, as in "txtDoho(1)".
    for (int i = 1; i <= 4; ++i) {
        lblDoho[i] = new QLabel(captions[i], fraDoho);
        lblDoho[i]->setObjectName(QStringLiteral("lblDoho(%1)").arg(i));
    }
    for (int i = 1; i <= 2; ++i) {
        txtDoho[i] = new QLineEdit(fraDoho);
        txtDoho[i]->setObjectName(QStringLiteral("txtDoho(%1)").arg(i));
        FieldRules::install(txtDoho[i], maxLen[i], FieldRules::Limit::BeforeTyping, false);
    }
    txtDoho[1]->setFixedWidth(charWidth() * (maxLen[1] + 4) + 8);
    txtDoho[2]->setFixedWidth(charWidth() * maxLen[2] + 12);
    cboDoho = new QComboBox(fraDoho);
    cboDoho->setObjectName(QStringLiteral("cboDoho"));
    cboDoho->addItems(choiceNames(Choice::relayOutput));
    FieldRules::installEnterMovesOn(cboDoho);

    auto* grid = new QGridLayout(fraDoho);
    grid->addWidget(lblDoho[1], 0, 0, Qt::AlignRight);
    grid->addWidget(txtDoho[1], 0, 1, Qt::AlignLeft);
    grid->addWidget(lblDoho[2], 1, 0, Qt::AlignRight);
    grid->addWidget(cboDoho, 1, 1, Qt::AlignLeft);
    grid->addWidget(lblDoho[3], 2, 0, 1, 2);
    grid->addWidget(lblDoho[4], 3, 0, 1, 2);
    grid->addWidget(txtDoho[2], 4, 0, 1, 2, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    finish(fraDoho);
    // Follows the layout from top to bottom. The default order is that of creation, which would
    // visit the destination list before the output choice.
    setTabOrder(txtDoho[1], cboDoho);
    setTabOrder(cboDoho, txtDoho[2]);
    setTabOrder(txtDoho[2], cmdOK);
}

int16_t frmDoho::chkDohoShortCut(const QString& A, int maxCount)
{
    return checkBroadcastList(A, maxCount);
}

int16_t frmDoho::checkDoho() const
{
    const RecordFaults faults = checkRelayEntry(kojinRec, txtDoho[1]->text(), txtDoho[2]->text(),
                                                cboDoho->currentIndex() == 1 ? 1 : 0);
    if (faults.empty())
        return 0;
    // Only the first fault counts, so the order in which checkRelayEntry() lists them decides
    // which message appears. The default takes codes without a case of their own and gives 6.
    switch (faults.front().code) {
    case RuleCode::boxSetAlready: return 3;
    case RuleCode::badNumber: return 1;
    case RuleCode::badList: return 2;
    case RuleCode::outputWithoutRelay: return 4;
    case RuleCode::listWithoutId: return 5;
    default: return 6;
    }
}

void frmDoho::cmdOK_Click()
{
    const int16_t code = checkDoho();
    if (code == 0) {
        // The entered values are gathered first because sendOption is derived from all three;
        // storing one of them without recomputing it would leave the record inconsistent.
        Transmission relay;
        relay.relayId = txtDoho[1]->text();
        relay.dohoList = txtDoho[2]->text();
        relay.relayOutput = cboDoho->currentIndex() == 1 ? 1 : 0;
        strToField(relay.relayId, kojinRec.relayId);
        strToField(relay.dohoList, kojinRec.dohoList);
        kojinRec.relayOutput = uint8_t(relay.relayOutput);
        kojinRec.sendOption = transmissionOption(relay);
        discard();
        return;
    }
    switch (code) {
    case 1:
        refuse(QStringLiteral("[中継局ＩＤ]に誤りがあります。"), txtDoho[1]);
        return;
    case 2:
        refuse(QStringLiteral("[同報宛先の短縮番号]に誤りがあります。"), txtDoho[2]);
        return;
    case 3:
        // Focus goes to Cancel because nothing in this dialog can resolve the conflict: the
        // confidential box is set in kojinRec, not here.
        refuse(QStringLiteral("既に親展送信が指定されています。"), cmdCAN);
        return;
    case 4:
        refuse(QStringLiteral("[中継局 ID]あるいは[同報宛先の短縮番号]を空白の状態で") + QStringLiteral("\r\n")
                   + QStringLiteral("[中継局に出力]を[する]に指定することはできません。"),
               txtDoho[2]);
        return;
    case 5:
        refuse(QStringLiteral("[中継局 ID]を指定してください。"), txtDoho[2]);
        return;
    default:
        refuse(QStringLiteral("[同報宛先の短縮番号]を指定してください。"), txtDoho[2]);
        return;
    }
}

// Resets the controls only; kojinRec keeps its relay values until OK is pressed.
void frmDoho::cmdSTD_Click()
{
    txtDoho[1]->clear();
    txtDoho[2]->clear();
    cboDoho->setCurrentIndex(0);
    txtDoho[1]->setFocus();
}
