// The commands that hand over to the units of src/exchange and src/settings: imports, export,
// printing, check and repair, the conversion log and the settings dialogs. The main window only
// forwards; the work lives in those units, which reach back through MainHost.
#include "frmMain.h"

#include "entry/entrywindows.h"
#include "exchange/csvexport.h"
#include "exchange/csvimport.h"
#include "exchange/filerepair.h"
#include "exchange/frmLogDg.h"
#include "exchange/printlist.h"
#include "exchange/speeddialimport.h"
#include "exchange/tableimport.h"
#include "settings/frmCsvList.h"
#include "settings/frmCsvSet.h"
#include "settings/frmDefault.h"
#include "settings/frmDispItem.h"
#include "settings/frmPrintSort.h"
#include "settings/readformats.h"

void frmMain::readFile_Click(int index)
{
    if (chkOtherWindows())
        return;
    switch (index) {
    case 0: readFileUPD(); break;
    case 1: readDATA_csv(0); break;
    case 2: readDATA_Tovra(); break;
    default:
        if (index >= 4 && index <= 13)
            readDATA_csv(int16_t(index - 3));
        break;
    }
}

void frmMain::writeFile_Click(int index)
{
    if (chkOtherWindows())
        return;
    switch (index) {
    case 0: writeDATA_csv(); break;
    default:
        break;
    }
}

void frmMain::usrSet_Click(int index)
{
    switch (index) {
    case 0: frmDispItem(this).exec(); break;
    case 1: frmDefault(this).exec(); break;
    case 2: frmPrintSort::showModal(this); break;
    case 3: frmCsvList(this).exec(); break;
    case 4: showCsvWriteSettings(); break;
    case 5: frmCsvSet(this).exec(); break;
    default:
        break;
    }
}

void frmMain::mnuEXE_Click(int index)
{
    switch (index) {
    case 0: openSearchWindow(*this); break;
    case 1: mnuEXEr_Click(); break;
    case 2: showLogFileCommand(); break;
    default:
        break;
    }
}

void frmMain::printCommand()
{
    printDestList();
}

void frmMain::printPreviewCommand()
{
    printPreview();
}

void frmMain::makeSortList()
{
    ::makeSortList(readFile_);
}
