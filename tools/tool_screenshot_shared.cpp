// Pictures of a table shared with others: the offer of a recovery copy at start, the question
// when another editor has the table open, the main window on a table opened read-only, and the
// question of a save when someone else saved the table meanwhile:
//   tool_screenshot_shared out_prefix
// writes out_prefix_box1.png, … and out_prefix_readonly.png. Run it under xvfb-run. Each box is
// the real one, pictured and then answered with its default button (the save question with
// Escape).
#include "app/globals.h"
#include "mainwin/frmMain.h"
#include "sampletable.h"
#include "store/processes.h"
#include "store/recovery.h"
#include "store/tablefile.h"
#include "store/tablelock.h"
#include "store/vn.h"
#include "ui/appsetup.h"
#include "ui/desktop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class PictureDesktop : public RealDesktop {
public:
    explicit PictureDesktop(QString prefix) : prefix_(std::move(prefix)) {}

    int msgBox(const QString& text, int style, const QString& title) override
    {
        picture(Qt::Key_Return);
        return RealDesktop::msgBox(text, style, title);
    }
    int choiceBox(const QString& text, int icon, const QString& title, const QStringList& buttons,
                  int cancelIndex) override
    {
        picture(Qt::Key_Escape);
        return RealDesktop::choiceBox(text, icon, title, buttons, cancelIndex);
    }
    QString openFileDialog(const FileDialogRequest&) override { return file; }
    QString saveFileDialog(const FileDialogRequest&) override { return QString(); }

    QString file;

private:
    void picture(int key)
    {
        const QString out = prefix_ + QStringLiteral("_box%1.png").arg(++boxes_);
        QTimer::singleShot(500, [out, key] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                box->grab().save(out);
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &press);
            }
        });
    }

    QString prefix_;
    int boxes_ = 0;
};

void makeTable(const QString& path, const QStringList& names)
{
    (void)VN_createDataBase(path);
    for (const QString& n : names)
        addKojin({n, QStringLiteral("あ"), QStringLiteral("03-1234-5678"), QString()});
    (void)VN_closeDataBase(0);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    QApplication app(argc, argv);
    setUpApplication();
    const QString prefix = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shared");
    PictureDesktop desk(prefix);
    setDesktopBackend(&desk);

    // A recovery copy left by an editor that is gone (a process number no process has).
    const QString office = dir.filePath(QStringLiteral("総務部 宛先表.mrv"));
    makeTable(office, {QStringLiteral("株式会社カルミオ")});
    (void)VN_openDataBase(office);
    addKojin({QStringLiteral("保存していない宛先"), QStringLiteral("ほ"), QStringLiteral("1"), QString()});
    const QString recovery = recoveryFolder();
    (void)VN_writeCopy(recovery + QStringLiteral("/gone-1.mrv"));
    RecoveryInfo info;
    info.table = office;
    (void)VN_diskVersion(info.stamp);
    info.written = QDateTime::currentDateTimeUtc();
    info.host = thisHostName();
    info.pid = 999999;
    QFile f(recovery + QStringLiteral("/gone-1.info"));
    if (f.open(QIODevice::WriteOnly))
        f.write(recoveryInfoText(info));
    f.close();
    (void)VN_closeDataBase(1);

    // Another machine has the second table open.
    const QString held = dir.filePath(QStringLiteral("営業部.mrv"));
    makeTable(held, {QStringLiteral("得意先")});
    LockOwner other;
    other.user = QStringLiteral("yamada");
    other.fullName = QStringLiteral("山田 太郎");
    other.host = QStringLiteral("pc-eigyo-02");
    other.pid = 4321;
    other.since = QDateTime::currentDateTimeUtc().addSecs(-5400);
    QFile lock(lockFilePath(held));
    if (lock.open(QIODevice::WriteOnly))
        lock.write(lockFileText(other));
    lock.close();

    resetGlobals();
    cmdArgs = QStringList{QStringLiteral("karumio")};
    frmMain main;
    main.show();
    QTimer::singleShot(300, [&] {
        main.formLoad();   // the recovery offer (box 1), taken
        // The held table, opened read-only (box 2).
        desk.file = held;
        main.mnuF_Click(1);   // 宛先表は変更されています (box 2) … answered Yes: saved first
        QApplication::processEvents();
        main.grab().save(prefix + QStringLiteral("_readonly.png"));
        // The table saved by someone else meanwhile (the save question).
        desk.file = office;
        main.mnuF_Click(1);
        addKojin({QStringLiteral("追加した宛先"), QStringLiteral("つ"), QStringLiteral("2"), QString()});
        main.flagFileUpdate(1);
        DestTable theirs = DestTable::makeEmpty();
        (void)saveTableFile(office, theirs);
        main.mnuF_Click(6);
        main.flagFileUpdate(0);
        setDesktopBackend(nullptr);
        app.quit();
    });
    return app.exec();
}
