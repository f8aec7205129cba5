// Which item each column of a delimited text file fills when it is imported, as the import
// preview proposes it from the file's header row and the user changes it.
//
// A column fills one of the fourteen items of the read formats, one of the standard layout's
// own columns (回線種別, 送信オプション, 登録日), or nothing ("読み込まない"); an item is filled
// by one column at most. Proposals come from the names the standard layout's header row knows
// and from the names spreadsheets and mail programs write (氏名, 会社名, 部署名, FAX, ファクス,
// Business Fax, E-mail Address, …); a company's name fills 名前 only when no column names the
// person or destination itself.
#pragma once

#include "csvlayout.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The items a column can fill, in the order the preview offers them (CsvCol::none first).
const std::vector<CsvCol>& mappableColumns();
// The name of an item as the preview and the read-format editor show it; "読み込まない" for
// none.
QString mappedItemName(CsvCol col);

struct ColumnProposal {
    std::vector<CsvCol> columns;   // one per field of the row
    bool header = false;           // the row names columns: it is a header row, not a record
};

// Proposes an item for each column from the names in the first row `fields`. The row counts as
// a header row when one of its fields is a name that a header row uses; otherwise it is taken
// for a record and every column is proposed to fill nothing.
ColumnProposal proposeColumns(const QStringList& fields);

// The mapping as a layout the reader takes: the broadcast destinations, when they stand in the
// last mapped column, take the rest of the row.
CsvLayout mappingLayout(const std::vector<CsvCol>& columns);

// The required items (名前, ふりがな, ﾌｧｸｽ番号) that `columns` leaves unfilled, in that order.
std::vector<CsvCol> unmappedRequired(const std::vector<CsvCol>& columns);

// The mapping as the item codes of a read format (formatLayout reads them back): a run of
// columns not read becomes one code, columns after the last one read are left out. Nothing when
// it needs more than the fourteen codes a format holds, or when the broadcast destinations
// fill a column other than the last one read (a format keeps them last).
std::optional<std::vector<int16_t>> formatCodesOfMapping(const std::vector<CsvCol>& columns);

// Sets column `column` to `item`; another column that filled `item` before fills nothing
// afterwards. Columns past the end are added as filling nothing.
void assignColumn(std::vector<CsvCol>& columns, std::size_t column, CsvCol item);
