// Saving from the main window onto a full disk (the process's file-size limit, which fails a
// write the way a full disk does): the write-failure message, the table still open with its
// changes, the file on disk as it was; with room again the same command saves.
#include "app/globals.h"
#include "filesizelimit.h"
#include "mainfixture.h"
#include "store/vn.h"
#include "tablesetup.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <sys/resource.h>

namespace {

const QString kChanged = QStringLiteral("宛先表は変更されています。保存しますか？");
const QString kWriteFailedAs = QStringLiteral("ﾌｧｲﾙの書き込みに失敗しました。\r\n別名で保存してください。");
const QString kWriteFailed = QStringLiteral("ﾌｧｲﾙの書き込みに失敗しました。\r\n保存できません。");

// A table of `people` individuals with long departments and memos (about 600 bytes each);
// true when it was created and saved.
bool makeTable(const QString& path, int people)
{
    return makeTableFile(path, [people] {
        for (int i = 0; i < people; ++i) {
            addKojin({QStringLiteral("宛先%1 株式会社カルミオ商事").arg(i), QStringLiteral("あてさき%1").arg(i),
                      QStringLiteral("03-1234-%1").arg(1000 + i), QStringLiteral("営業本部 第%1営業部\r\n特販係").arg(i)});
        }
    });
}

} // namespace

class FullDiskTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;
    TestDesktop* desk = nullptr;

    QString caption() const { return fx->main->windowTitle(); }

private slots:
    void initTestCase() { fx = new MainFixture; }
    void cleanupTestCase() { delete fx; }
    void init()
    {
        fx->startTest();
        desk = fx->desk.get();
    }
    void cleanup()
    {
        fx->tearDown();
        fx->endTest();
        desk = nullptr;
    }

    // Overwrite save of an opened table of 60 KB whose last bytes find no room.
    void saveOfOpenedTable()
    {
        const QString path = fx->path(QStringLiteral("office.mrv"));
        QVERIFY(makeTable(path, 100));
        const QByteArray before = fileBytes(path);
        QVERIFY(before.size() > 3 * 16384);
        frmMain* m = fx->load(path);
        changeOpenTable(*fx);
        desk->expectBox(kWriteFailedAs, caption(), vbCritical);
        {
            FileSizeLimit full(before.size());   // the larger table needs more
            QVERIFY(full.active());
            m->mnuF(6)->trigger();
        }
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(int(fileState), 2);
        QCOMPARE(int(fileModified), 1);
        int16_t k = 0, g = 0;
        QCOMPARE(VN_readDataCount(k, g), kVnOk);
        QCOMPARE(int(k), 101);

        // With room again the same command saves.
        m->mnuF(6)->trigger();
        QCOMPARE(int(fileModified), 0);
        QCOMPARE(individualsIn(path), 101);
    }

    // Save as of a new table onto an existing file, on a disk with no room at all.
    void saveAsOfNewTable()
    {
        const QString target = fx->path(QStringLiteral("existing.mrv"));
        QVERIFY(makeTable(target, 2));
        const QByteArray before = fileBytes(target);
        frmMain* m = fx->load();
        changeOpenTable(*fx);
        desk->answerFileDialog(target);
        desk->expectBox(kWriteFailed, caption(), vbCritical);
        {
            FileSizeLimit full(0);
            QVERIFY(full.active());
            m->mnuF(7)->trigger();
        }
        QCOMPARE(fileBytes(target), before);
        QCOMPARE(int(fileState), 1);
        QCOMPARE(int(fileModified), 1);

        desk->answerFileDialog(target);
        m->mnuF(7)->trigger();
        QCOMPARE(int(fileState), 2);
        QCOMPARE(workFileName, target);
        QCOMPARE(individualsIn(target), 1);
    }

    // Exit with "Yes, save" onto a full disk: the editor stays open with the table.
    void exitKeepsEditorOpen()
    {
        const QString path = fx->path(QStringLiteral("exit.mrv"));
        QVERIFY(makeTable(path, 30));
        const QByteArray before = fileBytes(path);
        frmMain* m = fx->load(path);
        m->show();
        changeOpenTable(*fx);
        desk->expectBox(kChanged, caption(), vbExclamation + vbYesNoCancel, vbYes);
        desk->expectBox(kWriteFailed, caption(), vbCritical);
        {
            FileSizeLimit full(before.size() - 1);
            QVERIFY(full.active());
            m->mnuF(13)->trigger();
        }
        QVERIFY(fx->main);
        QVERIFY(m->isVisible());
        QCOMPARE(int(fileModified), 1);
        QCOMPARE(fileBytes(path), before);
    }

    // The program itself started under a file-size limit of 0: its first write into a file
    // fails instead of SIGXFSZ ending it, and a lock file that cannot be written is no reason
    // to take itself for a second copy: it runs and reports the bad batch parameter.
    void programOutlivesFileSizeLimit()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), fx->path(QStringLiteral("pconfig")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), fx->path(QStringLiteral("prun")));
        QVERIFY(QDir().mkpath(fx->path(QStringLiteral("prun"))));
        QFile::setPermissions(fx->path(QStringLiteral("prun")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcess p;
        p.setProcessEnvironment(env);
        p.setChildProcessModifier([] {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 0;
            setrlimit(RLIMIT_FSIZE, &limit);
        });
        p.start(QStringLiteral(KARUMIO_BINARY), {QStringLiteral("/x")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(err.contains("ﾊﾟﾗﾒｰﾀが不正です。処理を中断します。"), err.constData());
        QCOMPARE(p.exitCode(), 1);
    }
};

KARUMIO_TEST_MAIN(FullDiskTest)
#include "tst_fulldisk.moc"
