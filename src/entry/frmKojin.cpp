/*
 * Edits the record of one individual in a dialog, working on the shared kojinRec. In normal use
 * the constructor loads the entry kjnIdxNo, dispKojin fills the fields, and OK trims and checks
 * them, copies them into kojinRec and lets okNormal write the table and tell the host. With
 * normalEntry 0 kojinRec arrives filled, only missing required fields can be typed in, and the
 * buttons leave their answer in taiwaResult without writing to the table. normalEntry, kjnLoadMode
 * and kjnIdxNo must therefore be set before construction. unload gives the shared state back once,
 * at close or at destruction.
 */
#include "entry/frmKojin.h"

#include "app/cutentry.h"
#include "app/globals.h"
#include "app/menurules.h"
#include "app/textrules.h"
#include "entry/edithost.h"
#include "entry/frmDoho.h"
#include "entry/frmPbox.h"
#include "store/cp932.h"
#include "store/recordrules.h"
#include "store/vn.h"
#include "ui/deptedit.h"
#include "ui/desktop.h"
#include "ui/fieldrules.h"
#include "ui/fonts.h"
#include "ui/placement.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The window that instance() hands out, nullptr when none is open; the constructor sets it and
// unload clears it.
frmKojin* current = nullptr;

const QString kCrLf = QStringLiteral("\r\n");

const QString kMsgBadFax = QStringLiteral(
    "[ﾌｧｸｽ番号]に不正な文字があります。\r\n\r\n' [ 'と' ] '以外の半角英数字文字のみ入力可能です");
const QString kMsgPboxOpen = QStringLiteral("親展送信画面が開かれています。");
const QString kMsgDohoOpen = QStringLiteral("中継同報画面が開かれています。");
const QString kMsgFull = QStringLiteral(
    "個人データ数が最大件数まで登録されています。\r\n\r\nこのデータは登録できません！");
const QString kMsgWriteError = QStringLiteral("個人データ書き込みエラー");
const QString kTaiwaTail = QStringLiteral(
    "「登録しない」ﾎﾞﾀﾝを押下すると、このﾚｺｰﾄﾞは登録されません。\r\n"
    "「読み込み中止」ﾎﾞﾀﾝを押下すると、以降のﾃﾞｰﾀ読み込みを中止します。");


// A list index from a stored byte; a value the list does not have shows its first item.
void setListIndex(QComboBox* box, int value)
{
    box->setCurrentIndex(value >= 0 && value < box->count() ? value : 0);
}

} // namespace

// ---- Window --------------------------------------------------------------------------------

frmKojin::frmKojin(EditHost* host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      host(host)
{
    current = this;
    // The mode is fixed at opening, so a later change of normalEntry does not reach an open
    // window. Only in normal use does closing delete the window; after an import it must be
    // disposed of by its owner.
    normalMode = normalEntry != 0;
    if (normalMode)
        setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmKojin"));
    setFont(gothicFont(9));
    registerWindow(4, this);

    openWindowFlags[4] = 1;
    createControls();
    // This enables all fields, so it has to run before dispKojinTaiwa, which locks most of them
    // again.
    initKojinButtons();

    if (normalMode) {
        // A pasted entry that was cut is no longer in the table: it comes from the cut's copy.
        // An entry that cannot be read shows nothing of the destination that the working
        // record held before.
        pastedFromCut = kjnIdxNo > 0 && kjnLoadMode == 1 && cutKojin(kjnIdxNo, kojinRec);
        if (kjnIdxNo > 0 && !pastedFromCut && VN_readKojin(kojinRec, kjnIdxNo) != 0) {
            showErrMsg(4, QStringLiteral("個人データ読み出しエラー"));
            clearKojinRec(kojinRec);
        }
        dispKojin();
    } else {
        cmdKjnOK->setText(QStringLiteral("登録する"));
        cmdKjnCan->setText(QStringLiteral("登録しない"));
        cmdHLP->setText(QStringLiteral("読み込み中止"));
        for (QPushButton* b : {cmdKjnOK, cmdKjnCan, cmdHLP})
            b->setFixedWidth(twipsToPixels(1250));
        dispKojinTaiwa();
    }

    // The size is fixed only now, because the button widths and texts above still change what
    // sizeHint returns.
    setFixedSize(sizeHint());
    centreOnAvailableScreen(this);
    txtKjn[1]->setFocus();
}

frmKojin::~frmKojin()
{
    // Covers a window that is deleted without a close event; after a normal close unload returns
    // at once.
    unload();
}

frmKojin* frmKojin::instance()
{
    return current;
}

bool frmKojin::IsEqualKOJIN() const
{
    // The leading :: reaches the free function, which the member of the same name hides.
    // kojinRecSaved is meaningful only after okNormal has read the entry into it.
    return ::IsEqualKOJIN(kojinRecSaved, kojinRec);
}

bool frmKojin::IsLegalFaxNumber(const QString& ch)
{
    // Only the first character is tested, and an empty string counts as not legal.
    return !ch.isEmpty() && isFaxNumberChar(ch.at(0));
}

// Labels, boxes, captions and maxLen share the indexes 1 to 7. Slot 0 is unused and txtKjn[3]
// stays unset, because the department has its own control, so code that runs over the fields must
// go through fieldWidget, fieldText and setFieldText.
void frmKojin::createControls()
{
    const QString captions[8] = {QString(), QStringLiteral("名前(&N)"),
                                 QStringLiteral("ふりがな(&S)"), QStringLiteral("所属(&W)"),
                                 QStringLiteral("ﾌｧｸｽ番号(&F)"), QStringLiteral("電話番号(&T)"),
                                 QStringLiteral("E-mail(&E)"), QStringLiteral("メモ(&M)")};
    // Visible width of each box in half-width characters.
    const int visible[8] = {0, 40, 64, 40, 48, 32, 32, 64};
    const QFontMetrics fm(font());
    const int charWidth = fm.horizontalAdvance(QLatin1Char('0'));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    for (int i = 1; i <= 7; ++i) {
        lblKjn[i] = new QLabel(captions[i], this);
        lblKjn[i]->setObjectName(QStringLiteral("lblKjn(%1)").arg(i));
        QWidget* box = nullptr;
        if (i == 3) {
            txtKjnDept = new DeptEdit(this);
            txtKjnDept->setObjectName(QStringLiteral("txtKjn(3)"));
            txtKjnDept->setVisibleChars(visible[3]);
            box = txtKjnDept;
        } else {
            txtKjn[i] = new QLineEdit(this);
            txtKjn[i]->setObjectName(QStringLiteral("txtKjn(%1)").arg(i));
            // With a '0' 7 pixels wide, the name box becomes 7 * 40 + 10 = 290 pixels.
            txtKjn[i]->setFixedWidth(charWidth * visible[i] + 10);
            FieldRules* rules = FieldRules::install(txtKjn[i], maxLen[i],
                                                    FieldRules::Limit::AfterTyping, true);
            // The fax number box refuses illegal characters as they are entered; OK still tests
            // the whole text with checkFaxNumber, since setText can bring in stored or default
            // values.
            if (i == 4)
                rules->setRefuse([](const QString&, int, const QString& ch) {
                    return !IsLegalFaxNumber(ch);
                });
            box = txtKjn[i];
        }
        lblKjn[i]->setBuddy(box);
        grid->addWidget(lblKjn[i], i - 1, 0, i == 3 ? Qt::AlignTop : Qt::AlignVCenter);
        if (i == 4) {
            cboKjnNaisen = new QComboBox(this);
            cboKjnNaisen->setObjectName(QStringLiteral("cboKjnNaisen"));
            auto* row = new QHBoxLayout;
            row->addWidget(box);
            row->addWidget(cboKjnNaisen);
            row->addStretch();
            grid->addLayout(row, i - 1, 1);
        } else {
            grid->addWidget(box, i - 1, 1, Qt::AlignLeft);
        }
    }

    chkKjnOKO = new QCheckBox(QStringLiteral("お好み登録(&L) "), this);
    chkKjnOKO->setObjectName(QStringLiteral("chkKjnOKO"));
    cboKjnOKO = new QComboBox(this);
    cboKjnOKO->setObjectName(QStringLiteral("cboKjnOKO"));
    cboKjnOKO->setMinimumContentsLength(16);
    lblComM = new QLabel(QStringLiteral("通信モード(&R)"), this);
    lblComM->setObjectName(QStringLiteral("lblComM"));
    cboComM = new QComboBox(this);
    cboComM->setObjectName(QStringLiteral("cboComM"));
    cboComM->setMinimumContentsLength(10);
    lblComM->setBuddy(cboComM);
    grid->addWidget(chkKjnOKO, 7, 0);
    grid->addWidget(cboKjnOKO, 7, 1, Qt::AlignLeft);
    grid->addWidget(lblComM, 8, 0);
    grid->addWidget(cboComM, 8, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    cmdPBOX = new QPushButton(QStringLiteral("親展ボックス指定"), this);
    cmdPBOX->setObjectName(QStringLiteral("cmdPBOX"));
    cmdDoho = new QPushButton(QStringLiteral("中継同報"), this);
    cmdDoho->setObjectName(QStringLiteral("cmdDoho"));
    // Both as wide as the longer caption with a margin of one character height at each side,
    // so that the text keeps clear of the border at every scale.
    const QFontMetrics metrics = cmdPBOX->fontMetrics();
    const int optionWidth = std::max(cmdPBOX->sizeHint().width(),
                                     metrics.horizontalAdvance(cmdPBOX->text()) + 2 * metrics.height());
    cmdPBOX->setMinimumWidth(optionWidth);
    cmdDoho->setMinimumWidth(optionWidth);
    auto* options = new QHBoxLayout;
    options->addWidget(cmdPBOX);
    options->addWidget(cmdDoho);
    options->addStretch();

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    lblDate = new QLabel(this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    cmdKjnOK = new QPushButton(this);
    cmdKjnOK->setObjectName(QStringLiteral("cmdKjnOK"));
    cmdKjnCan = new QPushButton(this);
    cmdKjnCan->setObjectName(QStringLiteral("cmdKjnCan"));
    cmdHLP = new QPushButton(this);
    cmdHLP->setObjectName(QStringLiteral("cmdHLP"));
    auto* foot = new QHBoxLayout;
    foot->addWidget(lblDate);
    foot->addStretch();
    foot->addWidget(cmdKjnOK);
    foot->addWidget(cmdKjnCan);
    foot->addWidget(cmdHLP);
    // Push buttons in a QDialog are auto-default, so Enter in a field would press one of them.
    // Here Enter is meant to move on to the next control.
    for (QPushButton* b : {cmdPBOX, cmdDoho, cmdKjnOK, cmdKjnCan, cmdHLP})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->addLayout(grid);
    layout->addLayout(options);
    layout->addWidget(line);
    layout->addLayout(foot);

    for (QWidget* w : {static_cast<QWidget*>(cboKjnNaisen), static_cast<QWidget*>(chkKjnOKO),
                       static_cast<QWidget*>(cboKjnOKO), static_cast<QWidget*>(cboComM)})
        FieldRules::installEnterMovesOn(w);

    const QList<QWidget*> order = {txtKjn[1], txtKjn[2], txtKjnDept, txtKjn[4], cboKjnNaisen,
                                   txtKjn[5], txtKjn[6], txtKjn[7], chkKjnOKO, cboKjnOKO,
                                   cboComM, cmdPBOX, cmdDoho, cmdKjnOK, cmdKjnCan, cmdHLP};
    // The chain must be set pair by pair from front to back; the 16 controls give 15 pairs.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    connect(cmdKjnOK, &QPushButton::clicked, this, &frmKojin::cmdKjnOK_Click);
    connect(cmdKjnCan, &QPushButton::clicked, this, &frmKojin::cmdKjnCan_Click);
    connect(cmdHLP, &QPushButton::clicked, this, &frmKojin::cmdHLP_Click);
    connect(cmdPBOX, &QPushButton::clicked, this, &frmKojin::cmdPBOX_Click);
    connect(cmdDoho, &QPushButton::clicked, this, &frmKojin::cmdDoho_Click);
    // toggled also fires when code changes the check mark, but not when setChecked leaves it as it
    // was. The display methods therefore set the enabling of cboKjnOKO themselves.
    connect(chkKjnOKO, &QCheckBox::toggled, this, &frmKojin::chkKjnOKO_Click);
}

void frmKojin::initKojinButtons()
{
    cmdKjnOK->setText(QStringLiteral("OK"));
    cmdKjnCan->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    cmdHLP->setText(QStringLiteral("ヘルプ"));
    for (QPushButton* b : {cmdKjnOK, cmdKjnCan, cmdHLP})
        b->setFixedWidth(twipsToPixels(1000));
    for (int i = 1; i <= 7; ++i) {
        lblKjn[i]->setEnabled(true);
        fieldWidget(i)->setEnabled(true);
    }
    for (QWidget* w : {static_cast<QWidget*>(cboKjnNaisen), static_cast<QWidget*>(chkKjnOKO),
                       static_cast<QWidget*>(cboKjnOKO), static_cast<QWidget*>(lblComM),
                       static_cast<QWidget*>(cboComM), static_cast<QWidget*>(cmdPBOX),
                       static_cast<QWidget*>(cmdDoho)})
        w->setEnabled(true);
}

void frmKojin::dispKojin()
{
    const bool correction = kjnLoadMode == 2;
    // Three cases follow from the two globals. Mode 2 corrects an entry; mode 1 with kjnIdxNo 25
    // starts a new entry from the contents of 25; kjnIdxNo 0 in a mode other than 2 starts from an
    // empty record and the default settings.
    const bool copyOfEntry = correction || kjnIdxNo != 0;
    if (correction) {
        setWindowTitle(QStringLiteral("個人データ修正"));
        lblDate->setText(getRegDateCaption(kojinRec.regYear, kojinRec.regMonthDay));
    } else {
        setWindowTitle(QStringLiteral("個人データ新規登録"));
        lblDate->setText(getTodayCaption());
    }

    // A fresh entry starts from a clean record: nothing that an import, an undo or another
    // window left in the working record goes into the new entry.
    if (!copyOfEntry)
        clearKojinRec(kojinRec);

    txtKjn[2]->clear();
    DefaultInfo defaults = {};
    (void)VN_IniInfoGetDefaultInfo(defaults);   // the settings' Gets always give a usable block

    if (kjnIdxNo != 0) {
        setFieldText(1, fieldToStr(kojinRec.name));
        // A copy leaves the reading empty, so the user has to enter one: setKojinData stops with 2
        // while it is not set.
        if (correction)
            setFieldText(2, fieldToStr(kojinRec.yomi));
        setFieldText(3, fieldToStr(kojinRec.busho));
        setFieldText(4, fieldToStr(kojinRec.faxNo));
        setFieldText(5, fieldToStr(kojinRec.telNo));
        setFieldText(6, fieldToStr(kojinRec.email));
        setFieldText(7, fieldToStr(kojinRec.memo));
    } else {
        setFieldText(3, fieldToStr(defaults.busho));
        setFieldText(4, fieldToStr(defaults.faxNo));
        setFieldText(5, fieldToStr(defaults.telNo));
        setFieldText(6, fieldToStr(defaults.email));
        setFieldText(7, fieldToStr(defaults.memo));
        // No control of this window shows the send option, so the default goes straight into the
        // record.
        kojinRec.sendOption = uint8_t(defaults.sendOption);
    }

    cboKjnNaisen->clear();
    cboKjnNaisen->addItems(choiceNames(Choice::lineType));
    setListIndex(cboKjnNaisen, copyOfEntry ? kojinRec.naisen : defaults.naisen);

    cboKjnOKO->clear();
    for (const QString& name : okonomiNames)
        cboKjnOKO->addItem(name);
    const int favorites = copyOfEntry ? kojinRec.okonomi : 0;
    // The record counts favorites from 1 and the list from 0: a stored 3 selects index 2, and
    // setKojinData writes 2 + 1 = 3 back. 0 and values above 5 mean no favorite.
    if (favorites < 1 || favorites > 5) {
        cboKjnOKO->setCurrentIndex(0);
        chkKjnOKO->setChecked(false);
        cboKjnOKO->setEnabled(false);
    } else {
        cboKjnOKO->setCurrentIndex(favorites - 1);
        chkKjnOKO->setChecked(true);
        cboKjnOKO->setEnabled(true);
    }

    cboComM->clear();
    for (const QString& name : comModeNames)
        cboComM->addItem(name);

    // Only the fields that belong to the default send option are taken over, 2 for the relay and 1
    // for the box. Filling both sets would make cmdPBOX_Click and cmdDoho_Click each refuse
    // because of the other.
    if (!copyOfEntry) {
        if (kojinRec.sendOption == 2) {
            strToField(fieldToStr(defaults.relayId), kojinRec.relayId);
            strToField(fieldToStr(defaults.dohoList), kojinRec.dohoList);
            kojinRec.relayOutput = uint8_t(defaults.relayOutput);
        } else if (kojinRec.sendOption == 1) {
            strToField(fieldToStr(defaults.boxNo), kojinRec.boxNo);
            strToField(fieldToStr(defaults.boxPass), kojinRec.boxPass);
        }
    }
    // Flags 6 and 7 stand for an open frmPbox and frmDoho; OK and Cancel are refused while one of
    // them is set.
    openWindowFlags[6] = 0;
    openWindowFlags[7] = 0;

    setListIndex(cboComM, copyOfEntry ? kojinRec.comMode : defaults.comMode);
}

// Shows the record of an import as it stands in kojinRec. It relies on initKojinButtons having
// enabled the controls, because it only ever disables them.
void frmKojin::dispKojinTaiwa()
{
    setWindowTitle(QStringLiteral("個人データ新規登録"));
    lblDate->setText(getTodayCaption());

    setFieldText(1, fieldToStr(kojinRec.name));
    setFieldText(2, fieldToStr(kojinRec.yomi));
    setFieldText(3, fieldToStr(kojinRec.busho));
    setFieldText(4, fieldToStr(kojinRec.faxNo));
    setFieldText(5, fieldToStr(kojinRec.telNo));
    setFieldText(6, fieldToStr(kojinRec.email));
    setFieldText(7, fieldToStr(kojinRec.memo));

    cboKjnNaisen->clear();
    cboKjnNaisen->addItems(choiceNames(Choice::lineType));
    setListIndex(cboKjnNaisen, kojinRec.naisen);
    cboKjnOKO->clear();
    for (const QString& name : okonomiNames)
        cboKjnOKO->addItem(name);
    // An imported entry starts without a favorite and the box is locked below, so setKojinData
    // stores 0 in okonomi.
    cboKjnOKO->setCurrentIndex(0);
    chkKjnOKO->setChecked(false);
    cboKjnOKO->setEnabled(false);
    cboComM->clear();
    for (const QString& name : comModeNames)
        cboComM->addItem(name);
    setListIndex(cboComM, kojinRec.comMode);

    // Only the missing required fields can be typed in.
    for (int i : {1, 2, 4}) {
        if (!fieldText(i).isEmpty()) {
            fieldWidget(i)->setEnabled(false);
            lblKjn[i]->setEnabled(false);
        }
    }
    for (int i : {3, 5, 6, 7}) {
        fieldWidget(i)->setEnabled(false);
        lblKjn[i]->setEnabled(false);
    }
    for (QWidget* w : {static_cast<QWidget*>(cboKjnNaisen), static_cast<QWidget*>(chkKjnOKO),
                       static_cast<QWidget*>(cboKjnOKO), static_cast<QWidget*>(lblComM),
                       static_cast<QWidget*>(cboComM), static_cast<QWidget*>(cmdPBOX),
                       static_cast<QWidget*>(cmdDoho)})
        w->setEnabled(false);
}

// ---- Fields --------------------------------------------------------------------------------

QWidget* frmKojin::fieldWidget(int index) const
{
    // txtKjn[3] is never created, so index 3 must be diverted here. Valid indexes are 1 to 7.
    if (index == 3)
        return txtKjnDept;
    return txtKjn[index];
}

QString frmKojin::fieldText(int index) const
{
    if (index == 3)
        return txtKjnDept->storedText();
    return txtKjn[index]->text();
}

void frmKojin::setFieldText(int index, const QString& text)
{
    if (index == 3) {
        txtKjnDept->setStoredText(text);
        return;
    }
    txtKjn[index]->setText(text);
}

void frmKojin::focusField(int index)
{
    fieldWidget(index)->setFocus();
}

// Cuts texts that are longer than their field in the record. Only a changed text is set again, as
// setText would move the cursor in the other boxes. It runs before the checks, so that they see
// what will be stored.
void frmKojin::trimFields()
{
    for (int i = 1; i <= 7; ++i) {
        const QString text = fieldText(i);
        const QString cut = text.left(getFitLength(text, maxLen[i]));
        if (cut != text)
            setFieldText(i, cut);
    }
}

// Copies the controls into kojinRec and returns 0, or the index of the first required field that
// is not set: 1, 2 or 4. After such a return the record is partly filled, for example with the
// name when the reading is missing; the next OK writes these fields again. The send option and the
// box and relay fields are not touched.
int16_t frmKojin::setKojinData()
{
    const QString name = fieldText(1);
    if (checkText(RecField::name, name) == RuleCode::notSet)
        return 1;
    strToField(name, kojinRec.name);
    const QString yomi = fieldText(2);
    if (checkText(RecField::yomi, yomi) == RuleCode::notSet)
        return 2;
    strToField(yomi, kojinRec.yomi);
    const QString fax = fieldText(4);
    if (checkText(RecField::faxNo, fax) == RuleCode::notSet)
        return 4;
    strToField(fax, kojinRec.faxNo);
    strToField(fieldText(3), kojinRec.busho);
    strToField(fieldText(5), kojinRec.telNo);
    strToField(fieldText(6), kojinRec.email);
    strToField(fieldText(7), kojinRec.memo);
    kojinRec.naisen = uint8_t(cboKjnNaisen->currentIndex());
    kojinRec.okonomi = uint8_t(chkKjnOKO->isChecked() ? cboKjnOKO->currentIndex() + 1 : 0);
    kojinRec.comMode = uint8_t(cboComM->currentIndex());
    return 0;
}

// ---- Buttons -------------------------------------------------------------------------------

void frmKojin::cmdKjnOK_Click()
{
    if (!normalMode) {
        checkKojinTaiwa();
        return;
    }
    trimFields();
    if (checkFaxNumber(fieldText(4))) {
        msgBox(kMsgBadFax, vbCritical, windowTitle());
        return;
    }
    (void)VN_readDataCount(kojinCount, groupCount);
    // Closing this window would close the two dialogs as well, so OK waits until they are gone.
    // These refusals come before setKojinData and leave kojinRec as it was.
    if (openWindowFlags[6] != 0) {
        msgBox(kMsgPboxOpen, vbCritical, windowTitle());
        return;
    }
    if (openWindowFlags[7] != 0) {
        msgBox(kMsgDohoOpen, vbCritical, windowTitle());
        return;
    }
    if (kojinCount > kMaxKojin) {
        msgBox(kMsgFull, vbCritical, windowTitle());
        return;
    }
    switch (setKojinData()) {
    case 1:
        showErrMsg(4, QStringLiteral("名前が設定されていません。"));
        focusField(1);
        return;
    case 2:
        showErrMsg(4, QStringLiteral("ふりがなが設定されていません。"));
        focusField(2);
        return;
    case 4:
        showErrMsg(4, QStringLiteral("ﾌｧｸｽ番号が設定されていません。"));
        focusField(4);
        return;
    default:
        break;
    }
    const QString dept = fieldText(3);
    // The check works on the Shift-JIS bytes of the text, and 1 means too many lines. An empty
    // department is allowed and skips it.
    if (!dept.isEmpty() && VN_checkComField(toSjis(dept).constData(), 0) == 1) {
        showErrMsg(4, QStringLiteral("所属は２行以内で設定してください。"));
        focusField(3);
        return;
    }
    okNormal();
}

void frmKojin::okNormal()
{
    // A correction that changed nothing is written back as it was, registration date and all.
    // A pasted copy is a new registration even when it ends up equal to its source.
    int16_t writeIdx = 0;
    // The order matters: the comparison is valid only once the read has filled kojinRecSaved. If
    // the read fails, the entry is treated as changed.
    if (kjnLoadMode == 2 && kjnIdxNo != 0 && VN_readKojin(kojinRecSaved, kjnIdxNo) == 0
        && IsEqualKOJIN()) {
        writeIdx = kjnIdxNo;
    } else {
        // A correction of entry 25 writes to 25, while a copy of 25 passes 0 and becomes a new
        // entry.
        writeIdx = kjnLoadMode == 2 ? kjnIdxNo : 0;
        host->commitPendingEdit();
        kojinRec.regYear = todayYear;
        kojinRec.regMonthDay = todayMonthDay;
    }

    // A paste after a cut is a move: the entry comes back under its number and into the groups
    // it was cut from (those that still exist and have room), as an undo of the cut would
    // bring it, and then takes what the window holds.
    bool movedBack = false;
    // For a cut entry 25, writeIdx goes from 0 to 25 once VN_undoKojin has brought it back. If
    // that fails, writeIdx stays 0 and the contents are registered as a new entry.
    if (pastedFromCut && VN_undoKojin(kjnIdxNo) == 0) {
        movedBack = true;
        writeIdx = kjnIdxNo;
    }
    const int16_t result = VN_writeKojin(kojinRec, writeIdx, -1);
    if (result != 0 && movedBack)
        (void)VN_delKojin(kjnIdxNo);   // back to the table the paste began from
    // Cleared only after a successful write, so that another OK after a failure tries the move
    // again.
    if (result == 0)
        pastedFromCut = false;
    if (result != 0) {
        // The entry was not stored: say so and keep the window, so that nothing typed is lost.
        msgBox(result == 5 ? kMsgFull : kMsgWriteError, vbCritical, windowTitle());
        return;
    }
    // The window may be deleted by its close: the host is kept for what follows.
    EditHost* told = host;
    told->tableChanged();
    told->listAgain();

    // Closing runs unload, which calls entryWindowClosed on the host. The states are set after
    // that, so they are what editStateChanged reports last.
    close();
    lastEntrySaved = -1;
    prevMainState = 9;
    // State 9 leaves Undo and Paste of the list off; after a move, Undo takes the entry out again.
    mainState = movedBack ? kStateCutPastedBack : 9;
    told->editStateChanged(mainState);
}

// The OK of an import. The fax number is tested for illegal characters first, so that error is
// reported even when the name is missing too. On success taiwaResult becomes 1 and kojinRec holds
// the completed record; on an error the window stays open and taiwaResult keeps its value.
int16_t frmKojin::checkKojinTaiwa()
{
    trimFields();
    int16_t code = checkFaxNumber(fieldText(4)) ? 4 : 0;
    if (code == 0)
        code = setKojinData();
    if (code <= 0) {
        taiwaResult = 1;
        close();
        return code;
    }
    QString msg;
    if (code == 1)
        msg = QStringLiteral("名前の設定が不正です。");
    else if (code == 2)
        msg = QStringLiteral("ふりがなの設定が不正です。");
    else
        msg = QStringLiteral("ﾌｧｸｽ番号の設定が不正です。");
    showErrMsg(4, msg + kCrLf + kTaiwaTail);
    // A required field that the import had filled is locked, so the cursor moves only to one that
    // can be typed in.
    if (fieldWidget(code)->isEnabled())
        focusField(code);
    return code;
}

void frmKojin::cmdKjnCan_Click()
{
    if (!normalMode) {
        taiwaResult = 2;
        close();
        return;
    }
    (void)VN_readDataCount(kojinCount, groupCount);
    // Unlike OK, Cancel also brings the dialog that is still open to the front, so the user can
    // find and close it.
    if (openWindowFlags[6] != 0) {
        msgBox(kMsgPboxOpen, vbCritical, windowTitle());
        if (frmPbox* box = frmPbox::instance()) {
            box->raise();
            box->activateWindow();
        }
        return;
    }
    if (openWindowFlags[7] != 0) {
        msgBox(kMsgDohoOpen, vbCritical, windowTitle());
        if (frmDoho* doho = frmDoho::instance()) {
            doho->raise();
            doho->activateWindow();
        }
        return;
    }
    if (kojinCount < kMaxKojin) {
        close();
        lastEntrySaved = 0;
        // A pending command 13 ends with the cancel: editCommand falls back to mainState and the
        // host is told.
        if (editCommand == 13) {
            editCommand = mainState;
            host->editStateChanged(mainState);
        }
    } else {
        close();
    }
}

void frmKojin::cmdHLP_Click()
{
    if (!normalMode) {
        taiwaResult = 3;
        close();
        return;
    }
    showHelp(helpContext, 1000);
}

void frmKojin::chkKjnOKO_Click()
{
    // Leaves the chosen item alone; setKojinData ignores it while the box is not checked.
    cboKjnOKO->setEnabled(chkKjnOKO->isChecked());
}

void frmKojin::cmdPBOX_Click()
{
    if (openWindowFlags[7] != 0) {
        showErrMsg(4, QStringLiteral("中継同報ダイアログを閉じなければ指定できません。"));
        return;
    }
    const QString relayId = fieldToStr(kojinRec.relayId);
    const QString list = fieldToStr(kojinRec.dohoList);
    // The box and the relay exclude each other. One filled relay field, either the ID or the list,
    // is enough to refuse; cmdDoho_Click makes the same test on the box fields.
    if (getByteLen(relayId) == 0 && getByteLen(list) == 0) {
        // An earlier instance goes first, so there is one such dialog at most; deleting nullptr
        // does nothing. show returns at once, which is why OK and Cancel have to ask the flags.
        delete frmPbox::instance();
        auto* box = new frmPbox(this);
        box->show();
        return;
    }
    showErrMsg(4, QStringLiteral("中継同報が指定されています。中継局IDと同報宛先を空白にしなければ指定できません。"));
}

void frmKojin::cmdDoho_Click()
{
    if (openWindowFlags[6] != 0) {
        showErrMsg(4, QStringLiteral("親展送信ダイアログを閉じなければ指定できません。"));
        return;
    }
    const QString boxNo = fieldToStr(kojinRec.boxNo);
    const QString pass = fieldToStr(kojinRec.boxPass);
    if (getByteLen(boxNo) == 0 && getByteLen(pass) == 0) {
        delete frmDoho::instance();
        auto* doho = new frmDoho(this);
        doho->show();
        return;
    }
    showErrMsg(4, QStringLiteral("親展送信が指定されています。親展送信宛先局ボックス番号を空白にしなければ指定できません。"));
}

// ---- Closing -------------------------------------------------------------------------------

void frmKojin::keyPressEvent(QKeyEvent* event)
{
    if (!handleFixedDialogKey(this, event, cmdKjnCan))
        QDialog::keyPressEvent(event);
}

void frmKojin::closeEvent(QCloseEvent* event)
{
    // QDialog decides first whether the window really closes. If it leaves the event ignored, the
    // window stays and must keep its shared state.
    QDialog::closeEvent(event);
    if (event->isAccepted())
        unload();
}

void frmKojin::unload()
{
    // closeEvent and the destructor both come here, and the host must be told only once.
    if (unloaded)
        return;
    unloaded = true;
    // okNormal has written the record before it closes the window, so clearing these fields loses
    // nothing stored. After an import kojinRec is left whole, because it carries the result.
    if (normalMode) {
        // The transmission fields go with the window; the option byte stays.
        strToField(QString(), kojinRec.boxNo);
        strToField(QString(), kojinRec.boxPass);
        strToField(QString(), kojinRec.relayId);
        strToField(QString(), kojinRec.dohoList);
        kojinRec.relayOutput = 0;
    }
    // A dialog still open (the main window is closing) goes with this window.
    if (frmPbox* box = frmPbox::instance())
        box->close();
    if (frmDoho* doho = frmDoho::instance())
        doho->close();
    // If a newer window has taken over current, the pointer and flag 4 belong to it and stay.
    if (current == this) {
        current = nullptr;
        openWindowFlags[4] = 0;
    }
    // Told last, when the flag and the pointer no longer report this window as open.
    if (normalMode)
        host->entryWindowClosed(4);
}
