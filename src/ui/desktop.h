// The real backend of the seam to the desktop (app/messages.h): Qt message boxes, file dialogs,
// the beep, the help window and the printer dialogs.
#pragma once

#include "app/messages.h"

// Turns the classic "text|pattern|text|pattern" into Qt's "text (globs);;…". A text that already
// ends in its pattern in parentheses is shown as it stands: "ﾌｧｸｽ宛先表ﾌｧｲﾙ(*.mrv)|*.mrv|
// すべてのﾌｧｲﾙ(*.*)|*.*" gives "ﾌｧｸｽ宛先表ﾌｧｲﾙ(*.mrv);;すべてのﾌｧｲﾙ(*.*)". Otherwise the globs are
// added, a "*.*" among them written "*": "全部|*.*" gives "全部 (*)".
QString toQtFilter(const QString& classicFilter);

// The real backend: Qt message boxes with the captions "OK", "ｷｬﾝｾﾙ", "はい(&Y)", "いいえ(&N)",
// Qt file dialogs, QApplication::beep, the help window and QPrintDialog. When messages are to
// go to standard error (a batch run without a display, or a quiet one), every box is written
// there instead (writeToStderr) and answered with its default button without being shown.
class RealDesktop : public DesktopBackend {
public:
    int msgBox(const QString& text, int style, const QString& title) override;
    // Without a display the text goes to standard error and the answer is `cancelIndex`.
    int choiceBox(const QString& text, int icon, const QString& title, const QStringList& buttons,
                  int cancelIndex) override;
    QString openFileDialog(const FileDialogRequest& request) override;
    QString saveFileDialog(const FileDialogRequest& request) override;
    void beep() override;
    void help(int command, int context, const QString& keyword) override;
    bool choosePrinter(QPrinter& printer, QWidget* parent) override;
    void showPrintPreview(QPrinter& printer, QWidget* parent, const PreviewPages& pages) override;
};

// The process's real backend, which the toolkit's set-up registers as the desktop's own.
RealDesktop& realDesktop();
