// A second editor for the tests of tables that several people use: the test program started
// again as a process of its own ("--peer"), with home folders of its own, running the program
// as the program's main() runs it (Main, then runProgram) and driven through its standard
// input. Its message boxes are written to its standard output and answered from the commands.
//
// Commands, one a line, each answered by a line "ok": "add <name>" registers an individual as
// an entry window does; "save" and "quit" are the File menu's 上書き保存 and 終了; "answer <n>"
// queues the answer of the next message box (else the first button); "file <path>" queues the
// answer of the next file dialog. The editor says "ready" once its first table is open.
#pragma once

#include "app/Main.h"
#include "app/globals.h"
#include "mainwin/frmMain.h"
#include "mainwin/runprogram.h"
#include "ownhome.h"
#include "sampletable.h"
#include "ui/desktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <deque>
#include <unistd.h>

// ---- The editor's side -------------------------------------------------------------------

class PeerDesktop : public DesktopBackend {
public:
    std::deque<int> answers;
    std::deque<QString> files;

    static void say(const QByteArray& line)
    {
        std::fprintf(stdout, "%s\n", line.constData());
        std::fflush(stdout);
    }
    int msgBox(const QString& text, int style, const QString&) override
    {
        say("box " + text.toUtf8().toPercentEncoding());
        if (!answers.empty()) {
            const int a = answers.front();
            answers.pop_front();
            return a;
        }
        return (style & 0x0F) == vbYesNo || (style & 0x0F) == vbYesNoCancel ? vbYes : vbOK;
    }
    int choiceBox(const QString& text, int, const QString&, const QStringList&, int cancelIndex) override
    {
        say("box " + text.toUtf8().toPercentEncoding());
        if (!answers.empty()) {
            const int a = answers.front();
            answers.pop_front();
            return a;
        }
        return cancelIndex;
    }
    QString openFileDialog(const FileDialogRequest&) override { return nextFile(); }
    QString saveFileDialog(const FileDialogRequest&) override { return nextFile(); }
    void beep() override {}
    void help(int, int, const QString&) override {}
    bool choosePrinter(QPrinter&, QWidget*) override { return false; }

private:
    QString nextFile()
    {
        if (files.empty())
            return QString();
        const QString f = files.front();
        files.pop_front();
        return f;
    }
};

inline PeerDesktop& peerDesktop()
{
    static PeerDesktop desk;
    return desk;
}

inline void runPeerCommand(const QString& line)
{
    frmMain* main = frmMain::instance();
    const QString arg = line.section(QLatin1Char(' '), 1);
    if (line.startsWith(QLatin1String("add ")) && main) {
        addKojin({arg, QStringLiteral("あ"), QStringLiteral("03-1111-2222"), QString()});
        main->flagFileUpdate(1);
        main->dispTag(currentTagNo, 1);
    } else if (line == QLatin1String("save") && main) {
        main->mnuF_Click(6);
    } else if (line == QLatin1String("quit") && main) {
        PeerDesktop::say("ok");
        main->mnuF_Click(13);
        return;
    } else if (line.startsWith(QLatin1String("answer "))) {
        peerDesktop().answers.push_back(arg.toInt());
    } else if (line.startsWith(QLatin1String("file "))) {
        peerDesktop().files.push_back(arg);
    }
    PeerDesktop::say("ok");
}

inline int peerProgram()
{
    setDesktopBackend(&peerDesktop());
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
    QObject::connect(input, &QSocketNotifier::activated, input, [] {
        static QByteArray pending;
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0)
            return;
        pending.append(buf, n);
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(nl));
            pending.remove(0, nl + 1);
            runPeerCommand(line);
        }
    });
    auto* ready = new QTimer(qApp);
    QObject::connect(ready, &QTimer::timeout, ready, [ready] {
        if (frmMain::instance() && fileState != 0) {
            PeerDesktop::say("ready");
            ready->stop();
        }
    });
    ready->start(20);
    return runProgram();
}

// The main() of the peer: argv is "<program> --peer [table]".
inline int runPeerEditor(int argc, char** argv)
{
    std::vector<char*> args{argv[0]};
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    int n = int(args.size()) - 1;
    return Main(n, args.data(), peerProgram);
}

// ---- The test's side ---------------------------------------------------------------------

class PeerEditor {
public:
    // Starts the editor with home folders under `home` (made when missing) on `table` (none:
    // a new table); waits until its table is open.
    PeerEditor(const QString& home, const QString& table = QString())
        : home_(home)
    {
        process_.setProcessEnvironment(ownHomeEnvironment(home));
        QStringList args{QStringLiteral("--peer")};
        if (!table.isEmpty())
            args << table;
        process_.start(QCoreApplication::applicationFilePath(), args);
        ready_ = waitFor("ready");
    }
    ~PeerEditor()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }

    bool ready() const { return ready_; }
    qint64 pid() const { return process_.processId(); }
    const QString& home() const { return home_; }
    // The texts of the message boxes it showed.
    const QStringList& boxes() const { return boxes_; }

    // Sends a command and waits for its "ok".
    bool command(const QString& line)
    {
        process_.write(line.toUtf8() + '\n');
        return waitFor("ok");
    }
    // Sends SIGTERM (or SIGKILL) and waits for the end; the exit code, or -1 when it was killed.
    int end(bool kill9)
    {
        if (kill9)
            process_.kill();
        else
            process_.terminate();
        process_.waitForFinished(20000);
        readLines();
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    int waitForExit()
    {
        process_.waitForFinished(20000);
        readLines();
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

private:
    void readLines()
    {
        while (process_.canReadLine()) {
            const QByteArray line = process_.readLine().trimmed();
            if (line.startsWith("box "))
                boxes_ << QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(4)));
            else
                lines_ << QString::fromUtf8(line);
        }
    }
    bool waitFor(const char* what)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000) {
            readLines();
            const qsizetype at = lines_.indexOf(QString::fromLatin1(what));
            if (at >= 0) {
                lines_.remove(0, at + 1);
                return true;
            }
            if (process_.state() == QProcess::NotRunning)
                return false;
            process_.waitForReadyRead(100);
        }
        return false;
    }

    QString home_;
    QProcess process_;
    QStringList lines_;
    QStringList boxes_;
    bool ready_ = false;
};
