/*
 * Checks the printer before and after the user's choice and turns the outcome into a result code;
 * the name is filled in only for a valid printer that is not a PDF file.
 */
#include "ui/vn_print.h"

#include "ui/desktop.h"

#include <QPrinter>

int16_t VN_openPrintDialog(QString& deviceName, QPrinter& printer, QWidget* owner)
{
    deviceName.clear();
    if (!printer.isValid())
        return -1;
    if (!desktop().choosePrinter(printer, owner))
        return 1;
    if (!printer.isValid() || printer.printerState() == QPrinter::Error)
        return -1;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        if (printer.outputFileName().isEmpty())
            return 2;
        return 0;
    }
    deviceName = printer.printerName();
    return 0;
}
