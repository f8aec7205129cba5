#include "convert/batchtable.h"

#include "app/globals.h"
#include "app/listcolumns.h"
#include "app/startup.h"
#include "app/tablechecks.h"
#include "app/textrules.h"
#include "convert/batch.h"
#include "store/vn.h"

BatchTable::BatchTable()
{
    caption.setProperty("windowTitle", appCaption());
    registerWindow(1, &caption);
    dispChangeMain();
}

BatchTable::~BatchTable()
{
    closeTable();
}

void BatchTable::newTable()
{
    (void)VN_getTempPathAndName(tempFileName);   // an unusable name fails at VN_createDataBase
    workFileName = tempFileName;
    settle(VN_createDataBase(workFileName), 1, QStringLiteral("新規宛先表が作成できません。"));
}

void BatchTable::settle(int16_t result, int16_t state, const QString& failure)
{
    if (result != 0) {
        showErrMsg(1, failure);
        fileState = 0;
        caption.setProperty("windowTitle", appCaption());
    } else {
        fileState = state;
        loadOkonomiNames(0);
        caption.setProperty("windowTitle", tableCaption(state == 1, workFileName, false));
    }
    currentTagNo = 0;
}

void BatchTable::flagFileUpdate(int16_t flg)
{
    fileModified = flg;
}

void BatchTable::dispChangeMain()
{
    (void)VN_IniInfoGetDispInfo(items);   // the settings' Gets always give a usable block
    listing.forget();
}

void BatchTable::sortPrintData(int16_t tagNo, int16_t mode)
{
    const SortedList sorted = listing.list(tagNo, items, designItemBytes(items));
    lines.clear();
    if (mode == 0)
        return;
    for (qsizetype j = 0; j < sorted.size(); ++j)
        lines << TagListing::lineOf(sorted, j);
}

void BatchTable::closeTable()
{
    if (fileState != 0) {
        // A batch run keeps nothing it did not save.
        (void)VN_closeDataBase(1);
        if (fileState == 1)
            (void)VN_deleteTempFile(tempFileName);
    }
    fileState = 0;
    fileModified = 0;
}

void BatchTable::openFILE()
{
    closeTable();
    workFileName = batchInFile;
    openTable();
}

void BatchTable::openTable()
{
    settle(VN_openDataBase(workFileName), 2, QStringLiteral("宛先表が開けません。"));
}

void BatchTable::saveFILEbyNAME()
{
    if (!confirmSaveWithEmptyGroups())
        return;
    if (batchOutFile.isEmpty())
        return;
    const QString saveFileName = batchOutputPath(1);
    if (isReadOnlyFile(saveFileName)) {
        showWriteError(1);
        return;
    }
    // The store writes the whole table to the new name; the working file of a new table goes
    // with it. A failed write leaves the table open with its changes.
    if (VN_closeAndFileName(saveFileName, fileState == 2 ? 1 : 0) != 0) {
        showWriteError(1);
        return;
    }
    (void)VN_closeDataBase(0);   // VN_closeAndFileName closed the table already
    fileModified = 0;
    workFileName = saveFileName;
    openTable();
}
