// The help window and the help pages: the three help commands of the desktop seam, the keyword
// index, navigation, and the consistency of the pages, the contents, the keywords and the
// context map.
#include "testsupport.h"
#include "ui/desktop.h"
#include "ui/helpwindow.h"
#include "ui/icons.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrlQuery>
#include <QtTest>

namespace {

// The pages as they stand in the source tree, with the path fixed at compile time. initTestCase()
// points the program at this folder, and the page checks read the same files directly.
const QString sourceHelp = QStringLiteral(KARUMIO_SOURCE_DIR "/help");

// A file that cannot be opened gives an empty string, just like an empty file. targetProblem()
// therefore looks for the file first, and pageLinksResolve() fails at its check of the first line.
QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Bare file names in the form the index files and links use, sorted by name, from the help folder
// itself without subfolders.
QStringList helpPages()
{
    return QDir(sourceHelp).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

// Why `target` (a page of the help folder, possibly with an anchor) cannot be shown, or "".
QString targetProblem(const QString& target)
{
    // "editing.html#undo" gives the page "editing.html" and the anchor "undo". Without a "#" the
    // anchor is empty and the page alone is checked.
    const QString page = target.section(QLatin1Char('#'), 0, 0);
    const QString anchor = target.section(QLatin1Char('#'), 1);
    const QString path = QDir(sourceHelp).filePath(page);
    // The empty name needs its own test: joined to the folder it would give the folder itself,
    // which exists.
    if (page.isEmpty() || !QFileInfo::exists(path))
        return target + QStringLiteral(": no such page");
    if (!anchor.isEmpty()) {
        // A plain text search in the page, so an anchor counts when written with double quotes, as
        // a name or as an id.
        const QString html = readText(path);
        if (!html.contains(QStringLiteral("name=\"%1\"").arg(anchor))
            && !html.contains(QStringLiteral("id=\"%1\"").arg(anchor)))
            return target + QStringLiteral(": no such anchor");
    }
    return QString();
}

// Types text as a user would: ASCII key by key, Japanese through the input method's commit.
void typeInto(QLineEdit* edit, const QString& text)
{
    // One character outside ASCII sends the whole text through the commit. Empty text counts as
    // ASCII and types nothing.
    bool ascii = true;
    for (QChar ch : text)
        ascii = ascii && ch.unicode() < 0x80;
    if (ascii) {
        QTest::keyClicks(edit, text);
        return;
    }
    // The event carries finished text, as an input method does when a conversion is accepted, so
    // no input method has to be installed. sendEvent() delivers it before returning, and the
    // caller can check the field at once.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(edit, &commit);
}

}  // namespace

// Most tests open the program's one help window through showHelp(), work its controls by object
// name and compare the topic shown; cleanup() destroys the window, so each starts with a new one.
// The last group opens no window: it loads the catalog from the source folder and checks contents,
// keywords, contexts and page links against the files there.
class TestHelpWindow : public QObject {
    Q_OBJECT

private:
    // Asks afresh on each call, since the window comes with showHelp() and goes in cleanup(). Null
    // while no window is open.
    HelpWindow* window() const { return helpWindow(); }
    template <typename T>
    T* control(const char* name) const
    {
        // A child must match both the type and the name. The result is null when it does not, or
        // when no window is open, and the warning then names the control looked for.
        T* c = window() ? window()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        if (!c)
            qWarning("control %s not found", name);
        return c;
    }

private slots:
    // Runs once, before any window is made. With no backend set, showHelp() opens the real window,
    // which the tests then find through helpWindow().
    void initTestCase()
    {
        qputenv("KARUMIO_HELP_DIR", sourceHelp.toLocal8Bit());
        setDesktopBackend(nullptr);
    }

    // Runs after every test and every data row, also after a failed one, so an open window is not
    // carried into the next.
    void cleanup()
    {
        if (HelpWindow* w = helpWindow())
            w->close();
        // A window deleted with deleteLater() goes when its deferred-delete event is handled. No
        // event loop runs between the close and the check below, so those events are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!helpWindow());
        // The list includes hidden windows too, so one that was closed but not destroyed is also
        // caught.
        QVERIFY2(QApplication::topLevelWidgets().isEmpty(), "a window was left open");
    }

    // ---- The three help commands through the desktop seam ------------------------------------

    void commands_data()
    {
        // "context" matters to helpContext and "keyword" to helpPartialKey; other rows carry 0 or
        // an empty string there. Tab 0 holds the contents and tab 1 the keyword index.
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("heading");

        QTest::newRow("contents") << int(helpContents) << 0 << QString() << 0
                                  << "index.html" << "ｶﾙﾐｵ ヘルプ";
        QTest::newRow("context 1000") << int(helpContext) << 1000 << QString() << 0
                                      << "kojin.html" << "個人データの登録と修正";
        QTest::newRow("context 2000") << int(helpContext) << 2000 << QString() << 0
                                      << "group.html" << "グループの登録と修正";
        QTest::newRow("context 3000") << int(helpContext) << 3000 << QString() << 0
                                      << "search.html" << "含む文字列";
        // A number that is not in the context map leads to the start page, not to an empty window.
        QTest::newRow("unknown context") << int(helpContext) << 4242 << QString() << 0
                                         << "index.html" << "ｶﾙﾐｵ ヘルプ";
        // A keyword search changes the tab and not the page: a new window still shows the start
        // page behind it.
        QTest::newRow("keyword search, empty") << int(helpPartialKey) << 0 << QString() << 1
                                               << "index.html" << "ｶﾙﾐｵ ヘルプ";
        QTest::newRow("keyword search, a word") << int(helpPartialKey) << 0 << "ﾌｧｸｽ" << 1
                                                << "index.html" << "ｶﾙﾐｵ ヘルプ";
    }

    void commands()
    {
        QFETCH(int, command);
        QFETCH(int, context);
        QFETCH(QString, keyword);
        QFETCH(int, tab);
        QFETCH(QString, topic);
        QFETCH(QString, heading);

        showHelp(command, context, keyword);
        QVERIFY(window());
        QVERIFY(window()->isVisible());
        QCOMPARE(window()->windowTitle(), QStringLiteral("ｶﾙﾐｵ ヘルプ"));
        QCOMPARE(control<QTabWidget>("helpTabs")->currentIndex(), tab);
        QCOMPARE(window()->currentTopic(), topic);
        // The page was read as UTF-8 and shows its Japanese text.
        QVERIFY2(control<QTextBrowser>("helpBrowser")->toPlainText().contains(heading),
                 qPrintable(control<QTextBrowser>("helpBrowser")->toPlainText().left(200)));
        // A keyword command is judged by its filter, the others by the contents tree. An empty
        // keyword must leave the full list, a word must leave some of it and not all.
        if (command == helpPartialKey) {
            QCOMPARE(control<QLineEdit>("helpKeywordEdit")->text(), keyword);
            const QStringList visible = window()->visibleKeywords();
            QVERIFY(!visible.isEmpty());
            if (keyword.isEmpty())
                QCOMPARE(visible.size(), window()->catalog().keywords().size());
            else
                QVERIFY(visible.size() < window()->catalog().keywords().size());
        } else {
            // The contents follow the page shown.
            const QTreeWidgetItem* current = control<QTreeWidget>("helpContents")->currentItem();
            // Each contents entry keeps its target under Qt::UserRole, so the comparison does not
            // depend on the title displayed.
            QVERIFY(current);
            QCOMPARE(current->data(0, Qt::UserRole).toString(), topic);
        }
    }

    // The first pointer is kept and compared after each further command: a second window, even
    // with the right page, would fail.
    void oneWindowRaisedAgain()
    {
        showHelp(helpContents);
        HelpWindow* first = window();
        showHelp(helpContext, 2000);
        QCOMPARE(window(), first);
        QCOMPARE(window()->currentTopic(), QStringLiteral("group.html"));
        showHelp(helpPartialKey, 0, QStringLiteral("検索"));
        QCOMPARE(window(), first);
        QCOMPARE(control<QTabWidget>("helpTabs")->currentIndex(), 1);
        // The keyword search leaves the page that was shown.
        QCOMPARE(window()->currentTopic(), QStringLiteral("group.html"));
        QCOMPARE(QApplication::topLevelWidgets().size(), 1);
    }

    // ---- Keyword index ------------------------------------------------------------------------

    void foldForSearch_data()
    {
        // The folded form has full-width hiragana for all kana, ASCII lower case for letters, and
        // no blanks. Words that differ only in these ways become equal, which the keyword filter
        // builds on.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("half-width katakana") << "ﾌｧｸｽ" << "ふぁくす";
        QTest::newRow("full-width katakana") << "ファクス" << "ふぁくす";
        // Half-width kana write the voiced mark as a character of its own, so two characters must
        // become one here; the long-vowel mark stays in the result.
        QTest::newRow("voiced half-width") << "ﾃﾞｰﾀ" << "でーた";
        QTest::newRow("full-width letters") << "ＣＳＶ" << "csv";
        QTest::newRow("upper case and blanks") << "E - Mail" << "e-mail";
    }

    void foldForSearch()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        // The leading colons are needed: inside the class the bare name means this test method,
        // which hides the function under test.
        QCOMPARE(::foldForSearch(text), folded);
    }

    void keywordFilter_data()
    {
        // "found" need only be among the words shown, while "selected" must be the current one;
        // they differ when several words match.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");      // must be visible ("" = nothing is)
        QTest::addColumn<QString>("selected");   // the word selected first
        QTest::newRow("full-width kana finds half-width") << "ファクス番号" << "ﾌｧｸｽ番号" << "ﾌｧｸｽ番号";
        QTest::newRow("half-width kana finds full-width") << "ﾒﾝﾊﾞｰ" << "メンバー" << "メンバー";
        QTest::newRow("hiragana finds katakana") << "めんばー" << "メンバー" << "メンバー";
        // The kanji do not contain the typed kana, so this match can come only from the reading
        // stored with the keyword.
        QTest::newRow("reading finds kanji") << "けんさく" << "検索" << "検索";
        QTest::newRow("full-width finds ASCII") << "ＣＳＶ" << "CSV" << "CSV";
        // Matches in the middle of words. Two entries contain the text, and the current one is the
        // entry that stands first in the list, not the closest match.
        QTest::newRow("inside a word") << "修復" << "検査/修復" << "宛先表ﾌｧｲﾙの検査/修復(R)";
        QTest::newRow("no such word") << "xyzzy" << "" << "";
    }

    void keywordFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        QFETCH(QString, selected);

        // Opened without a keyword, so the full list is there and the typing alone narrows it.
        showHelp(helpPartialKey);
        auto* edit = control<QLineEdit>("helpKeywordEdit");
        auto* list = control<QTreeWidget>("helpKeywordList");
        typeInto(edit, typed);
        // Shows that the text arrived whole before the filter is judged by it.
        QCOMPARE(edit->text(), typed);
        const QStringList visible = window()->visibleKeywords();
        if (found.isEmpty()) {
            QVERIFY(visible.isEmpty());
            // With no word left there is nothing to show, so the button must be off.
            QVERIFY(!control<QPushButton>("helpShowButton")->isEnabled());
            return;
        }
        QVERIFY2(visible.contains(found), qPrintable(visible.join(QLatin1Char(','))));
        // Every word shown matches the typed text by itself or by its reading.
        for (const HelpKeyword& k : window()->catalog().keywords()) {
            if (!visible.contains(k.word))
                continue;
            // Folded with the program's own function, and matched anywhere in the word, not just
            // at its start.
            const QString wanted = ::foldForSearch(typed);
            QVERIFY2(::foldForSearch(k.word).contains(wanted) || ::foldForSearch(k.reading).contains(wanted),
                     qPrintable(k.word));
        }
        // Typing alone must make a word current, so that Return or the button can act without a
        // click in the list.
        QVERIFY(list->currentItem());
        QCOMPARE(list->currentItem()->text(0), selected);
    }

    // With a single topic, Return in the edit field opens the page in one step; the next test has
    // a word with several topics, which takes two.
    void keywordShowsTopic()
    {
        showHelp(helpPartialKey, 0, QStringLiteral("中継同報"));
        auto* edit = control<QLineEdit>("helpKeywordEdit");
        QCOMPARE(control<QTreeWidget>("helpKeywordList")->currentItem()->text(0), QStringLiteral("中継同報"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(window()->currentTopic(), QStringLiteral("doho.html"));
    }

    void keywordWithSeveralTopics()
    {
        showHelp(helpPartialKey, 0, QStringLiteral("やり直し"));
        auto* list = control<QTreeWidget>("helpKeywordList");
        QTreeWidgetItem* word = list->currentItem();
        QVERIFY(word);
        // The typed text is only part of the entry, which carries its access key in the listed
        // word.
        QCOMPARE(word->text(0), QStringLiteral("やり直し(U)"));
        QVERIFY(word->childCount() >= 2);
        QTest::mouseClick(control<QPushButton>("helpShowButton"), Qt::LeftButton);
        // The word opens and its first topic is chosen; the page changes only when a topic is shown.
        QVERIFY(word->isExpanded());
        // The current item moves from the word to its child, so the same button acts on a topic
        // the next time it is pressed.
        QCOMPARE(list->currentItem(), word->child(0));
        QCOMPARE(window()->currentTopic(), QStringLiteral("index.html"));
        QCOMPARE(word->child(0)->text(0), QStringLiteral("一覧での編集 － やり直し(U)"));
        QTest::mouseClick(control<QPushButton>("helpShowButton"), Qt::LeftButton);
        // The topic keeps its anchor, but the contents list whole pages: the entry for
        // "editing.html" must be found with the anchor cut off.
        QCOMPARE(window()->currentTopic(), QStringLiteral("editing.html#undo"));
        QCOMPARE(control<QTreeWidget>("helpContents")->currentItem()->data(0, Qt::UserRole).toString(),
                 QStringLiteral("editing.html"));
    }

    void arrowKeysMoveThroughFilteredWords()
    {
        showHelp(helpPartialKey, 0, QStringLiteral("設定"));
        auto* edit = control<QLineEdit>("helpKeywordEdit");
        auto* list = control<QTreeWidget>("helpKeywordList");
        const QStringList visible = window()->visibleKeywords();
        // Three words leave room to move. value() gives an empty string past the end, so the Down
        // check below also needs a word after the starting one.
        QVERIFY(visible.size() >= 3);
        const int start = visible.indexOf(list->currentItem()->text(0));
        QTest::keyClick(edit, Qt::Key_Down);
        QCOMPARE(list->currentItem()->text(0), visible.value(start + 1));
        // From start 0 the steps are 1, 0, 0, since Up stops at the first word; from start 2 they
        // are 3, 2, 1. Hence the lower bound of 0 in the comparison.
        QTest::keyClick(edit, Qt::Key_Up);
        QTest::keyClick(edit, Qt::Key_Up);
        QCOMPARE(list->currentItem()->text(0), visible.value(std::max(0, start - 1)));
        // The keys go to the edit field but move the list, and must leave the typed text and so
        // the filter alone.
        QCOMPARE(edit->text(), QStringLiteral("設定"));
    }

    // ---- Contents and navigation ----------------------------------------------------------------

    void contentsAndHistory()
    {
        showHelp(helpContents);
        auto* tree = control<QTreeWidget>("helpContents");
        auto* back = control<QPushButton>("helpBack");
        auto* forward = control<QPushButton>("helpForward");
        // A new window has nothing to go back to. The steps below build the history index, search,
        // group, then walk it back to search and forward to group.
        QVERIFY(!back->isEnabled());
        // Recursive because entries may lie under others, exact because longer titles may contain
        // the same word.
        QList<QTreeWidgetItem*> found = tree->findItems(QStringLiteral("検索"), Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        // Making an entry current is enough to show its page; no click or key is needed.
        tree->setCurrentItem(found.first());
        QCOMPARE(window()->currentTopic(), QStringLiteral("search.html"));
        QVERIFY(back->isEnabled());
        // A link inside the page.
        control<QTextBrowser>("helpBrowser")->setSource(
            QUrl::fromLocalFile(QDir(sourceHelp).filePath(QStringLiteral("group.html"))));
        // Pages opened in the browser itself must move the tree as well, and so must Back below.
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("グループの登録と修正"));
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(window()->currentTopic(), QStringLiteral("search.html"));
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("検索"));
        QVERIFY(forward->isEnabled());
        QTest::mouseClick(forward, Qt::LeftButton);
        QCOMPARE(window()->currentTopic(), QStringLiteral("group.html"));
        QTest::mouseClick(control<QPushButton>("helpHome"), Qt::LeftButton);
        QCOMPARE(window()->currentTopic(), QStringLiteral("index.html"));
    }

    void toolbarPicturesShowInPages()
    {
        showHelp(helpContents);
        auto* browser = control<QTextBrowser>("helpBrowser");
        // Without a size in the address a picture comes at its own default: 24 by 24 for the
        // toolbar, 20 by 16 for the group. "?size=16" asks for another.
        const QList<std::pair<QString, QSize>> pictures = {
            {QStringLiteral("toolbar1"), QSize(24, 24)},
            {QStringLiteral("toolbar10?size=16"), QSize(16, 16)},
            {QStringLiteral("group"), QSize(20, 16)},
            {QStringLiteral("app"), QSize(48, 48)},
        };
        for (const auto& [name, size] : pictures) {
            // Asks the browser for the resource just as its document does when a page holds an img
            // tag with this address.
            const QVariant v = browser->loadResource(QTextDocument::ImageResource,
                                                     QUrl(QStringLiteral("icon:") + name));
            QVERIFY2(v.canConvert<QPixmap>(), qPrintable(name));
            QCOMPARE(v.value<QPixmap>().size(), size);
        }
        // A number with no picture must give an invalid value, not an empty pixmap.
        QVERIFY(!browser->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("icon:toolbar11"))).isValid());
    }

    // ---- Finding the pages -----------------------------------------------------------------------

    void helpDirectorySearchOrder()
    {
        QTemporaryDir withPages, withoutPages;
        // An empty index.html is enough for a folder to count as one with pages; helpDirectory()
        // does not need any content in it.
        QFile index(withPages.filePath(QStringLiteral("index.html")));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.close();
        // Set in initTestCase() and needed by the tests that follow, so it is put back at the end.
        const QByteArray saved = qgetenv("KARUMIO_HELP_DIR");

        qputenv("KARUMIO_HELP_DIR", withPages.path().toLocal8Bit());
        QCOMPARE(helpDirectory(), QDir(withPages.path()).absolutePath());
        // A folder without pages is passed over, and so is an unset variable: then the pages
        // beside the program are taken, and without them none (no path of the source tree is
        // built into the program).
        const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/help");
        QFile::remove(beside);   // left by a run that stopped half-way
        // QCOMPARE and QVERIFY leave the function when they fail, so the link is removed by a
        // destructor, which runs on every way out. This removes the link, not the pages it points
        // to.
        struct RemoveAfterwards {
            QString path;
            ~RemoveAfterwards() { QFile::remove(path); }
        } removeAfterwards{beside};
        qputenv("KARUMIO_HELP_DIR", withoutPages.path().toLocal8Bit());
        QCOMPARE(helpDirectory(), QString());
        qunsetenv("KARUMIO_HELP_DIR");
        QCOMPARE(helpDirectory(), QString());
        // Linked only now: the two checks above need the place beside the program to be empty.
        QVERIFY(QFile::link(sourceHelp, beside));
        // absolutePath() does not follow links, so the path expected is the one beside the program
        // and not the source folder.
        QCOMPARE(helpDirectory(), QDir(beside).absolutePath());

        qputenv("KARUMIO_HELP_DIR", saved);
    }

    void missingPagesAreReported()
    {
        // Builds a window of its own on an empty folder, apart from the one showHelp() manages,
        // and destroys it on return.
        QTemporaryDir empty;
        HelpWindow w(empty.path());
        QVERIFY(!w.hasPages());
        // Both ways of asking for a page are tried without one there: the notice must still be in
        // the browser after the second.
        w.showContents();
        w.showContext(1000);
        const QString text = w.findChild<QTextBrowser*>(QStringLiteral("helpBrowser"))->toPlainText();
        QVERIFY2(text.contains(QStringLiteral("ヘルプのページが見つかりません")), qPrintable(text));
        QVERIFY(!w.findChild<QTabWidget*>(QStringLiteral("helpTabs"))->isEnabled());
        QVERIFY(w.currentTopic().isEmpty());
    }

    // ---- The pages and their indexes --------------------------------------------------------------

    void catalogFilesAreWellFormed()
    {
        HelpCatalog catalog;
        QVERIFY(catalog.load(sourceHelp));
        // The entries that could not be used are listed apart from load()'s result, so both are
        // checked; a failure prints the whole list.
        QVERIFY2(catalog.problems().isEmpty(), qPrintable(catalog.problems().join(QLatin1Char('\n'))));
        // Lower limits, so pages and keywords can be added without a change here, while a file
        // read only in part is noticed.
        QVERIFY(catalog.contents().size() >= 25);
        QVERIFY(catalog.keywords().size() >= 100);
        QCOMPARE(catalog.contents().first().target, QStringLiteral("index.html"));
        QCOMPARE(catalog.contexts().value(1000), QStringLiteral("kojin.html"));
        QCOMPARE(catalog.contexts().value(2000), QStringLiteral("group.html"));
        QCOMPARE(catalog.contexts().value(3000), QStringLiteral("search.html"));
    }

    void indexTargetsResolve()
    {
        HelpCatalog catalog;
        QVERIFY(catalog.load(sourceHelp));
        // Problems are gathered and checked once at the end, so that a single run names all broken
        // targets.
        QStringList problems;
        for (const HelpTopic& t : catalog.contents())
            if (const QString p = targetProblem(t.target); !p.isEmpty())
                problems << QStringLiteral("contents: ") + p;
        for (const HelpKeyword& k : catalog.keywords()) {
            if (k.targets.isEmpty())
                problems << k.word + QStringLiteral(": no target");
            // Works on a copy because removeDuplicates() changes its list. It returns how many
            // entries it took out, so the targets a, b, a give 1.
            if (QStringList(k.targets).removeDuplicates() > 0)
                problems << k.word + QStringLiteral(": a target twice");
            for (const QString& target : k.targets)
                if (const QString p = targetProblem(target); !p.isEmpty())
                    problems << k.word + QStringLiteral(": ") + p;
        }
        // A range-for over a Qt map yields the values, here the targets and not the context
        // numbers.
        for (const QString& target : catalog.contexts())
            if (const QString p = targetProblem(target); !p.isEmpty())
                problems << QStringLiteral("context: ") + p;
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void everyPageIsInTheContents()
    {
        HelpCatalog catalog;
        QVERIFY(catalog.load(sourceHelp));
        // Anchors are cut off, so an entry for a part of a page also counts as listing that page.
        QSet<QString> listed;
        for (const HelpTopic& t : catalog.contents())
            listed.insert(t.target.section(QLatin1Char('#'), 0, 0));
        const QString index = readText(QDir(sourceHelp).filePath(QStringLiteral("index.html")));
        QStringList problems;
        for (const QString& page : helpPages()) {
            if (!listed.contains(page))
                problems << page + QStringLiteral(" is not in contents.txt");
            // The start page need not link to itself. The closing quote is part of the search, so
            // a link with an anchor does not count as a link to the page.
            if (page != QLatin1String("index.html") && !index.contains(QStringLiteral("href=\"%1\"").arg(page)))
                problems << page + QStringLiteral(" is not linked from index.html");
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The rows come from the folder when the test runs, so a new page is checked without an entry
    // here.
    void pageLinksResolve_data()
    {
        QTest::addColumn<QString>("page");
        for (const QString& page : helpPages())
            QTest::newRow(qPrintable(page)) << page;
    }

    void pageLinksResolve()
    {
        QFETCH(QString, page);
        const QString html = readText(QDir(sourceHelp).filePath(page));
        QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
        QVERIFY(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        QVERIFY(html.contains(QStringLiteral("<link rel=\"stylesheet\" href=\"style.css\">")));
        // Decoding puts this character where bytes are not valid UTF-8, so its presence shows a
        // page saved in another encoding.
        QVERIFY(!html.contains(QChar::ReplacementCharacter));

        HelpCatalog catalog;
        QVERIFY(catalog.load(sourceHelp));
        // For a page without a title pageTitle() hands back the file name, so equality means there
        // is none.
        QVERIFY2(catalog.pageTitle(page) != page, "the page has no title");

        static const QRegularExpression attr(QStringLiteral("(href|src)=\"([^\"]*)\""));
        QStringList problems;
        QSet<QString> anchors;
        static const QRegularExpression anchorDef(QStringLiteral("(?:name|id)=\"([^\"]*)\""));
        // Anchors are gathered before any link is looked at, since a link may point to an anchor
        // further down the page. The insert comes after the test for a duplicate, which would
        // otherwise hit on each one.
        for (auto it = anchorDef.globalMatch(html); it.hasNext();) {
            const QString a = it.next().captured(1);
            if (anchors.contains(a))
                problems << QStringLiteral("anchor %1 defined twice").arg(a);
            anchors.insert(a);
        }
        for (auto it = attr.globalMatch(html); it.hasNext();) {
            const QString link = it.next().captured(2);
            if (link.startsWith(QLatin1String("icon:"))) {
                // One of the program's pictures, at a size it is drawn for.
                const QUrl url(link);
                // "icon:toolbar10?size=16" divides into the path "toolbar10" and the size "16";
                // without a query the size is empty and passes.
                const QString name = url.path();
                const QString size = QUrlQuery(url).queryItemValue(QStringLiteral("size"));
                bool ok = false;
                // Cuts off the seven letters of "toolbar" and reads the rest as a number. If none
                // follows, ok stays false and the name is refused below unless it is one of the
                // two named pictures.
                const int n = name.startsWith(QLatin1String("toolbar")) ? name.mid(7).toInt(&ok) : 0;
                if (name != QLatin1String("group") && name != QLatin1String("app") && !(ok && !toolbarIcon(n).isNull()))
                    problems << link + QStringLiteral(": no such picture");
                if (!size.isEmpty() && size != QLatin1String("16") && size != QLatin1String("24")
                    && size != QLatin1String("32"))
                    problems << link + QStringLiteral(": not a size the pictures are drawn for");
                continue;
            }
            if (link.contains(QLatin1String("://")) || link.startsWith(QLatin1String("mailto:"))) {
                problems << link + QStringLiteral(": the pages link only to each other");
                continue;
            }
            // Must be handled before targetProblem(), which would see an empty page name and
            // report no such page.
            if (link.startsWith(QLatin1Char('#'))) {
                if (!anchors.contains(link.mid(1)))
                    problems << link + QStringLiteral(": no such anchor on this page");
                continue;
            }
            // What is left names a file in the help folder, with or without an anchor. The
            // stylesheet and ordinary image files come through here too, and need only exist.
            if (const QString p = targetProblem(link); !p.isEmpty())
                problems << p;
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
};

KARUMIO_TEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
