/*
 * Edits the list of CSV read formats in memory and writes it to the settings on OK. The
 * constructor loads the formats into readInfoList and readInfoCount, and adding, editing and
 * deleting work on these and then refill the list box through dispCsvReadDlg. A list row is at the
 * same time the slot index in readInfoList, so the used slots must stay contiguous from 0. Cancel
 * writes nothing to the settings, and the next opening loads them afresh.
 */
#include "settings/frmCsvList.h"

#include "settings/frmReadItem.h"
#include "settings/readformats.h"
#include "store/vn.h"
#include "ui/devicepixels.h"
#include "ui/fieldrules.h"
#include "ui/flexgrid.h"
#include "ui/fonts.h"
#include "ui/mainhost.h"
#include "ui/placement.h"
#include "ui/settingsreport.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

frmCsvList::frmCsvList(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmCsvList"));
    setWindowTitle(QStringLiteral("CSV読み込み項目設定"));
    setFont(gothicFont(9));
    setModal(true);
    // The controls must exist before dispCsvReadDlg fills and enables them.
    createControls();
    setFixedSize(sizeHint().expandedTo(QSize(twipsToPixels(5205), twipsToPixels(2775))));
    centreOnAvailableScreen(this);
    InitReadInfo();
    dispCsvReadDlg();
}

void frmCsvList::createControls()
{
    auto* label = new QLabel(QStringLiteral("読み込み形式一覧"), this);
    label->setObjectName(QStringLiteral("lblCsvList"));
    csvLIST = new FramedListWidget(this);
    csvLIST->setObjectName(QStringLiteral("csvLIST"));
    csvLIST->setSelectionMode(QAbstractItemView::SingleSelection);
    FieldRules::installEnterMovesOn(csvLIST);

    auto makeButton = [this](QPushButton*& b, const char* name, const QString& caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        b->setFixedWidth(twipsToPixels(1215));
    };
    makeButton(cmdADD, "cmdADD", QStringLiteral("追加"));
    makeButton(cmdUPD, "cmdUPD", QStringLiteral("編集"));
    makeButton(cmdDEL, "cmdDEL", QStringLiteral("削除"));
    makeButton(cmdOK, "cmdOK", QStringLiteral("OK"));
    makeButton(cmdCAN, "cmdCAN", QStringLiteral("ｷｬﾝｾﾙ"));

    auto* left = new QVBoxLayout;
    left->addWidget(label);
    left->addWidget(csvLIST);
    auto* right = new QVBoxLayout;
    // Moves the buttons down by the label's height and the gap below it, so that the first button
    // starts level with the list.
    right->addSpacing(label->sizeHint().height() + left->spacing());
    right->addWidget(cmdADD);
    right->addWidget(cmdUPD);
    right->addWidget(cmdDEL);
    right->addStretch();
    right->addWidget(cmdOK);
    right->addWidget(cmdCAN);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->addLayout(left, 1);
    layout->addSpacing(6);
    layout->addLayout(right);

    const QList<QWidget*> order = {csvLIST, cmdADD, cmdUPD, cmdDEL, cmdOK, cmdCAN};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    connect(cmdADD, &QPushButton::clicked, this, &frmCsvList::cmdADD_Click);
    connect(cmdUPD, &QPushButton::clicked, this, &frmCsvList::cmdUPD_Click);
    connect(cmdDEL, &QPushButton::clicked, this, &frmCsvList::cmdDEL_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmCsvList::cmdOK_Click);
    connect(cmdCAN, &QPushButton::clicked, this, &QDialog::reject);
    // A double click edits the format, as 編集 does.
    connect(csvLIST, &QListWidget::itemDoubleClicked, this, [this] {
        if (cmdUPD->isEnabled())
            cmdUPD_Click();
    });
}

void frmCsvList::InitReadInfo()
{
    int16_t count = 0;
    (void)VN_IniInfoGetReadInfoNum(count);   // a failure leaves no formats
    // The count indexes readInfoList below, so it is kept within the slots; a stored -1 becomes 0.
    readInfoCount = int16_t(std::clamp<int>(count, 0, kReadFormatSlots));
    // All slots are emptied first, because OK writes every slot, including those past the count.
    for (ReadInfo& info : readInfoList)
        info = emptyReadInfo();
    for (int16_t i = 0; i < readInfoCount; ++i)
        (void)VN_IniInfoGetReadInfo(i, readInfoList[i]);
}

void frmCsvList::dispCsvReadDlg()
{
    csvLIST->clear();
    for (int i = 0; i < readInfoCount; ++i)
        csvLIST->insertItem(i, readInfoName(readInfoList[i]));
    if (csvLIST->count() > 0) {
        csvLIST->setEnabled(true);
        cmdADD->setEnabled(csvLIST->count() < kReadFormatSlots);
        cmdUPD->setEnabled(true);
        cmdDEL->setEnabled(true);
        // Each refill selects the first row; a caller that wants another row selects it
        // afterwards, as cmdDEL_Click does.
        csvLIST->setCurrentRow(0);
    } else {
        csvLIST->setEnabled(false);
        cmdUPD->setEnabled(false);
        cmdDEL->setEnabled(false);
        cmdADD->setEnabled(true);
    }
}

void frmCsvList::editFormat(int editNo)
{
    // readInfoEditNo tells the editor which slot to work on, so it is set before the editor is
    // created.
    readInfoEditNo = int16_t(editNo);
    frmReadItem editor(this);
    editor.exec();
    // The list is rebuilt however the editor was closed, so it shows what readInfoList holds now.
    dispCsvReadDlg();
}

void frmCsvList::cmdADD_Click()
{
    if (readInfoCount >= kReadFormatSlots)
        return;
    editFormat(-1);
}

void frmCsvList::cmdUPD_Click()
{
    // The row is checked against readInfoCount because it is used directly as a slot index.
    const int row = csvLIST->currentRow();
    if (row < 0 || row >= readInfoCount)
        return;
    editFormat(row);
}

void frmCsvList::cmdDEL_Click()
{
    const int row = csvLIST->currentRow();
    if (row < 0 || row >= readInfoCount)
        return;
    // Later formats move up one slot to close the gap. With four formats and row 1 deleted, slots
    // 2 and 3 move to 1 and 2, slot 3 is emptied and the count becomes 3.
    for (int i = row; i + 1 < readInfoCount; ++i)
        readInfoList[i] = readInfoList[i + 1];
    readInfoList[readInfoCount - 1] = emptyReadInfo();
    --readInfoCount;
    dispCsvReadDlg();
    // The selection stays on the same row, which now shows the following format; after deleting
    // the last of four, row 3, it goes to row 2.
    if (csvLIST->count() > 0)
        csvLIST->setCurrentRow(std::min(row, csvLIST->count() - 1));
}

void frmCsvList::cmdOK_Click()
{
    // Results of the settings calls are not examined: memory holds the formats either way.
    reportSettingsSave(VN_IniInfoSetReadInfoNum(readInfoCount));
    // Unused slots are written too, so that a deleted format does not remain in the settings
    // behind the count.
    for (int16_t i = 0; i < kReadFormatSlots; ++i)
        reportSettingsSave(VN_IniInfoSetReadInfo(i, readInfoList[i]));
    // The sort list is rebuilt after the save, and only when there is a main host.
    if (MainHost* host = mainHost())
        host->makeSortList();
    accept();
}

void frmCsvList::keyPressEvent(QKeyEvent* event)
{
    if (!handleFixedDialogKey(this, event, cmdCAN))
        QDialog::keyPressEvent(event);
}
