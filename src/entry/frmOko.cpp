/*
 * Edits the five favorites names through one list and one text box, and stores a changed name
 * after a confirmation. Choosing another list entry and pressing OK both run checkOkonomiName on
 * the tab in okoIndex, and a result of 0 keeps the window where it is. An accepted name goes to
 * okonomiNames, then to its slot in okonomiBuffer, and from there to the open table. Closing
 * passes through onClosing, which releases openWindowFlags[5] and the instance pointer once.
 */
#include "entry/frmOko.h"

#include "app/globals.h"
#include "app/textrules.h"
#include "store/cp932.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/fieldrules.h"
#include "ui/fonts.h"
#include "ui/mainhost.h"
#include "ui/placement.h"
#include "ui/twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstring>

namespace {

frmOko* current = nullptr;

// At 16 bytes a slot, the name of index 2 starts at byte 32 of okonomiBuffer. A name that fills
// all 16 bytes has no zero after it.
constexpr int kNameBytes = 16;   // one slot of the table's favorites names

void place(QWidget* w, int x, int y, int width, int height)
{
    w->setGeometry(twipsToPixels(x), twipsToPixels(y), twipsToPixels(width), twipsToPixels(height));
}

} // namespace

frmOko::frmOko(MainHost* host, QWidget* parent)
    : QDialog(parent),
      host(host)
{
    current = this;
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(gothicFont(9));
    openWindowFlags[5] = 1;
    createControls();
    centreOnAvailableScreen(this);

    // The list names the tabs by their numbers, not by their present names.
    for (int k = 1; k <= 5; ++k)
        cboOKO->addItem(msgTable[k]);
    txtOKO->setText(okonomiNames[0]);
    okoIndex = 0;
    cboOKO->setCurrentIndex(0);
    reselecting = false;
    // Connected last, because filling the list and setting its index already change the selection
    // and would run cboOKO_Click during construction.
    connect(cboOKO, &QComboBox::currentIndexChanged, this, &frmOko::cboOKO_Click);
}

frmOko::~frmOko()
{
    // A window destroyed without closing still holds the flag. After a close it is left alone,
    // since a newer window may have set it by then.
    if (!closed)
        openWindowFlags[5] = 0;
    if (current == this)
        current = nullptr;
}

frmOko* frmOko::instance()
{
    return current;
}

void frmOko::createControls()
{
    setObjectName(QStringLiteral("frmOko"));
    setWindowTitle(QStringLiteral("お好み名変更"));
    setFixedSize(twipsToPixels(4200), twipsToPixels(1800));

    cboOKO = new QComboBox(this);
    cboOKO->setObjectName(QStringLiteral("cboOKO"));
    place(cboOKO, 240, 240, 1800, 330);
    FieldRules::installEnterMovesOn(cboOKO);

    txtOKO = new QLineEdit(this);
    txtOKO->setObjectName(QStringLiteral("txtOKO"));
    place(txtOKO, 240, 720, 3720, 330);
    txtOKO->installEventFilter(this);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    place(cmdOK, 1560, 1230, 1080, 360);
    cmdCAN = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdCAN->setObjectName(QStringLiteral("cmdCAN"));
    cmdCAN->setAutoDefault(false);
    place(cmdCAN, 2880, 1230, 1080, 360);
    connect(cmdOK, &QPushButton::clicked, this, &frmOko::cmdOK_Click);
    connect(cmdCAN, &QPushButton::clicked, this, &frmOko::closeWindow);

    setTabOrder(cboOKO, txtOKO);
    setTabOrder(txtOKO, cmdOK);
    setTabOrder(cmdOK, cmdCAN);
}

bool frmOko::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the name confirms it, as OK does.
    if (watched == txtOKO && event->type() == QEvent::KeyPress && isEnterKey(static_cast<QKeyEvent*>(event))) {
        cmdOK_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmOko::cboOKO_Click(int index)
{
    if (reselecting || index < 0)
        return;
    // The check is for the tab being left, so it comes before okoIndex moves: going from 0 to 2
    // tests the text as name 0, then loads name 2.
    if (checkOkonomiName(okoIndex) == 0)
        return;   // refused: the list is back on the tab being edited
    okoIndex = int16_t(index);
    txtOKO->setText(okonomiNames[okoIndex]);
}

void frmOko::cmdOK_Click()
{
    if (checkOkonomiName(okoIndex) == 1)
        closeWindow();
}

int16_t frmOko::checkOkonomiName(int16_t index)
{
    if (index < 0 || index > 4)
        return 1;
    const QString text = txtOKO->text();
    // An unchanged name has to pass here, because the duplicate test below compares with all five
    // names, this tab's own included.
    if (text == okonomiNames[index])
        return 1;

    const int bytes = getByteLen(text);
    QString refusal;
    if (bytes > kNameBytes)
        refusal = msgTable[7];   // 変更したお好み名の長さが大きすぎます。
    else if (bytes == 0)
        refusal = QStringLiteral("お好み名が指定されていません。");
    else if (text.contains(QLatin1Char(' ')) || text.contains(QChar(0x3000)))
        refusal = QStringLiteral("お好み名の途中にスペースを書くことはできません");
    else if (std::any_of(std::begin(okonomiNames), std::end(okonomiNames), [&](const QString& n) { return n == text; }))
        refusal = QStringLiteral("同一のお好み名が既に登録されています。");
    if (!refusal.isEmpty()) {
        msgBox(refusal, vbCritical, windowTitle());
        // The list may already stand on the newly chosen entry. Putting it back emits
        // currentIndexChanged, and the flag keeps cboOKO_Click from running the check a second
        // time.
        reselecting = true;
        cboOKO->setCurrentIndex(okoIndex);
        txtOKO->setFocus();
        reselecting = false;
        return 0;
    }

    if (msgBox(msgTable[8], vbQuestion + vbYesNo, windowTitle()) != vbYes)
        return 1;   // declined: the text is dropped
    okonomiNames[index] = text;
    if (host)
        host->setOkonomiTabs();
    char* slot = okonomiBuffer + kNameBytes * index;
    // Zeroes the whole slot first, so that a shorter name leaves no bytes of the former one behind
    // it.
    std::memset(slot, 0, kNameBytes);
    const QByteArray sjis = toSjis(text);
    std::memcpy(slot, sjis.constData(), std::size_t(std::min<qsizetype>(sjis.size(), kNameBytes)));
    // A name the table does not take is not reported; the tab shows it all the same.
    (void)VN_writeOkonomi(0, okonomiBuffer);
    if (host)
        host->flagFileUpdate(1);
    return 1;
}

void frmOko::reject()
{
    closeWindow();
}

void frmOko::closeWindow()
{
    onClosing();
    QDialog::reject();
}

void frmOko::closeEvent(QCloseEvent* event)
{
    onClosing();
    QDialog::closeEvent(event);
}

void frmOko::onClosing()
{
    // QDialog::closeEvent calls reject() on a visible dialog, which comes back here through
    // closeWindow; the second pass must do nothing.
    if (closed)
        return;
    closed = true;
    openWindowFlags[5] = 0;
    if (current == this)
        current = nullptr;
}
