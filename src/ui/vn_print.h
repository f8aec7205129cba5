// The printer set-up of the destination store's calling interface. It needs the desktop (the
// system's print dialog through the seam of ui/desktop.h), so it lives beside the seam rather
// than in the Qt Core store library.
#pragma once

#include <QString>
#include <cstdint>

class QPrinter;
class QWidget;

// Shows the system's print dialog over `owner` for `printer`, which starts as the system's
// default printer and comes back set up as the user chose it (a printer of the system, or a
// PDF file). Results:
//   0  go on printing; `deviceName` holds the chosen printer's name (empty for a PDF file)
//   1  the user cancelled
//   2  a PDF file was asked for without a file name: nothing to print to
//  -1  no usable printer (printing is not available, or the chosen one is not valid or reports
//      an error)
[[nodiscard]] int16_t VN_openPrintDialog(QString& deviceName, QPrinter& printer, QWidget* owner);
