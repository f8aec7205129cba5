/*
 * Edits the block of default values for new entries and stores it as one DefaultInfo. The
 * constructor sets the length limits, builds the controls and has dispDefault fill them from the
 * settings; OK trims and checks the input, builds a new block and saves it. The confidential box
 * and the relay broadcast exclude each other: the two check box handlers enable one group and lock
 * the other. An unchecked group is also emptied, which matters because OK derives the send option
 * from the texts and not from the check boxes.
 */
#include "settings/frmDefault.h"

#include "app/textrules.h"
#include "store/recordrules.h"
#include "store/vn.h"
#include "ui/deptedit.h"
#include "ui/desktop.h"
#include "ui/fieldrules.h"
#include "ui/fonts.h"
#include "ui/placement.h"
#include "ui/settingsreport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("ﾃﾞﾌｫﾙﾄ値設定");
const QString kCrLf = QStringLiteral("\r\n");

// A list index from a stored value; a value the list does not have shows its first item.
void setListIndex(QComboBox* box, int value)
{
    // With three items, values 0 to 2 are taken as they are, while -1 and 3 both give 0.
    box->setCurrentIndex(value >= 0 && value < box->count() ? value : 0);
}

} // namespace

frmDefault::frmDefault(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmDefault"));
    setWindowTitle(kCaption);
    setFont(gothicFont(9));
    setModal(true);

    // The limits are in bytes and come from the record's fields, so the dialog and the record
    // agree. Index 0 is a filler here and in the other arrays, as the controls are numbered from
    // 1.
    const int def[6] = {0, fieldByteLimit(RecField::busho), fieldByteLimit(RecField::faxNo),
                        fieldByteLimit(RecField::telNo), fieldByteLimit(RecField::email),
                        fieldByteLimit(RecField::memo)};
    std::copy(std::begin(def), std::end(def), maxLenDef);
    // Three digits hold a box number up to 200, four the password 0000 to 9999, and two a station
    // ID up to 99.
    maxLenPBox[1] = 3;
    maxLenPBox[2] = 4;
    maxLenDoho[1] = 2;
    maxLenDoho[2] = 60;

    // createControls reads the limits set above, and dispDefault needs the controls, so this order
    // must stay.
    createControls();
    dispDefault();
    setFixedSize(sizeHint());
    centreOnAvailableScreen(this);
    txtDefDept->setFocus();
}

void frmDefault::createControls()
{
    const QString captions[6] = {QString(), QStringLiteral("所属(&W)"),
                                 QStringLiteral("ﾌｧｸｽ番号(&F)"), QStringLiteral("電話番号(&T)"),
                                 QStringLiteral("E-mail(&E)"), QStringLiteral("メモ(&M)")};
    // Visible width of each box in half-width characters.
    const int visible[6] = {0, 40, 48, 32, 32, 64};
    const QFontMetrics fm(font());
    const int charWidth = fm.horizontalAdvance(QLatin1Char('0'));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // Field i goes into grid row i - 1; the communication mode follows in row 5.
    for (int i = 1; i <= 5; ++i) {
        lblDef[i] = new QLabel(captions[i], this);
        lblDef[i]->setObjectName(QStringLiteral("lblDef(%1)").arg(i));
        QWidget* box = nullptr;
        // Field 1 is a DeptEdit and not a QLineEdit, so txtDef[1] is not created here. Code that
        // treats the five fields alike goes through defWidget, defText and setDefText.
        if (i == 1) {
            txtDefDept = new DeptEdit(this);
            txtDefDept->setObjectName(QStringLiteral("txtDef(1)"));
            txtDefDept->setVisibleChars(visible[1]);
            box = txtDefDept;
        } else {
            txtDef[i] = new QLineEdit(this);
            txtDef[i]->setObjectName(QStringLiteral("txtDef(%1)").arg(i));
            txtDef[i]->setFixedWidth(charWidth * visible[i] + 10);
            FieldRules* rules = FieldRules::install(txtDef[i], maxLenDef[i],
                                                    FieldRules::Limit::AfterTyping, true);
            // Only the fax number filters characters while typing. The function returns true to
            // refuse, which an empty string gets as well.
            if (i == 2)
                rules->setRefuse([](const QString&, int, const QString& ch) {
                    return ch.isEmpty() || !isFaxNumberChar(ch.at(0));
                });
            box = txtDef[i];
        }
        lblDef[i]->setBuddy(box);
        // The department box is taller than one line, so its label stands at the top and not in
        // the middle.
        grid->addWidget(lblDef[i], i - 1, 0, i == 1 ? Qt::AlignTop : Qt::AlignVCenter);
        // The line type list shares the row of the fax number, so the two go into a layout of
        // their own.
        if (i == 2) {
            cboDefNaisen = new QComboBox(this);
            cboDefNaisen->setObjectName(QStringLiteral("cboDefNaisen"));
            auto* row = new QHBoxLayout;
            row->addWidget(box);
            row->addWidget(cboDefNaisen);
            row->addStretch();
            grid->addLayout(row, i - 1, 1);
        } else {
            grid->addWidget(box, i - 1, 1, Qt::AlignLeft);
        }
    }
    lblDefComM = new QLabel(QStringLiteral("通信モード(&R)"), this);
    lblDefComM->setObjectName(QStringLiteral("lblDefComM"));
    cboDefComM = new QComboBox(this);
    cboDefComM->setObjectName(QStringLiteral("cboDefComM"));
    cboDefComM->setMinimumContentsLength(10);
    lblDefComM->setBuddy(cboDefComM);
    grid->addWidget(lblDefComM, 5, 0);
    grid->addWidget(cboDefComM, 5, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    // The confidential box group, headed by its check box.
    fraDefBox = new QGroupBox(this);
    fraDefBox->setObjectName(QStringLiteral("fraDefBox"));
    // The check box sits inside the group box as its first row instead of using the group's own
    // checkable title, so that it stays usable while chkDefBox_Click disables the fields one by
    // one.
    chkDefBox = new QCheckBox(QStringLiteral("親展ボックス指定(&S)"), fraDefBox);
    chkDefBox->setObjectName(QStringLiteral("chkDefBox"));
    const QString boxCaptions[3] = {QString(), QStringLiteral("宛先局のボックス番号(1-200)："),
                                    QStringLiteral("暗証番号(0000-9999)：")};
    auto* boxGrid = new QGridLayout(fraDefBox);
    boxGrid->addWidget(chkDefBox, 0, 0, 1, 3, Qt::AlignLeft);
    for (int i = 1; i <= 2; ++i) {
        lblPBox[i] = new QLabel(boxCaptions[i], fraDefBox);
        lblPBox[i]->setObjectName(QStringLiteral("lblPBox(%1)").arg(i));
        txtPBox[i] = new QLineEdit(fraDefBox);
        txtPBox[i]->setObjectName(QStringLiteral("txtPBox(%1)").arg(i));
        txtPBox[i]->setFixedWidth(charWidth * (maxLenPBox[i] + 4) + 8);
        FieldRules::install(txtPBox[i], maxLenPBox[i], FieldRules::Limit::BeforeTyping, false);
        boxGrid->addWidget(lblPBox[i], i, 1, Qt::AlignRight);
        boxGrid->addWidget(txtPBox[i], i, 2, Qt::AlignLeft);
    }
    // Only the display is masked; text() still returns the digits for the check and the save.
    txtPBox[2]->setEchoMode(QLineEdit::Password);
    boxGrid->setColumnMinimumWidth(0, 16);
    boxGrid->setColumnStretch(2, 1);

    // The relay broadcast group, headed by its check box.
    fraDefDoho = new QGroupBox(this);
    fraDefDoho->setObjectName(QStringLiteral("fraDefDoho"));
    chkDefDoho = new QCheckBox(QStringLiteral("中継同報指定(&D)"), fraDefDoho);
    chkDefDoho->setObjectName(QStringLiteral("chkDefDoho"));
    const QString dohoCaptions[4] = {
        QString(), QStringLiteral("中継局 ID(1-99)"), QStringLiteral("中継局に出力"),
        QStringLiteral("同報宛先の短縮番号                    (短縮番号：1-99, ｸﾞﾙｰﾌﾟ：#1～#9)")};
    for (int i = 1; i <= 3; ++i) {
        lblDoho[i] = new QLabel(dohoCaptions[i], fraDefDoho);
        lblDoho[i]->setObjectName(QStringLiteral("lblDoho(%1)").arg(i));
    }
    for (int i = 1; i <= 2; ++i) {
        txtDoho[i] = new QLineEdit(fraDefDoho);
        txtDoho[i]->setObjectName(QStringLiteral("txtDoho(%1)").arg(i));
        FieldRules::install(txtDoho[i], maxLenDoho[i], FieldRules::Limit::BeforeTyping, false);
    }
    // The widths are set outside the loop because the ID box gets spare room for four characters,
    // while the list box is sized to its 60.
    txtDoho[1]->setFixedWidth(charWidth * (maxLenDoho[1] + 4) + 8);
    txtDoho[2]->setFixedWidth(charWidth * maxLenDoho[2] + 12);
    cboDefDoho = new QComboBox(fraDefDoho);
    cboDefDoho->setObjectName(QStringLiteral("cboDefDoho"));
    lblDoho[1]->setBuddy(txtDoho[1]);
    // The label numbers run ahead of the text boxes here: label 2 belongs to the combo box and
    // label 3 to txtDoho[2].
    lblDoho[2]->setBuddy(cboDefDoho);
    lblDoho[3]->setBuddy(txtDoho[2]);
    auto* relayRow = new QHBoxLayout;
    relayRow->addWidget(lblDoho[1]);
    relayRow->addWidget(txtDoho[1]);
    relayRow->addSpacing(24);
    relayRow->addWidget(lblDoho[2]);
    relayRow->addWidget(cboDefDoho);
    relayRow->addStretch();
    auto* dohoGrid = new QGridLayout(fraDefDoho);
    dohoGrid->addWidget(chkDefDoho, 0, 0, 1, 2, Qt::AlignLeft);
    dohoGrid->addLayout(relayRow, 1, 1);
    dohoGrid->addWidget(lblDoho[3], 2, 1);
    dohoGrid->addWidget(txtDoho[2], 3, 1, Qt::AlignLeft);
    dohoGrid->setColumnMinimumWidth(0, 16);
    dohoGrid->setColumnStretch(1, 1);

    cmdDefOK = new QPushButton(QStringLiteral("OK"), this);
    cmdDefOK->setObjectName(QStringLiteral("cmdDefOK"));
    cmdDefCan = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdDefCan->setObjectName(QStringLiteral("cmdDefCan"));
    cmdDefClear = new QPushButton(QStringLiteral("ｸﾘｱ"), this);
    cmdDefClear->setObjectName(QStringLiteral("cmdDefClear"));
    auto* foot = new QHBoxLayout;
    foot->addStretch();
    for (QPushButton* b : {cmdDefOK, cmdDefCan, cmdDefClear}) {
        // Keeps Enter from clicking a button merely because it has the focus or comes first.
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
        foot->addWidget(b);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->addLayout(grid);
    layout->addSpacing(4);
    layout->addWidget(fraDefBox);
    layout->addWidget(fraDefDoho);
    layout->addSpacing(4);
    layout->addLayout(foot);

    for (QWidget* w : {static_cast<QWidget*>(cboDefNaisen), static_cast<QWidget*>(cboDefComM),
                       static_cast<QWidget*>(cboDefDoho), static_cast<QWidget*>(chkDefBox),
                       static_cast<QWidget*>(chkDefDoho)})
        FieldRules::installEnterMovesOn(w);

    // The order runs down the dialog, with txtDefDept in the place of txtDef[1]. A new input
    // control has to be added here to take its turn.
    const QList<QWidget*> order = {txtDefDept, txtDef[2], cboDefNaisen, txtDef[3], txtDef[4],
                                   txtDef[5], cboDefComM, chkDefBox, txtPBox[1], txtPBox[2],
                                   chkDefDoho, txtDoho[1], cboDefDoho, txtDoho[2], cmdDefOK,
                                   cmdDefCan, cmdDefClear};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    // clicked is emitted for the user's clicks but not for setChecked, so code that sets a check
    // box must call the handler itself, as dispDefault and cmdDefClear_Click do.
    connect(chkDefBox, &QCheckBox::clicked, this, &frmDefault::chkDefBox_Click);
    connect(chkDefDoho, &QCheckBox::clicked, this, &frmDefault::chkDefDoho_Click);
    connect(cmdDefOK, &QPushButton::clicked, this, &frmDefault::cmdDefOK_Click);
    connect(cmdDefCan, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdDefClear, &QPushButton::clicked, this, &frmDefault::cmdDefClear_Click);
}

// ---- Fields --------------------------------------------------------------------------------

QWidget* frmDefault::defWidget(int index) const
{
    // Valid for 1 to 5. The casts give both branches the common type the conditional needs.
    return index == 1 ? static_cast<QWidget*>(txtDefDept) : static_cast<QWidget*>(txtDef[index]);
}

QString frmDefault::defText(int index) const
{
    // The department comes in its stored form, the other fields as the plain text of the box.
    return index == 1 ? txtDefDept->storedText() : txtDef[index]->text();
}

void frmDefault::setDefText(int index, const QString& text)
{
    if (index == 1)
        txtDefDept->setStoredText(text);
    else
        txtDef[index]->setText(text);
}

// ---- Opening -------------------------------------------------------------------------------

void frmDefault::dispDefault()
{
    // The lists are filled before setListIndex runs, since it checks the value against the item
    // count. Clearing first keeps a second call from doubling the items.
    cboDefNaisen->clear();
    cboDefNaisen->addItems(choiceNames(Choice::lineType));
    cboDefComM->clear();
    cboDefComM->addItems(choiceNames(Choice::comMode));
    cboDefDoho->clear();
    cboDefDoho->addItems(choiceNames(Choice::relayOutput));

    DefaultInfo info = {};
    (void)VN_IniInfoGetDefaultInfo(info);   // a failure leaves an empty block

    // The texts go in before the check box handlers run, so that the handlers can still empty the
    // group that does not apply.
    setDefText(1, fieldToStr(info.busho));
    setDefText(2, fieldToStr(info.faxNo));
    setDefText(3, fieldToStr(info.telNo));
    setDefText(4, fieldToStr(info.email));
    setDefText(5, fieldToStr(info.memo));
    txtPBox[1]->setText(fieldToStr(info.boxNo));
    txtPBox[2]->setText(fieldToStr(info.boxPass));
    txtDoho[1]->setText(fieldToStr(info.relayId));
    txtDoho[2]->setText(fieldToStr(info.dohoList));

    setListIndex(cboDefNaisen, info.naisen);
    setListIndex(cboDefComM, info.comMode);
    setListIndex(cboDefDoho, info.relayOutput);

    // The group not chosen is emptied first, so that texts a block holds for the other group
    // are never shown, or stored again, with the chosen one.
    switch (info.sendOption) {
    // Relay broadcast: the first handler empties and locks the box fields, the second opens the
    // relay fields and disables chkDefBox.
    case 2:
        chkDefBox->setChecked(false);
        chkDefBox_Click();
        chkDefDoho->setChecked(true);
        chkDefDoho_Click();
        break;
    case 1:
        // Confidential box, the mirror of the case above: the relay fields are emptied, then the
        // box fields are opened and chkDefDoho is disabled.
        chkDefDoho->setChecked(false);
        chkDefDoho_Click();
        chkDefBox->setChecked(true);
        chkDefBox_Click();
        break;
    // Neither group applies: both handlers run unchecked, so both sets of fields are emptied and
    // locked while both check boxes stay available.
    case 0:
        chkDefBox->setEnabled(true);
        chkDefDoho->setEnabled(true);
        chkDefBox->setChecked(false);
        chkDefDoho->setChecked(false);
        chkDefBox_Click();
        chkDefDoho_Click();
        break;
    default:
        break;
    }
}

// ---- Check boxes ---------------------------------------------------------------------------

void frmDefault::chkDefBox_Click()
{
    // Checking opens this group and locks the other one with its check box; the user has to
    // uncheck it to reach the relay broadcast.
    if (chkDefBox->isChecked()) {
        for (int i = 1; i <= 2; ++i) {
            lblPBox[i]->setEnabled(true);
            txtPBox[i]->setEnabled(true);
        }
        chkDefDoho->setEnabled(false);
        for (int i = 1; i <= 3; ++i)
            lblDoho[i]->setEnabled(false);
        // The relay fields are only locked here; emptying them is the work of the unchecked branch
        // of chkDefDoho_Click.
        txtDoho[1]->setEnabled(false);
        txtDoho[2]->setEnabled(false);
        cboDefDoho->setEnabled(false);
    } else {
        for (int i = 1; i <= 2; ++i) {
            lblPBox[i]->setEnabled(false);
            // The text must go and not just be locked: cmdDefOK_Click stores the box number
            // whether or not the group is checked, and a number left behind would make the send
            // option 1.
            txtPBox[i]->clear();
            txtPBox[i]->setEnabled(false);
        }
        chkDefDoho->setEnabled(true);
    }
}

// The counterpart of chkDefBox_Click for the relay group. When checked it also empties the box
// fields, so that only one group can bring texts to the save.
void frmDefault::chkDefDoho_Click()
{
    if (chkDefDoho->isChecked()) {
        for (int i = 1; i <= 3; ++i)
            lblDoho[i]->setEnabled(true);
        txtDoho[1]->setEnabled(true);
        txtDoho[2]->setEnabled(true);
        cboDefDoho->setEnabled(true);
        chkDefBox->setEnabled(false);
        for (int i = 1; i <= 2; ++i) {
            lblPBox[i]->setEnabled(false);
            txtPBox[i]->clear();
            txtPBox[i]->setEnabled(false);
        }
    } else {
        for (int i = 1; i <= 3; ++i)
            lblDoho[i]->setEnabled(false);
        // A station ID left here would make cmdDefOK_Click store send option 2 although the group
        // is unchecked. The output choice goes back to its first item for the same reason: it is
        // stored in either case.
        txtDoho[1]->clear();
        txtDoho[2]->clear();
        cboDefDoho->setCurrentIndex(0);
        txtDoho[1]->setEnabled(false);
        txtDoho[2]->setEnabled(false);
        cboDefDoho->setEnabled(false);
        chkDefBox->setEnabled(true);
    }
}

// ---- Buttons -------------------------------------------------------------------------------

void frmDefault::cmdDefClear_Click()
{
    // Clearing changes the controls only; the stored defaults stay until OK is pressed, and Cancel
    // still keeps them.
    for (int i = 1; i <= 5; ++i)
        setDefText(i, QString());
    chkDefBox->setEnabled(true);
    chkDefDoho->setEnabled(true);
    chkDefBox->setChecked(false);
    chkDefDoho->setChecked(false);
    // setChecked has not run the handlers, so they are called to empty and lock both groups.
    chkDefBox_Click();
    chkDefDoho_Click();
    cboDefNaisen->setCurrentIndex(2);
    cboDefComM->setCurrentIndex(0);
}

// Turns the first fault of the confidential box into an index of the messages in cmdDefOK_Click,
// with 0 for no fault. Further faults are not looked at: the user sees one message at a time.
int16_t frmDefault::checkDefPbox(const QString& boxNo, const QString& password)
{
    const RecordFaults faults = checkConfidentialBox(boxNo, password);
    if (faults.empty())
        return 0;
    switch (faults.front().code) {
    case RuleCode::badNumber: return 1;
    case RuleCode::badPassword: return 2;
    // Any other fault shares the message asking for a box number.
    default: return 3;
    }
}

// The same scheme for the relay broadcast. The returned number picks the text in cmdDefOK_Click,
// so the cases here and the message table there must be changed together.
int16_t frmDefault::checkDefDoho(const QString& stationId, const QString& list, int relayOutput)
{
    const RecordFaults faults = checkRelayBroadcast(stationId, list, relayOutput);
    if (faults.empty())
        return 0;
    switch (faults.front().code) {
    case RuleCode::badNumber: return 1;
    case RuleCode::badList: return 2;
    case RuleCode::outputWithoutRelay: return 3;
    case RuleCode::listWithoutId: return 4;
    // Any other fault shares the message asking for the list of destinations.
    default: return 5;
    }
}

void frmDefault::cmdDefOK_Click()
{
    for (int i = 1; i <= 5; ++i) {
        const QString text = defText(i);
        // The limit counts bytes while left() counts characters, so getFitLength converts between
        // them. The cut text is put back into the control, and the checks and the save below read
        // it from there.
        const QString cut = text.left(getFitLength(text, maxLenDef[i]));
        if (cut != text)
            setDefText(i, cut);
    }

    // A true result means a fault. Each failed check returns without accept(), so the dialog stays
    // open with the input and nothing has been stored.
    if (checkFaxNumber(defText(2))) {
        msgBox(QStringLiteral("[ﾌｧｸｽ番号]に不正な文字があります。\r\n\r\n"
                              "' [ 'と' ] '以外の半角英数字文字のみ入力可能です。"),
               vbCritical, kCaption);
        return;
    }

    // Read after the trimming above, so the text that is checked is the one that is stored.
    const QString dept = defText(1);
    if (checkDepartment(dept)) {
        msgBox(QStringLiteral("所属は２行以内で設定してください。"), vbCritical, kCaption);
        txtDefDept->setFocus();
        return;
    }

    // A fresh block: every byte that no value takes stays 0.
    DefaultInfo info = {};
    strToField(dept, info.busho);
    strToField(defText(2), info.faxNo);
    strToField(defText(3), info.telNo);
    strToField(defText(4), info.email);
    strToField(defText(5), info.memo);
    // The list position itself is the stored value, and setListIndex turns it back into a position
    // on the next opening. Reordering the choices would change the meaning of stored blocks.
    info.naisen = int16_t(cboDefNaisen->currentIndex());
    info.comMode = int16_t(cboDefComM->currentIndex());

    const QString boxNo = txtPBox[1]->text();
    const QString password = txtPBox[2]->text();
    // The rules apply only to a checked group; an unchecked one has been emptied by its handler.
    if (chkDefBox->isChecked()) {
        const int16_t code = checkDefPbox(boxNo, password);
        if (code != 0) {
            // Indexed by the code from checkDefPbox; entry 0 is not used, as 0 means no fault.
            static const char* const messages[4] = {
                "", "[宛先局のボックス番号]に誤りがあります。", "[暗証番号]に誤りがあります。",
                "[宛先局のボックス番号]を指定してください。"};
            msgBox(QString::fromUtf8(messages[code]) + kCrLf, vbCritical, kCaption);
            (code == 2 ? txtPBox[2] : txtPBox[1])->setFocus();
            return;
        }
    }
    // Written whether or not the group is checked, so an unchecked group stores empty fields.
    strToField(boxNo, info.boxNo);
    strToField(password, info.boxPass);

    const QString stationId = txtDoho[1]->text();
    const QString list = txtDoho[2]->text();
    if (chkDefDoho->isChecked()) {
        // The output choice is passed too, because it is checked together with the ID and the
        // list: output at the relay station is refused while one of them is blank.
        const int16_t code = checkDefDoho(stationId, list, cboDefDoho->currentIndex());
        if (code != 0) {
            static const char* const messages[6] = {
                "", "中継局ＩＤに誤りがあります。", "[同報宛先の短縮番号]に誤りがあります。",
                "[中継局 ID]あるいは[同報宛先の短縮番号]を空白の状態で\r\n"
                "[中継局に出力]を[する]に指定することはできません。",
                "[中継局 ID]を指定してください。", "[同報宛先の短縮番号]を指定してください。"};
            msgBox(QString::fromUtf8(messages[code]) + kCrLf, vbCritical, kCaption);
            (code == 1 ? txtDoho[1] : txtDoho[2])->setFocus();
            return;
        }
    }
    // These follow the same pattern as the box fields: checked only if the group is chosen, but
    // stored in either case.
    strToField(stationId, info.relayId);
    strToField(list, info.dohoList);
    info.relayOutput = int16_t(cboDefDoho->currentIndex());

    // The groups' checks passed: a station ID stands for a relay broadcast, a box number for a
    // box.
    if (!stationId.isEmpty())
        info.sendOption = 2;
    else if (!boxNo.isEmpty())
        info.sendOption = 1;
    else
        info.sendOption = 0;

    // The block is saved in one call after all checks, so a refused input cannot leave half of the
    // defaults changed. The dialog closes whatever the save returns.
    reportSettingsSave(VN_IniInfoSetDefaultInfo(info));
    accept();
}

void frmDefault::keyPressEvent(QKeyEvent* event)
{
    // The Cancel button is handed over for the shared key handling; keys it does not take go on to
    // QDialog.
    if (!handleFixedDialogKey(this, event, cmdDefCan))
        QDialog::keyPressEvent(event);
}
