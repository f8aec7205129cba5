// The commands that hand over to the units of src/exchange and src/settings: imports, export,
// printing, check and repair, the conversion log and the settings dialogs. The main window only
// forwards; the work lives in those units, which reach back through MainHost.
#include "frmMain.h"

#include "exchange/filerepair.h"

void frmMain::readFile_Click(int index)
{
    if (chkOtherWindows())
        return;
    switch (index) {
    default:
        break;
    }
}

void frmMain::writeFile_Click(int index)
{
    if (chkOtherWindows())
        return;
    switch (index) {
    default:
        break;
    }
}

void frmMain::usrSet_Click(int index)
{
    switch (index) {
    default:
        break;
    }
}

void frmMain::mnuEXE_Click(int index)
{
    switch (index) {
    case 1:
        mnuEXEr_Click();
        break;
    default:
        break;
    }
}

void frmMain::printCommand()
{
}
