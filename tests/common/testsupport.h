// What every window test program shares: its folders isolated from the user's, one fixture
// base that gives each test fresh globals, fresh settings and a scripted desktop and checks
// afterwards that nothing was left behind, and one way to answer a modal window.
#pragma once

#include "app/globals.h"
#include "store/vn.h"
#include "testdesktop.h"
#include "ui/appsetup.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

// ---- The folders of a test program -------------------------------------------------------

// The settings, data, runtime and temporary folders of the program point into a temporary folder of its
// own before anything reads them, and the help pages are taken from the source tree; nothing
// of the user's is read or written.
class TestEnvironment {
public:
    static QTemporaryDir& root()
    {
        static QTemporaryDir dir;
        return dir;
    }
    static void isolate()
    {
        const QString base = root().path();
        QDir().mkpath(base + QStringLiteral("/run"));
        QFile::setPermissions(base + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(base + QStringLiteral("/config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(base + QStringLiteral("/data")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base + QStringLiteral("/run")));
        // The working files of new tables go into the test's folder too, and go with it.
        QDir().mkpath(base + QStringLiteral("/tmp"));
        qputenv("TMPDIR", QFile::encodeName(base + QStringLiteral("/tmp")));
#ifdef KARUMIO_SOURCE_DIR
        qputenv("KARUMIO_HELP_DIR", QByteArray(KARUMIO_SOURCE_DIR "/help"));
#endif
    }
    // Points the settings at a folder of their own: what the program finds on a machine where
    // it never ran, until the test stores something.
    static void freshSettings()
    {
        static int count = 0;
        qputenv("XDG_CONFIG_HOME",
                QFile::encodeName(root().path() + QStringLiteral("/config%1").arg(++count)));
        (void)VN_ReadFaxFileInfo();   // nothing stored yet: the defaults
    }
};

// The main() of a window test program: folders isolated first, then the application set up as
// the program sets it up (fonts, style, the toolkit's Japanese texts), then the tests.
#define KARUMIO_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char** argv)                                                         \
    {                                                                                       \
        TestEnvironment::isolate();                                                         \
        QApplication app(argc, argv);                                                       \
        setUpApplication();                                                                 \
        TestClass test;                                                                     \
        return QTest::qExec(&test, argc, argv);                                             \
    }

// ---- The fixture base --------------------------------------------------------------------

// Call startTest() from a test's init() and endTest() from its cleanup(). Each test starts
// with the globals as the program starts them, settings of its own and a scripted desktop;
// endTest() fails the test when an expected message box was not shown or a window was left
// (and deletes it, so that the next test starts clean), and drops the table.
class TestFixture {
public:
    TestFixture() = default;
    TestFixture(const TestFixture&) = delete;
    TestFixture& operator=(const TestFixture&) = delete;
    virtual ~TestFixture() = default;

    void startTest()
    {
        resetGlobals();
        TestEnvironment::freshSettings();
        desk = std::make_unique<TestDesktop>();
    }

    void endTest()
    {
        settle();
        QList<QPointer<QWidget>> left;
        // A window of its own (not a popup of a window that is still there) has leaked.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!w->parentWidget())
                left << w;
        QStringList names;
        for (const QPointer<QWidget>& w : left) {
            names << w->objectName();
            delete w.data();
        }
        settle();
        const bool allUsed = !desk || desk->allUsed();
        desk.reset();
        (void)VN_closeDataBase(1);   // a table left open by the test is dropped
        QVERIFY2(names.isEmpty(), qPrintable(QStringLiteral("window left open: ") + names.join(QLatin1Char(' '))));
        QVERIFY2(allUsed, "an expected message box or dialog answer was not used");
    }

    // A path in the program's temporary folder.
    QString path(const QString& name) const { return TestEnvironment::root().filePath(name); }

    // Lets deferred deletions of closed windows run.
    static void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<TestDesktop> desk;
};

// ---- Modal windows -----------------------------------------------------------------------

// Answers the next modal window (one shown with exec()) while the test waits in exec(): the
// action runs once the window is up. The action records what it sees (check()) instead of
// asserting, since an assertion inside it would return from the action and leave the window
// open; the test asserts ok() after exec() returned. When no modal window comes up within the
// time limit, or the action leaves it open, the window is rejected so that exec() returns and
// the test fails rather than hangs. The answer is bound to its scope: a window of a later test
// is never acted on.
//
// then() queues the answers of further modal windows that come up one after the other (an
// import's correction windows and its failure notice): each runs on the next modal window
// that is not the one answered before, with the time limit counted from the answer before.
// A modal window opened from inside an action runs in a loop of its own and needs a
// ModalAnswer of its own, made in that action.
class ModalAnswer {
public:
    using Action = std::function<void(QWidget*, ModalAnswer&)>;

    explicit ModalAnswer(Action act, int timeoutMs = 5000)
        : timeoutMs_(timeoutMs)
    {
        acts_.push_back(std::move(act));
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { poll(); });
        clock_.start();
        timer_.start();
    }
    ~ModalAnswer() { timer_.stop(); }

    // Queues the answer of the modal window that comes up after the ones queued before.
    ModalAnswer& then(Action act)
    {
        acts_.push_back(std::move(act));
        return *this;
    }

    // Records a failure when `condition` does not hold.
    void check(bool condition, const QString& what)
    {
        if (!condition)
            failures_ << what;
    }
    template <typename T>
    void checkEqual(const T& actual, const T& expected, const QString& what)
    {
        if (!(actual == expected))
            failures_ << QStringLiteral("%1: %2, expected %3").arg(what, text(actual), text(expected));
    }

    // True when every action ran on a modal window and every check held.
    bool ok() const { return ran_ == acts_.size() && failures_.isEmpty(); }
    // How many of the queued answers found their modal window.
    std::size_t answered() const { return ran_; }
    // True once the answer has stopped watching: every queued answer ran, or its time ran out.
    bool finished() const { return !timer_.isActive(); }
    QString failures() const
    {
        if (ran_ == 0)
            return QStringLiteral("no modal window came up");
        QStringList out = failures_;
        if (ran_ < acts_.size())
            out << QStringLiteral("only %1 of %2 modal windows came up").arg(ran_).arg(acts_.size());
        return out.join(QStringLiteral("; "));
    }

private:
    template <typename T>
    static QString text(const T& value)
    {
        char* s = QTest::toString(value);
        const QString out = s ? QString::fromUtf8(s) : QStringLiteral("(?)");
        delete[] s;
        return out;
    }

    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (ran_ < acts_.size() && modal && modal->isVisible() && modal != watched_) {
            watched_ = modal;
            clock_.restart();
            // Copied before it runs: an action may queue further ones.
            const Action act = acts_[ran_++];
            act(modal, *this);
            return;
        }
        if (clock_.elapsed() < timeoutMs_)
            return;
        timer_.stop();
        // Answers whose window never came are reported by failures().
        // Whatever is still modal goes, so that exec() returns.
        if (QWidget* still = QApplication::activeModalWidget()) {
            failures_ << QStringLiteral("the modal window %1 was left open").arg(still->objectName());
            if (auto* dialog = qobject_cast<QDialog*>(still))
                dialog->reject();
            else
                still->close();
        }
    }

    std::vector<Action> acts_;
    std::size_t ran_ = 0;
    int timeoutMs_;
    QTimer timer_;
    QElapsedTimer clock_;
    QPointer<QWidget> watched_;
    QStringList failures_;
};
