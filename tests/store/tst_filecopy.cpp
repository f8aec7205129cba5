// Copying a table file under another name: every byte or nothing, and a copy onto itself
// leaves the file alone.
#include "store/filecopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Opening with WriteOnly truncates, so a file left longer by an earlier row keeps no old tail. A
// failed open or a short write gives false, which stops the row at its setup.
bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as "(missing)", which keeps it apart from an empty one.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace

class FileCopyTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void copy_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QByteArray>("after");
        // The length 13 counts 7 bytes of "table a", the NUL and 5 of "bytes"; without it the
        // array would end at the NUL and a copy cut there would pass.
        QTest::newRow("over an older file") << "a.mrv" << "b.mrv" << true << QByteArray("table a\0bytes", 13);
        QTest::newRow("to a new name") << "a.mrv" << "new.mrv" << true << QByteArray("table a\0bytes", 13);
        QTest::newRow("onto itself") << "a.mrv" << "a.mrv" << true << QByteArray("table a\0bytes", 13);
        // b.mrv holds "table b" beforehand, so a failed copy must leave an existing target whole.
        QTest::newRow("from a missing file") << "missing.mrv" << "b.mrv" << false << QByteArray("table b");
        QTest::newRow("into a missing folder") << "a.mrv" << "no/such/b.mrv" << false << QByteArray("(missing)");
        QTest::newRow("from a folder") << "sub" << "b.mrv" << false << QByteArray("table b");
    }
    void copy()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, copied);
        QFETCH(QByteArray, after);
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("a.mrv")), QByteArray("table a\0bytes", 13)));
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("b.mrv")), QByteArray("table b")));
        // The rows share one folder, and a new.mrv left from another row could pass for a fresh
        // copy. The result is ignored because the file is usually absent.
        QFile::remove(dir.filePath(QStringLiteral("new.mrv")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
        QCOMPARE(copyFileOver(dir.filePath(from), dir.filePath(to)), copied);
        QCOMPARE(readBytes(dir.filePath(to)), after);
        QCOMPARE(readBytes(dir.filePath(QStringLiteral("a.mrv"))), QByteArray("table a\0bytes", 13));
    }
};

QTEST_GUILESS_MAIN(FileCopyTest)
#include "tst_filecopy.moc"
