/*
 * Shows what an import would do with each record before anything is registered, and lets the user
 * adjust how the file is read. All settings live in choice_: a control changes it and calls
 * refresh, which reads the file again into result_ and redraws grid, counts and messages from
 * that. For a CSV file the encoding, separator, header and column mapping can be changed and the
 * mapping saved as a read format; a vCard file offers the duplicates option alone.
 * runImportPreview opens the dialog and passes the accepted settings on to the import.
 */
#include "exchange/frmImportPreview.h"

#include "app/textrules.h"
#include "settings/readformats.h"
#include "store/columnmapping.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/fieldrules.h"
#include "ui/fonts.h"
#include "ui/mainhost.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

const QString kCaption = QStringLiteral("ﾃﾞｰﾀ読み込みの確認");

// The colours a record's row is marked with: refused, to be corrected, duplicate.
const QColor kRefusedColour(0xFF, 0xD8, 0xD8);
const QColor kCorrectColour(0xFF, 0xF0, 0xC0);
const QColor kDuplicateColour(0xE0, 0xE0, 0xE0);

// "A", "B", …, "Z", "AA", … as spreadsheets name their columns.
QString columnLetter(int column)
{
    // Letters come out last first, and the n - 1 is needed because this numbering has no zero
    // digit. Column 27 gives n = 28: 27 % 26 = 1 prepends B, then n = 27 / 26 = 1 prepends A, so
    // the name is AB.
    QString s;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

QString verdictText(const PreviewRow& row)
{
    switch (row.verdict) {
    case PreviewVerdict::registered:
        return QStringLiteral("登録");
    case PreviewVerdict::duplicate:
        return QStringLiteral("重複: ") + row.reason;
    case PreviewVerdict::toCorrect:
        return QStringLiteral("要修正: ") + row.reason;
    // Leaves the switch for the return below it, which gives the function a result on every path.
    case PreviewVerdict::refused:
        break;
    }
    return QStringLiteral("登録しない: ") + row.reason;
}

QString separatorName(char separator)
{
    return separator == '\t' ? QStringLiteral("ﾀﾌﾞ") : QStringLiteral("ｶﾝﾏ");
}

// The columns of a user-defined read format, as a mapping; empty when the slot holds none.
CsvLayout userFormatLayout(int16_t selIndex)
{
    // selIndex 0 is the standard layout and has no slot, so it yields an empty mapping. The others
    // are shifted by one below: selIndex 3 reads slot 2.
    if (selIndex < 1 || selIndex > kReadFormatSlots)
        return {};
    ReadInfo info;
    // Zeroed first, so that a name the store leaves unfilled reads as empty and the slot counts as
    // unused.
    std::memset(&info, 0, sizeof info);
    if (VN_IniInfoGetReadInfo(int16_t(selIndex - 1), info) != 0 || info.name[0] == '\0')
        return {};
    return formatLayout(info);
}

} // namespace

// When a CSV file cannot be opened, the constructor sets failure_ and returns before any control
// exists. A caller therefore has to ask isReadable before exec, as runImportPreview does.
frmImportPreview::frmImportPreview(Kind kind, const QString& path, int16_t selIndex, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::WindowMaximizeButtonHint)
    , kind_(kind)
    , path_(path)
{
    setObjectName(QStringLiteral("frmImportPreview"));
    setWindowTitle(kCaption + QStringLiteral(" - ") + QFileInfo(path).fileName());
    setFont(gothicFont(9));
    setSizeGripEnabled(true);
    (void)VN_IniInfoGetReadMode(readMode_);

    if (kind_ == Kind::csv) {
        file_ = std::make_unique<CsvPreviewFile>();
        if (!file_->open(path)) {
            failure_ = file_->failure();
            return;
        }
        // The mapping of the chosen read format goes into the proposal; it is empty for the
        // standard layout or an unused slot.
        choice_ = file_->proposal(userFormatLayout(selIndex));
    }
    // The order matters: fillFromChoice and refresh use the widgets made here, and refresh must
    // judge the file by the settings the controls already show.
    buildControls();
    fillFromChoice();
    refresh();
    // A vCard file is first read inside refresh, so its failure is known only now. A CSV file that
    // opened but fails in a later read keeps its window and shows the failure in lblMissing, since
    // another encoding or separator can still be tried.
    if (kind_ == Kind::vcard && !result_.failure.isEmpty())
        failure_ = result_.failure;
}

// Deleting what file_ owns needs its complete type, which is known here, where the constructor
// creates it.
frmImportPreview::~frmImportPreview() = default;

void frmImportPreview::buildControls()
{
    const bool csv = kind_ == Kind::csv;
    auto* format = new QHBoxLayout;
    if (csv) {
        auto* lblEncoding = new QLabel(QStringLiteral("文字ｺｰﾄﾞ(&E):"), this);
        cboEncoding = new QComboBox(this);
        cboEncoding->setObjectName(QStringLiteral("cboEncoding"));
        for (CsvEncoding e : previewEncodings())
            cboEncoding->addItem(csvEncodingName(e), int(e));
        lblEncoding->setBuddy(cboEncoding);
        auto* lblSeparator = new QLabel(QStringLiteral("区切り文字(&S):"), this);
        cboSeparator = new QComboBox(this);
        cboSeparator->setObjectName(QStringLiteral("cboSeparator"));
        cboSeparator->addItem(separatorName(','), int(','));
        cboSeparator->addItem(separatorName('\t'), int('\t'));
        lblSeparator->setBuddy(cboSeparator);
        chkHeader = new QCheckBox(QStringLiteral("1行目は見出し(&H)"), this);
        chkHeader->setObjectName(QStringLiteral("chkHeader"));
        format->addWidget(lblEncoding);
        format->addWidget(cboEncoding);
        format->addSpacing(twipsToPixels(240));
        format->addWidget(lblSeparator);
        format->addWidget(cboSeparator);
        format->addSpacing(twipsToPixels(240));
        format->addWidget(chkHeader);
        format->addStretch(1);
        // filling_ tells a change made by fillFromChoice from one made by the user, as
        // currentIndexChanged fires for both. A new encoding keeps the column mapping, so choices
        // already made in the grid survive it.
        connect(cboEncoding, &QComboBox::currentIndexChanged, this, [this] {
            if (filling_)
                return;
            choice_.encoding = CsvEncoding(cboEncoding->currentData().toInt());
            refresh();
        });
        connect(cboSeparator, &QComboBox::currentIndexChanged, this, [this] {
            if (filling_)
                return;
            // Other columns: propose again from the row as now cut.
            choice_.separator = char(cboSeparator->currentData().toInt());
            // The new proposal replaces both the header setting and the whole mapping, including
            // items the user had picked. fillFromChoice then brings chkHeader in line without
            // setting off its handler.
            const ColumnProposal p = proposeColumns(file_->firstRow(choice_.encoding, choice_.separator));
            choice_.header = p.header;
            choice_.columns = p.columns;
            fillFromChoice();
            refresh();
        });
        connect(chkHeader, &QCheckBox::toggled, this, [this](bool on) {
            if (filling_)
                return;
            choice_.header = on;
            refresh();
        });
    } else {
        format->addWidget(new QLabel(QStringLiteral("vCardﾌｧｲﾙ: FAX番号のあるｶｰﾄﾞを、番号ごとに個人データとして読み込みます。"), this));
        format->addStretch(1);
    }

    grdRows = new QTableWidget(this);
    grdRows->setObjectName(QStringLiteral("grdRows"));
    grdRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRows->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdRows->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRows->setTabKeyNavigation(false);
    grdRows->setWordWrap(false);
    grdRows->verticalHeader()->setDefaultSectionSize(grdRows->fontMetrics().height() + 6);
    grdRows->horizontalHeader()->setDefaultSectionSize(twipsToPixels(1500));
    // Moving through the grid makes the item box below follow the current column. In a vCard
    // preview syncItemBox returns at once, as that box is not created.
    connect(grdRows, &QTableWidget::currentCellChanged, this, [this] { syncItemBox(); });

    auto* item = new QHBoxLayout;
    if (csv) {
        lblItem = new QLabel(this);
        lblItem->setObjectName(QStringLiteral("lblItem"));
        cboItem = new QComboBox(this);
        cboItem->setObjectName(QStringLiteral("cboItem"));
        for (CsvCol c : mappableColumns())
            cboItem->addItem(mappedItemName(c), int(c));
        lblItem->setBuddy(cboItem);
        item->addWidget(lblItem);
        item->addWidget(cboItem);
        item->addStretch(1);
        // activated fires for a choice by the user only, so syncItemBox can set the box without
        // changing the mapping. Grid column 0 holds the verdict: grid column 3 is file column 2,
        // and with column 0 or no cell current the choice goes to file column 0.
        connect(cboItem, &QComboBox::activated, this, [this](int index) {
            const int column = std::max(grdRows->currentColumn(), 1) - 1;
            chooseItem(column, CsvCol(cboItem->itemData(index).toInt()));
        });
    }

    lblCounts = new QLabel(this);
    lblCounts->setObjectName(QStringLiteral("lblCounts"));
    lblMissing = new QLabel(this);
    lblMissing->setObjectName(QStringLiteral("lblMissing"));
    lblMissing->setStyleSheet(QStringLiteral("color: #C00000;"));
    lblMissing->setWordWrap(true);
    chkSkipDuplicates = new QCheckBox(QStringLiteral("重複を登録しない(&D)"), this);
    chkSkipDuplicates->setObjectName(QStringLiteral("chkSkipDuplicates"));
    // Must come before the connect: the handler calls refresh, which uses cmdOK, and that button
    // is created further down.
    chkSkipDuplicates->setChecked(true);
    connect(chkSkipDuplicates, &QCheckBox::toggled, this, [this](bool on) {
        choice_.skipDuplicates = on;
        refresh();
    });

    auto* save = new QHBoxLayout;
    if (csv) {
        auto* lblName = new QLabel(QStringLiteral("形式名(&N):"), this);
        txtFormatName = new QLineEdit(this);
        txtFormatName->setObjectName(QStringLiteral("txtFormatName"));
        FieldRules::install(txtFormatName, kReadFormatNameBytes, FieldRules::Limit::AfterTyping, true);
        txtFormatName->setFixedWidth(twipsToPixels(3000));
        lblName->setBuddy(txtFormatName);
        cmdSaveFormat = new QPushButton(QStringLiteral("この設定を読込形式として保存(&F)"), this);
        cmdSaveFormat->setObjectName(QStringLiteral("cmdSaveFormat"));
        // Push buttons in a dialog are auto-default. With this off, Enter goes to cmdOK even while
        // this button has the focus.
        cmdSaveFormat->setAutoDefault(false);
        save->addWidget(lblName);
        save->addWidget(txtFormatName);
        save->addWidget(cmdSaveFormat);
        connect(cmdSaveFormat, &QPushButton::clicked, this, &frmImportPreview::saveAsFormat);
    }
    save->addStretch(1);
    cmdOK = new QPushButton(QStringLiteral("読み込む(&O)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    cmdOK->setMinimumWidth(twipsToPixels(1245));
    cmdCancel->setMinimumWidth(twipsToPixels(1245));
    save->addWidget(cmdOK);
    save->addWidget(cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(twipsToPixels(180), twipsToPixels(120), twipsToPixels(180), twipsToPixels(120));
    layout->setSpacing(twipsToPixels(90));
    layout->addLayout(format);
    layout->addWidget(grdRows, 1);
    layout->addLayout(item);
    layout->addWidget(lblCounts);
    layout->addWidget(lblMissing);
    layout->addWidget(chkSkipDuplicates);
    layout->addLayout(save);
    setMinimumSize(twipsToPixels(7000), twipsToPixels(4500));
    resize(twipsToPixels(11000), twipsToPixels(6600));
}

void frmImportPreview::fillFromChoice()
{
    if (kind_ != Kind::csv)
        return;
    // Without the flag, setting the separator box would run its handler, which proposes the
    // columns anew and so discards the mapping of a chosen read format. A value not in a list
    // gives -1 from findData, which max turns into the first entry.
    filling_ = true;
    cboEncoding->setCurrentIndex(std::max(0, cboEncoding->findData(int(choice_.encoding))));
    cboSeparator->setCurrentIndex(std::max(0, cboSeparator->findData(int(choice_.separator))));
    chkHeader->setChecked(choice_.header);
    filling_ = false;
}

// The one path from settings to display: each handler that changes choice_ ends here, so grid,
// counts, message and OK button describe the same reading of the file. It moves the current cell
// to the first record, which is why chooseItem sets the cell again afterwards.
void frmImportPreview::refresh()
{
    // Taken from the check box on each run, because the constructor and the separator handler may
    // have replaced choice_ or parts of it since the box was last toggled.
    choice_.skipDuplicates = chkSkipDuplicates->isChecked();
    if (kind_ == Kind::csv)
        result_ = file_->read(choice_, kShownRows, readMode_);
    else
        result_ = previewVCardFile(path_, kShownRows, choice_.skipDuplicates, readMode_);
    fillGrid();

    const PreviewCounts& c = result_.counts;
    QString counts = QStringLiteral("登録する: %1件　重複(登録しない): %2件　登録できない: %3件")
                         .arg(c.registered)
                         .arg(c.duplicates)
                         .arg(c.refused);
    // Corrections and groups are mentioned only when there are some; the three counts above stand
    // even at zero.
    if (c.toCorrect > 0)
        counts += QStringLiteral("　修正画面で入力: %1件").arg(c.toCorrect);
    if (c.groups > 0)
        counts += QStringLiteral("　グループ: %1件").arg(c.groups);
    lblCounts->setText(counts);

    QString missing;
    // A read failure goes before missing columns, since picking columns would not cure it.
    // Required items without a column are listed in one sentence: two names A and B are joined to
    // 「A」「B」. A vCard file has no columns to pick, so only a failure can be shown for it.
    if (!result_.failure.isEmpty()) {
        missing = result_.failure;
    } else if (kind_ == Kind::csv) {
        const std::vector<CsvCol> need = unmappedRequired(choice_.columns);
        if (!need.empty()) {
            QStringList names;
            for (CsvCol col : need)
                names << mappedItemName(col);
            missing = QStringLiteral("「%1」を読み込む列を選んで下さい。").arg(names.join(QStringLiteral("」「")));
        }
    }
    lblMissing->setText(missing);
    lblMissing->setVisible(!missing.isEmpty());
    // The import can start only while no message stands, so a CSV mapping accepted here has a
    // column for every required item.
    cmdOK->setEnabled(missing.isEmpty());
}

void frmImportPreview::fillGrid()
{
    const bool csv = kind_ == Kind::csv;
    // Read before the grid is cleared, which drops the current cell; the end of this method
    // returns to the same column.
    const int current = grdRows->currentColumn();
    // The wider of file and mapping counts, so no mapped column is hidden. A file 5 columns wide
    // with a mapping of 7 shows 7, and the grid gets 8 with the verdict column.
    const int columns = csv ? std::max<int>(result_.columnCount, int(choice_.columns.size()))
                            : int(vcardPreviewColumns().size());
    const QStringList header = csv && choice_.header ? file_->firstRow(choice_.encoding, choice_.separator) : QStringList{};
    // Row 0 holds the item each column fills (a choice for each column of a CSV file). The
    // boxes of before go when the grid is cleared, later: they no longer answer to their name.
    for (int c = 0; c < grdRows->columnCount(); ++c)
        if (QWidget* old = grdRows->cellWidget(0, c))
            old->setObjectName(QString());
    grdRows->clear();
    // One column is added for the verdict and one row for the items, so field i of record r stands
    // in cell (r + 1, i + 1) throughout this method.
    grdRows->setColumnCount(columns + 1);
    grdRows->setRowCount(int(result_.rows.size()) + 1);
    QStringList labels{QStringLiteral("判定")};
    for (int i = 0; i < columns; ++i) {
        QString label = columnLetter(i);
        if (csv && i < header.size() && !header[i].isEmpty())
            label += QLatin1Char(' ') + header[i];
        labels << label;
    }
    grdRows->setHorizontalHeaderLabels(labels);
    QStringList rowLabels{QStringLiteral("項目")};
    for (const PreviewRow& r : result_.rows)
        rowLabels << QString::number(r.line);
    grdRows->setVerticalHeaderLabels(rowLabels);

    auto* itemRowHead = new QTableWidgetItem(QStringLiteral("読み込む項目"));
    itemRowHead->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    grdRows->setItem(0, 0, itemRowHead);
    for (int i = 0; i < columns; ++i) {
        // A file column beyond the end of the mapping keeps none, so it is shown as not read.
        CsvCol col = CsvCol::none;
        if (!csv)
            col = vcardPreviewColumns()[std::size_t(i)];
        else if (std::size_t(i) < choice_.columns.size())
            col = choice_.columns[std::size_t(i)];
        if (!csv) {
            auto* cell = new QTableWidgetItem(mappedItemName(col));
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            grdRows->setItem(0, i + 1, cell);
            continue;
        }
        auto* box = new QComboBox;
        box->setObjectName(QStringLiteral("cboColumn%1").arg(i));
        // Focus by click only: Tab does not have to pass through one box per column, and cboItem
        // offers the same choice from the keyboard.
        box->setFocusPolicy(Qt::ClickFocus);
        for (CsvCol c : mappableColumns())
            box->addItem(mappedItemName(c), int(c));
        box->setCurrentIndex(std::max(0, box->findData(int(col))));
        // chooseItem redraws the grid and so removes this very box. Its item is read before that
        // call, and i is captured by value, so nothing here depends on the box afterwards.
        connect(box, &QComboBox::activated, this, [this, i, box](int index) {
            chooseItem(i, CsvCol(box->itemData(index).toInt()));
        });
        grdRows->setCellWidget(0, i + 1, box);
    }

    for (int r = 0; r < int(result_.rows.size()); ++r) {
        const PreviewRow& row = result_.rows[std::size_t(r)];
        // Stays invalid for a record that will be registered, which leaves its row in the normal
        // background.
        QColor colour;
        if (row.verdict == PreviewVerdict::refused)
            colour = kRefusedColour;
        else if (row.verdict == PreviewVerdict::toCorrect)
            colour = kCorrectColour;
        else if (row.verdict == PreviewVerdict::duplicate)
            colour = kDuplicateColour;
        auto* verdict = new QTableWidgetItem(verdictText(row));
        verdict->setToolTip(verdict->text());
        grdRows->setItem(r + 1, 0, verdict);
        for (int i = 0; i < columns; ++i) {
            // A record shorter than the grid is wide gets empty cells, so its row is coloured to
            // the end.
            auto* cell = new QTableWidgetItem(i < row.fields.size() ? row.fields[i] : QString());
            if (colour.isValid())
                cell->setBackground(colour);
            grdRows->setItem(r + 1, i + 1, cell);
        }
        if (colour.isValid())
            verdict->setBackground(colour);
    }
    // Each column as wide as what it shows, within bounds; the whole reason is in the tip.
    grdRows->resizeColumnsToContents();
    for (int c = 0; c <= columns; ++c)
        grdRows->setColumnWidth(c, std::clamp(grdRows->columnWidth(c), twipsToPixels(900),
                                              twipsToPixels(c == 0 ? 4200 : 2700)));
    // The upper bound is at least 1, as std::clamp requires it not to lie below the lower one. On
    // the first run current is -1 and becomes 1; column 6 in a grid now 4 file columns wide
    // becomes 4. Without records the item row is selected.
    grdRows->setCurrentCell(result_.rows.empty() ? 0 : 1, std::clamp(current, 1, std::max(columns, 1)));
    // Called directly because the mapping may have changed while the current cell did not, and
    // then the grid sends no signal.
    syncItemBox();
}

// Both ways of mapping a column end here, the box in the grid and cboItem. column counts from 0
// without the verdict column; a negative one is turned away before the cast to size_t would make
// it huge.
void frmImportPreview::chooseItem(int column, CsvCol item)
{
    if (kind_ != Kind::csv || column < 0)
        return;
    assignColumn(choice_.columns, std::size_t(column), item);
    refresh();
    // A box in the item row can be used while another column is current, so the column just
    // changed is made current here and cboItem shows its new item.
    grdRows->setCurrentCell(grdRows->currentRow(), column + 1);
}

void frmImportPreview::syncItemBox()
{
    if (!cboItem)
        return;
    // Same rule as in the handler of cboItem, so the label names the column a choice would change:
    // grid column 3 gives file column 2, labelled C, and no current cell gives A.
    const int column = std::max(grdRows->currentColumn(), 1) - 1;
    const CsvCol col = std::size_t(column) < choice_.columns.size() ? choice_.columns[std::size_t(column)] : CsvCol::none;
    lblItem->setText(QStringLiteral("%1列の項目(&I):").arg(columnLetter(column)));
    cboItem->setCurrentIndex(std::max(0, cboItem->findData(int(col))));
}

// Saves the current mapping as a new read format after the existing ones. Every check comes before
// the first write, so a refused format leaves the stored ones as they were, and the preview stays
// open in each case.
void frmImportPreview::saveAsFormat()
{
    const QString caption = kCaption;
    const QString name = txtFormatName->text();
    if (name.isEmpty()) {
        msgBox(QStringLiteral("読み込み形式名を入力して下さい。"), vbCritical, caption);
        txtFormatName->setFocus();
        return;
    }
    if (!unmappedRequired(choice_.columns).empty()) {
        msgBox(QStringLiteral("名前、ふりがな、ﾌｧｸｽ番号を読み込む列を選んで下さい。"), vbCritical, caption);
        return;
    }
    // Empty when the mapping cannot be expressed as a list of format items; the message states the
    // limits, such as 14 items with a run of unread columns counted as one.
    const auto codes = formatCodesOfMapping(choice_.columns);
    if (!codes) {
        msgBox(QStringLiteral("この列の選び方は読み込み形式にできません。\r\n読み込み形式の項目は14個まで(読み込まない列の並びは1個と数えます)で、同報宛先短縮番号は最後の項目です。"),
               vbCritical, caption);
        return;
    }
    QList<int> list(codes->begin(), codes->end());
    if (const QString fault = readFormatItemsFault(list); !fault.isEmpty()) {
        msgBox(fault, vbCritical, caption);
        return;
    }

    int16_t count = 0;
    (void)VN_IniInfoGetReadInfoNum(count);
    // The stored count serves as loop bound and as index of the new slot, so it is forced into
    // range first: -1 becomes 0, and a value above kReadFormatSlots counts as full.
    count = int16_t(std::clamp<int>(count, 0, kReadFormatSlots));
    for (int16_t i = 0; i < count; ++i) {
        ReadInfo other;
        std::memset(&other, 0, sizeof other);
        // A slot that cannot be read is passed over and does not block the save.
        if (VN_IniInfoGetReadInfo(i, other) == 0 && readInfoName(other) == name) {
            msgBox(QStringLiteral("この読み込み形式名は既に存在します。"), vbCritical, caption);
            txtFormatName->setFocus();
            return;
        }
    }
    // Past this check count is the index of the first free slot.
    if (count >= kReadFormatSlots) {
        msgBox(QStringLiteral("読み込み形式は10個まで登録できます。\r\n設定の「CSV読込形式」で不要な形式を削除して下さい。"), vbCritical, caption);
        return;
    }

    ReadInfo info = emptyReadInfo();
    strToField(name.left(getFitLength(name, kReadFormatNameBytes)), info.name, kReadFormatNameBytes);
    info.itemCount = int16_t(codes->size());
    for (std::size_t i = 0; i < codes->size(); ++i)
        info.items[i] = (*codes)[i];
    // The slot is written before the count is raised, and || stops at the first failure, so the
    // count never covers a slot whose write failed. With 3 formats stored, slot 3 is filled and
    // the count then becomes 4.
    if (VN_IniInfoSetReadInfo(count, info) != 0 || VN_IniInfoSetReadInfoNum(int16_t(count + 1)) != 0
        || VN_WriteFaxFileInfo() != 0) {
        msgBox(QStringLiteral("読み込み形式を保存できませんでした。"), vbCritical, caption);
        return;
    }
    if (MainHost* host = mainHost())
        host->makeSortList();
    msgBox(QStringLiteral("読み込み形式「%1」を保存しました。\r\n次からは「データ読み込み」のメニューから選べます。").arg(name),
           vbInformation, caption);
}

// True means the import may go on, false that the user cancelled. The answer is reset first, so it
// holds the defaults unless the dialog was accepted.
bool runImportPreview(frmImportPreview::Kind kind, const QString& path, int16_t selIndex,
                      ImportPreviewAnswer& answer)
{
    answer = {};
    return desktop().runImportPreview([&] {
        MainHost* host = mainHost();
        frmImportPreview preview(kind, path, selIndex, host ? host->hostWindow() : nullptr);
        // A file that cannot be previewed does not end the import here: the result is true with
        // the default answer, and readDestinations goes on to its own question.
        if (!preview.isReadable())
            return true;
        if (preview.exec() != QDialog::Accepted)
            return false;
        // For a vCard file choice() carries no reading settings, so only the duplicates option is
        // passed on.
        if (kind == frmImportPreview::Kind::csv)
            answer.choice = preview.choice();
        answer.skipDuplicates = preview.choice().skipDuplicates;
        return true;
    });
}
