// Pictures of the speed-dial import and of merging another table file, as a desktop shows them:
//   tool_screenshot_speeddial out_prefix tests/fixtures/speeddial
// Runs the speed-dial import on the sample files with a bad record (each message box pictured
// as out_prefix_sd_boxN.png, then answered with its default button, the failure notice as
// out_prefix_sd_notice.png), then merges a table of 1030 individuals into a table of 1020
// (out_prefix_merge_boxN.png for the limit message, out_prefix_merge_progress.png for the
// progress window behind it) and a file that is no table (the refusal). Run it under xvfb-run.
#include "app/globals.h"
#include "app/textrules.h"
#include "exchange/frmMsg.h"
#include "mainwin/frmMain.h"
#include "store/vn.h"
#include "ui/desktop.h"
#include "ui/appsetup.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>
#include <deque>

namespace {

class PictureDesktop : public RealDesktop {
public:
    explicit PictureDesktop(QString prefix) : prefix_(std::move(prefix)) {}

    std::deque<QString> files;

    int msgBox(const QString& text, int style, const QString& title) override
    {
        const QString out = prefix_ + QStringLiteral("_box%1.png").arg(++boxes_);
        QTimer::singleShot(500, [out] {
            // The whole screen, so that the progress window behind a message shows too.
            QApplication::primaryScreen()->grabWindow(0).save(out);
            if (QWidget* box = QApplication::activeModalWidget()) {
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &enter);
            }
        });
        return RealDesktop::msgBox(text, style, title);
    }
    QString openFileDialog(const FileDialogRequest&) override
    {
        if (files.empty())
            return {};
        QString f = files.front();
        files.pop_front();
        return f;
    }
    QString saveFileDialog(const FileDialogRequest&) override { return QString(); }
    void setPrefix(const QString& prefix)
    {
        prefix_ = prefix;
        boxes_ = 0;
    }

private:
    QString prefix_;
    int boxes_ = 0;
};

void addPeople(int from, int count)
{
    for (int i = from; i < from + count; ++i) {
        KojinRecord r;
        std::memset(&r, 0, sizeof r);
        clearKojinRec(r);
        strToField(QStringLiteral("宛先%1").arg(i), r.name);
        strToField(QStringLiteral("あてさき"), r.yomi);
        strToField(QStringLiteral("03-0000-%1").arg(i), r.faxNo);
        (void)VN_writeKojin(r, 0, -1);
    }
}

// Pictures the failure notice when it comes up, then closes it.
void pictureNextModal(const QString& out)
{
    QTimer::singleShot(700, [out] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            QApplication::primaryScreen()->grabWindow(0).save(out);
            w->close();
        }
    });
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    QApplication app(argc, argv);
    setUpApplication();
    const QString prefix = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("speeddial");
    const QString fixtures = (argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("tests/fixtures/speeddial"))
        + QLatin1Char('/');

    const QString mine = dir.filePath(QStringLiteral("mine.mrv"));
    (void)VN_createDataBase(mine);
    addPeople(1, 1020);
    (void)VN_closeDataBase(0);
    const QString other = dir.filePath(QStringLiteral("other.mrv"));
    (void)VN_createDataBase(other);
    addPeople(2001, 10);
    (void)VN_closeDataBase(0);
    const QString notATable = dir.filePath(QStringLiteral("memo.mrv"));
    {
        QFile f(notATable);
        f.open(QIODevice::WriteOnly);
        f.write("not a table\r\n");
    }

    resetGlobals();
    cmdArgs = QStringList{QStringLiteral("karumio")};
    frmMain main;
    main.formLoad();
    main.show();

    QTimer::singleShot(800, [&] {
        PictureDesktop desk(prefix + QStringLiteral("_sd"));
        setDesktopBackend(&desk);
        desk.files = {fixtures + QStringLiteral("kojin_bad_record.csv"), fixtures + QStringLiteral("group_clean.csv")};
        // The notice comes after the last of the seven boxes of the run.
        QTimer notice;
        notice.setInterval(200);
        bool pictured = false;
        QObject::connect(&notice, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!pictured && w && w->objectName() == QStringLiteral("frmLogMg")) {
                pictured = true;
                pictureNextModal(prefix + QStringLiteral("_sd_notice.png"));
            }
        });
        notice.start();
        main.ReadFile(2)->trigger();
        notice.stop();

        desk.setPrefix(prefix + QStringLiteral("_merge"));
        (void)VN_openDataBase(mine);
        desk.files = {other, notATable};
        main.ReadFile(0)->trigger();
        main.ReadFile(0)->trigger();

        // The progress window of a merge half way.
        showProgressWindow(&main);
        int16_t pos = 0, total = 100, kind = 0;
        dispCountProgress(pos, total, kind);
        pos = 50;
        dispCountProgress(pos, total, kind);
        QApplication::processEvents();
        QApplication::primaryScreen()->grabWindow(0).save(prefix + QStringLiteral("_merge_progress.png"));
        unloadProgressWindow();
        setDesktopBackend(nullptr);
        fileModified = 0;
        app.quit();
    });
    return app.exec();
}
