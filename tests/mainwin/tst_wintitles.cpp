// The captions as the desktop shows them. On X11 a window manager reads a window's title from
// two properties, WM_NAME and _NET_WM_NAME; both must hold the caption exactly, with nothing of
// the toolkit added to it. The test runs the windows on an X server of its own (Xvfb) and reads
// the properties back with xprop; without either tool it skips.
#include "app/globals.h"
#include "entry/entrywindows.h"
#include "entry/frmKojin.h"
#include "mainfixture.h"

#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An X server of the test's own, started before the application and ended with the program.
class OwnDisplay {
public:
    bool start()
    {
        const QByteArray xvfb = QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("Xvfb")));
        int fds[2];
        if (xvfb.isEmpty() || pipe(fds) != 0)
            return false;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const QByteArray fd = QByteArray::number(fds[1]);
            execl(xvfb.constData(), "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1280x1024x24",
                  "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            return false;
        }
        // Xvfb writes its display number once it takes connections, then a newline in a
        // write of its own; the pipe stays open until the newline is read, or Xvfb's second
        // write fails and the server ends.
        QByteArray number;
        char buf[16];
        while (!number.contains('\n')) {
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            number.append(buf, int(n));
        }
        close(fds[0]);
        if (!number.contains('\n'))
            return false;
        display_ = ":" + number.trimmed();
        return true;
    }
    ~OwnDisplay()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    QByteArray display() const { return display_; }

private:
    pid_t pid_ = -1;
    QByteArray display_;
};

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// WM_NAME and _NET_WM_NAME of a window, as xprop reads them.
QStringList titleProperties(QWidget* w)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(w->winId()), QStringLiteral("-notype"),
                                          QStringLiteral("WM_NAME"), QStringLiteral("_NET_WM_NAME")});
    if (!xprop.waitForFinished(5000))
        return {};
    QStringList values;
    for (const QString& line : QString::fromUtf8(xprop.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype open = line.indexOf(QLatin1Char('"'));
        const qsizetype close = line.lastIndexOf(QLatin1Char('"'));
        values << line.section(QLatin1Char(' '), 0, 0) + QLatin1Char('=')
                      + (open >= 0 && close > open ? line.mid(open + 1, close - open - 1) : QStringLiteral("?"));
    }
    return values;
}

QStringList expected(const QString& caption)
{
    return {QStringLiteral("WM_NAME=") + caption, QStringLiteral("_NET_WM_NAME=") + caption};
}

} // namespace

class WindowTitlesTest : public QObject {
    Q_OBJECT

    MainFixture* fx = nullptr;

private slots:
    void initTestCase()
    {
        if (!onX11())
            QSKIP("no X server of the test's own (Xvfb) to read the title properties from");
        if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
            QSKIP("xprop is missing");
        fx = new MainFixture;
    }
    void cleanupTestCase() { delete fx; }
    void init() { fx->startTest(); }
    void cleanup()
    {
        fx->tearDown();
        fx->endTest();
    }

    void mainAndEntryWindows()
    {
        frmMain* m = fx->load();
        m->show();
        QVERIFY(QTest::qWaitForWindowExposed(m));
        QCOMPARE(m->windowTitle(), QStringLiteral("ｶﾙﾐｵ - 新規ファイル"));
        QCOMPARE(titleProperties(m), expected(QStringLiteral("ｶﾙﾐｵ - 新規ファイル")));

        m->kjnFormLoad(1, 0);
        frmKojin* k = frmKojin::instance();
        QVERIFY(k);
        QVERIFY(QTest::qWaitForWindowExposed(k));
        QCOMPARE(titleProperties(k), expected(QStringLiteral("個人データ新規登録")));
        k->close();
    }

    // The message boxes that the program shows, with their caption or, without one, the
    // program's name.
    void messageBoxes_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        QTest::newRow("caption") << QStringLiteral("個人データ新規登録") << QStringLiteral("個人データ新規登録");
        QTest::newRow("none") << QString() << QStringLiteral("ｶﾙﾐｵ");
    }
    void messageBoxes()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        QStringList seen;
        QTimer::singleShot(300, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen = titleProperties(box);
                box->accept();
            }
        });
        RealDesktop real;
        (void)real.msgBox(QStringLiteral("名前が設定されていません。"), vbCritical, title);
        QCOMPARE(seen, expected(shown));
    }
};

int main(int argc, char** argv)
{
    TestEnvironment::isolate();
    OwnDisplay display;
    if (display.start()) {
        qputenv("DISPLAY", display.display());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QApplication app(argc, argv);
    setUpApplication();
    WindowTitlesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wintitles.moc"
