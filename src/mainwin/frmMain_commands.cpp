// The commands that hand over to the units of src/exchange and src/settings: imports, export,
// printing, check and repair, the conversion log and the settings dialogs. The main window only
// forwards; the work lives in those units, which reach back through MainHost.
#include "frmMain.h"

#include "exchange/csvexport.h"
#include "exchange/csvimport.h"
#include "exchange/frmLogDg.h"

void frmMain::readFile_Click(int index)
{
    if (chkOtherWindows())
        return;
    switch (index) {
    case 1: readDATA_csv(0); break;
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
    case 4: showCsvWriteSettings(); break;
    default:
        break;
    }
}

void frmMain::mnuEXE_Click(int index)
{
    switch (index) {
    case 2: showLogFileCommand(); break;
    default:
        break;
    }
}

void frmMain::printCommand()
{
}
