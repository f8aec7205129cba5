// The import preview: before a CSV or vCard file is read into the table, the user sees its
// first records, what becomes of each (registered, passed over as a duplicate, to be corrected,
// refused and why) and the counts of the whole file. For a CSV file the encoding, the separator,
// whether the first row is a header row and the item each column fills can be changed, and the
// columns so chosen can be kept as one of the user-defined read formats. Its OK lets the import
// go on with these choices; ｷｬﾝｾﾙ reads nothing.
#pragma once

#include "store/importpreview.h"

#include <QDialog>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class frmImportPreview : public QDialog {
    Q_OBJECT

public:
    enum class Kind { csv, vcard };

    // `selIndex` 1..10: a CSV file read with that user-defined read format (its columns are
    // proposed); 0 the standard layout or any other delimited text (columns proposed from the
    // header row's names).
    frmImportPreview(Kind kind, const QString& path, int16_t selIndex, QWidget* parent = nullptr);
    ~frmImportPreview() override;

    // False when the file cannot be read at all (failure() says why).
    bool isReadable() const { return failure_.isEmpty(); }
    QString failure() const { return failure_; }

    // The choices as they stand; for a vCard file only skipDuplicates counts.
    const CsvImportChoice& choice() const { return choice_; }
    const PreviewResult& result() const { return result_; }

    // Records shown in the grid at most.
    static constexpr int kShownRows = 100;

private:
    void buildControls();
    void fillFromChoice();
    void refresh();
    void fillGrid();
    void chooseItem(int column, CsvCol item);
    void syncItemBox();
    void saveAsFormat();

    Kind kind_;
    QString path_;
    int16_t readMode_ = 0;
    std::unique_ptr<CsvPreviewFile> file_;
    CsvImportChoice choice_;
    PreviewResult result_;
    QString failure_;
    bool filling_ = false;

    QComboBox* cboEncoding = nullptr;
    QComboBox* cboSeparator = nullptr;
    QCheckBox* chkHeader = nullptr;
    QTableWidget* grdRows = nullptr;
    QLabel* lblItem = nullptr;
    QComboBox* cboItem = nullptr;
    QLabel* lblCounts = nullptr;
    QLabel* lblMissing = nullptr;
    QCheckBox* chkSkipDuplicates = nullptr;
    QLineEdit* txtFormatName = nullptr;
    QPushButton* cmdSaveFormat = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

// What the preview's OK chose: the CSV choices (nothing for a vCard file, or when the preview
// was not shown: the import then reads the file as its read format says) and whether
// duplicates are passed over.
struct ImportPreviewAnswer {
    std::optional<CsvImportChoice> choice;
    bool skipDuplicates = false;
};

// Shows the preview of `path` modally, through the desktop's seam (tests may pass it by, as if
// OK was pressed). False when the user cancelled. A file the preview cannot read is not
// previewed: the import reads it and reports why it cannot.
bool runImportPreview(frmImportPreview::Kind kind, const QString& path, int16_t selIndex,
                      ImportPreviewAnswer& answer);
