// Pictures of check and repair: the progress window at half way over the main window, then each
// message box of a run on a damaged table (both kinds of damage and a group without members):
//   tool_screenshot_repair out_prefix
// writes out_prefix_progress.png and out_prefix_box1.png, … Run it under xvfb-run. The file
// dialogs are answered by the tool (the damaged file, then Cancel at the save dialog); the
// message boxes are the real ones, each pictured and then closed with its default button.
#include "app/globals.h"
#include "damagedtables.h"
#include "exchange/filerepair.h"
#include "exchange/frmMsg.h"
#include "mainwin/frmMain.h"
#include "store/atomicwrite.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/appsetup.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class PictureDesktop : public RealDesktop {
public:
    PictureDesktop(QString prefix, QString file) : prefix_(std::move(prefix)), file_(std::move(file)) {}

    int msgBox(const QString& text, int style, const QString& title) override
    {
        const QString out = prefix_ + QStringLiteral("_box%1.png").arg(++boxes_);
        QTimer::singleShot(500, [out] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                box->grab().save(out);
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &enter);
            }
        });
        return RealDesktop::msgBox(text, style, title);
    }
    QString openFileDialog(const FileDialogRequest&) override { return file_; }
    QString saveFileDialog(const FileDialogRequest&) override { return QString(); }

private:
    QString prefix_;
    QString file_;
    int boxes_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    QApplication app(argc, argv);
    setUpApplication();
    const QString prefix = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("repair");

    const QString damagedPath = dir.filePath(QStringLiteral("damaged.mrv"));
    writeFileAtomically(damagedPath, damaged::damagedFile(damaged::Damage::bothKinds));

    resetGlobals();
    cmdArgs = QStringList{QStringLiteral("karumio")};
    frmMain main;
    main.formLoad();
    main.show();

    QTimer::singleShot(800, [&] {
        showProgressWindow(&main);
        int16_t pos = 0;
        int16_t total = 2048;
        int16_t kind = 1;
        dispCountProgress(pos, total, kind);
        pos = 1024;
        dispCountProgress(pos, total, kind);
        QApplication::processEvents();
        QApplication::primaryScreen()->grabWindow(0).save(prefix + QStringLiteral("_progress.png"));
        unloadProgressWindow();

        PictureDesktop desk(prefix, damagedPath);
        setDesktopBackend(&desk);
        mnuEXEr_Click();
        setDesktopBackend(nullptr);
        app.quit();
    });
    return app.exec();
}
