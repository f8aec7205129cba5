/*
 * Finds the help folder and shows its pages in a single shared window, with a contents tree and a
 * keyword index beside a text browser. openHelpWindow() creates the window when there is none and
 * picks a view by command. The trees, the home button and the context numbers lead to showTopic(),
 * which sets the browser's source; links and the history buttons change it in the browser itself.
 * Either way sourceChanged reaches syncContents(), which marks the page in the tree, with syncing_
 * set so that the mark does not open a page again. Without a loaded folder the window shows a
 * message and showTopic() does nothing.
 */
#include "ui/helpwindow.h"

#include "ui/desktop.h"
#include "ui/icons.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString indexPage = QStringLiteral("index.html");
// Both trees keep the page to show under targetRole in column 0. searchRole holds the folded
// search text and is set on the words of the keyword list, not on the topics below them.
constexpr int targetRole = Qt::UserRole;
constexpr int searchRole = Qt::UserRole + 1;

// The guarded pointer turns null when the window is deleted, so after a close the next
// openHelpWindow() builds a new one.
QPointer<HelpWindow> theHelpWindow;

// The folders where the help pages may be, in the order they are tried.
QStringList helpDirectoryCandidates()
{
    QStringList dirs;
    // The environment variable is put first, so its folder wins over the installed pages if it
    // holds a start page.
    const QString env = qEnvironmentVariable("KARUMIO_HELP_DIR");
    if (!env.isEmpty())
        dirs << env;
    const QString appDir = QCoreApplication::applicationDirPath();
    dirs << appDir + QStringLiteral("/help");
    // With the program in /usr/bin this gives /usr/share/karumio/help.
    dirs << QDir::cleanPath(appDir + QStringLiteral("/../share/karumio/help"));
    return dirs;
}

// The pages' font: the IPA Japanese fonts when they are installed, the application's otherwise.
QFont helpFont()
{
    QFont font = QApplication::font();
    const QStringList families = QFontDatabase::families();
    // The order is the preference: the proportional face is taken before the fixed-width one.
    for (const QString& name : {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")}) {
        if (families.contains(name)) {
            font.setFamily(name);
            break;
        }
    }
    // A font sized in pixels reports -1 points, so it is set to 10 points here as well.
    if (font.pointSizeF() < 10)
        font.setPointSizeF(10);
    return font;
}

// The program's own pictures for the pages: "icon:toolbar3", "icon:group" and "icon:app", with
// an optional "?size=16" for the toolbar faces and the application picture. A null pixmap for
// an unknown name.
QPixmap helpPicture(const QUrl& url)
{
    // In "icon:toolbar3?size=16" the path is "toolbar3" and the size 16. A missing or unreadable
    // size gives 0, which selects the picture's default below.
    const QString name = url.path();
    const int size = QUrlQuery(url).queryItemValue(QStringLiteral("size")).toInt();
    if (name == QLatin1String("group"))
        return groupIcon();
    if (name == QLatin1String("app"))
        return appPixmap(size > 0 ? size : 48);
    if (name.startsWith(QLatin1String("toolbar"))) {
        bool ok = false;
        // Skips the seven letters of "toolbar". Without a number after them the name counts as
        // unknown and falls through to the null pixmap.
        const int n = name.mid(7).toInt(&ok);
        if (ok)
            return toolbarPixmap(n, size > 0 ? size : 24);
    }
    return QPixmap();
}

// A text browser that also shows the program's own pictures (helpPicture).
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& url) override
    {
        // The "icon" scheme names no file, so it is answered before the base class would look for
        // one. Other resources, the pages included, take the usual way.
        if (type == QTextDocument::ImageResource && url.scheme() == QLatin1String("icon")) {
            const QPixmap pm = helpPicture(url);
            return pm.isNull() ? QVariant() : QVariant(pm);
        }
        return QTextBrowser::loadResource(type, url);
    }
};

}  // namespace

// ---- Finding the pages ------------------------------------------------------------------------

QString helpDirectory()
{
    // Tests for the same start page as HelpCatalog::load(), so a folder found here is one that
    // loads. An empty result makes the window show its message about missing pages.
    for (const QString& dir : helpDirectoryCandidates()) {
        if (QFileInfo::exists(QDir(dir).filePath(indexPage)))
            return QDir::cleanPath(QDir(dir).absolutePath());
    }
    return QString();
}

HelpWindow* helpWindow()
{
    return theHelpWindow.data();
}

void closeHelpWindow()
{
    if (theHelpWindow)
        theHelpWindow->close();
}

void openHelpWindow(int command, int context, const QString& keyword)
{
    if (!theHelpWindow) {
        theHelpWindow = new HelpWindow(helpDirectory());
        // Closing must delete the window, because theHelpWindow turns null on deletion, not on
        // closing.
        theHelpWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    HelpWindow* w = theHelpWindow.data();
    switch (command) {
    case helpContext:
        w->showContext(context);
        break;
    case helpPartialKey:
        w->showKeywordIndex(keyword);
        break;
    // A command other than the two above opens the contents.
    default:
        w->showContents();
        break;
    }
    // show() would leave a minimized window minimized. The topic is already set at this point, so
    // the window appears with the right page.
    if (w->isMinimized())
        w->showNormal();
    else
        w->show();
    w->raise();
    w->activateWindow();
}

// ---- The window -----------------------------------------------------------------------------------

HelpWindow::HelpWindow(const QString& directory, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("ｶﾙﾐｵ ヘルプ"));
    setWindowIcon(appIcon());
    setFont(helpFont());
    resize(960, 680);

    // Must come before the widgets are filled: loaded_ decides on the search path, on building the
    // trees and on whether showTopic() acts at all.
    loaded_ = catalog_.load(directory);

    // Buttons above the page.
    backButton_ = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack),
                                  QStringLiteral("戻る(&B)"), this);
    backButton_->setObjectName(QStringLiteral("helpBack"));
    forwardButton_ = new QPushButton(style()->standardIcon(QStyle::SP_ArrowForward),
                                     QStringLiteral("進む(&F)"), this);
    forwardButton_->setObjectName(QStringLiteral("helpForward"));
    homeButton_ = new QPushButton(QStringLiteral("目次ページ(&T)"), this);
    homeButton_->setObjectName(QStringLiteral("helpHome"));
    for (QPushButton* b : {backButton_, forwardButton_, homeButton_})
        b->setAutoDefault(false);
    // There is no history yet; the browser's backwardAvailable and forwardAvailable signals switch
    // these two buttons from here on.
    backButton_->setEnabled(false);
    forwardButton_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(backButton_);
    buttons->addWidget(forwardButton_);
    buttons->addWidget(homeButton_);
    buttons->addStretch(1);

    // Contents tab.
    contentsTree_ = new QTreeWidget;
    contentsTree_->setObjectName(QStringLiteral("helpContents"));
    contentsTree_->setHeaderHidden(true);
    contentsTree_->setColumnCount(1);

    // Keyword tab.
    keywordEdit_ = new QLineEdit;
    keywordEdit_->setObjectName(QStringLiteral("helpKeywordEdit"));
    keywordEdit_->setClearButtonEnabled(true);
    // The filter lets the arrow, page and Return keys work on the list while the focus stays in
    // the edit, so the user can go on typing.
    keywordEdit_->installEventFilter(this);
    keywordList_ = new QTreeWidget;
    keywordList_->setObjectName(QStringLiteral("helpKeywordList"));
    keywordList_->setHeaderHidden(true);
    keywordList_->setColumnCount(1);
    keywordList_->setRootIsDecorated(true);
    // Long topic captions scroll sideways instead of being cut.
    keywordList_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A stretched last section would tie the single column to the view's width and defeat the
    // resizing to contents.
    keywordList_->header()->setStretchLastSection(false);
    showButton_ = new QPushButton(QStringLiteral("表示(&D)"));
    showButton_->setObjectName(QStringLiteral("helpShowButton"));
    showButton_->setAutoDefault(false);
    auto* editLabel = new QLabel(QStringLiteral("調べたい語句を入力してください(&W):"));
    editLabel->setBuddy(keywordEdit_);
    auto* listLabel = new QLabel(QStringLiteral("キーワード(&L):"));
    listLabel->setBuddy(keywordList_);
    auto* keywordPage = new QWidget;
    auto* keywordLayout = new QVBoxLayout(keywordPage);
    keywordLayout->addWidget(editLabel);
    keywordLayout->addWidget(keywordEdit_);
    keywordLayout->addWidget(listLabel);
    keywordLayout->addWidget(keywordList_, 1);
    auto* showRow = new QHBoxLayout;
    showRow->addStretch(1);
    showRow->addWidget(showButton_);
    keywordLayout->addLayout(showRow);

    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("helpTabs"));
    tabs_->addTab(contentsTree_, QStringLiteral("目次(&C)"));
    tabs_->addTab(keywordPage, QStringLiteral("キーワード(&K)"));

    browser_ = new HelpBrowser;
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    // The browser follows links within the pages without showTopic(); external ones go to the
    // desktop's handler.
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(true);
    if (loaded_)
        browser_->setSearchPaths({catalog_.directory()});

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(tabs_);
    splitter->addWidget(browser_);
    // Extra width goes to the page while the tabs keep theirs. The starting sizes, 290 and 670,
    // add up to the window's 960.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({290, 670});
    splitter->setChildrenCollapsible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

    connect(backButton_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forwardButton_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(homeButton_, &QPushButton::clicked, this, [this] { showTopic(indexPage); });
    connect(browser_, &QTextBrowser::backwardAvailable, backButton_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forwardButton_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::syncContents);

    // Covers moves by keyboard. The item is null when the tree loses its current item, and
    // syncing_ is set while syncContents() moves it to follow the browser.
    connect(contentsTree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
                if (item && !syncing_)
                    showTopic(item->data(0, targetRole).toString());
            });
    // A click on the item that is already current changes nothing in the tree, yet must bring its
    // page back after the user followed a link. When a click also changes the current item, the
    // second showTopic() finds the page already set and returns.
    connect(contentsTree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        showTopic(item->data(0, targetRole).toString());
    });

    connect(keywordEdit_, &QLineEdit::textChanged, this, &HelpWindow::filterKeywords);
    connect(keywordList_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item, int) { showKeywordItem(item); });
    connect(showButton_, &QPushButton::clicked, this,
            [this] { showKeywordItem(keywordList_->currentItem()); });

    if (loaded_) {
        buildContents();
        buildKeywords();
    } else {
        showMissingHelp();
    }
}

// Builds the tree from the flat list with a stack: parents[i] is the latest item at level i, and a
// topic goes under the last entry that remains after the cut to its own level.
void HelpWindow::buildContents()
{
    contentsTree_->clear();
    QList<QTreeWidgetItem*> parents;
    const QIcon chapterIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon pageIcon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const HelpTopic& topic : catalog_.contents()) {
        // A level may be at most one deeper than the topic before it. A first line indented to
        // level 2 becomes 0, and a jump from 0 to 2 becomes 1, so parents.last() exists whenever
        // level is above 0.
        const int level = std::min<int>(topic.level, parents.size());
        // After topics at levels 0, 1 and 2, a topic of level 1 keeps the first entry alone and so
        // becomes a sibling of the second.
        parents = parents.mid(0, level);
        QTreeWidgetItem* item = level == 0 ? new QTreeWidgetItem(contentsTree_)
                                           : new QTreeWidgetItem(parents.last());
        item->setText(0, topic.title);
        item->setData(0, targetRole, topic.target);
        item->setIcon(0, pageIcon);
        // An item starts with the page picture and gets the chapter's once a first child shows
        // that it has topics below it.
        if (level > 0)
            parents.last()->setIcon(0, chapterIcon);
        parents.append(item);
    }
    contentsTree_->expandAll();
}

void HelpWindow::buildKeywords()
{
    keywordList_->clear();
    for (const HelpKeyword& k : catalog_.keywords()) {
        auto* item = new QTreeWidgetItem(keywordList_);
        item->setText(0, k.word);
        // Folding removes line breaks, so this one is a sure border: a search text cannot match
        // across the end of the word and the start of the reading.
        item->setData(0, searchRole, foldForSearch(k.word) + QLatin1Char('\n') + foldForSearch(k.reading));
        // A word with one topic carries the target itself. With several it has none, which is how
        // showKeywordItem() knows to open it instead.
        if (k.targets.size() == 1) {
            item->setData(0, targetRole, k.targets.first());
            // Captions come from the pages, so filling the list reads the target pages from disk,
            // once per page thanks to the catalog's cache.
            item->setToolTip(0, catalog_.topicCaption(k.targets.first()));
        } else {
            for (const QString& target : k.targets) {
                auto* child = new QTreeWidgetItem(item);
                child->setText(0, catalog_.topicCaption(target));
                child->setToolTip(0, child->text(0));
                child->setData(0, targetRole, target);
            }
        }
    }
    // Run directly because the edit's text has not changed; it also makes the first choice and
    // sets the state of the button.
    filterKeywords(keywordEdit_->text());
}

// Hides the words that do not contain the text and makes the best remaining one current: the first
// that starts with it in word or reading, else the first that contains it.
void HelpWindow::filterKeywords(const QString& text)
{
    const QString wanted = foldForSearch(text);
    QTreeWidgetItem* first = nullptr;
    QTreeWidgetItem* firstStart = nullptr;
    for (int i = 0; i < keywordList_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = keywordList_->topLevelItem(i);
        const QString key = item->data(0, searchRole).toString();
        // An empty text is contained in every key, so all the words show and the first one is
        // chosen.
        const bool match = key.contains(wanted);
        item->setHidden(!match);
        if (!match)
            continue;
        if (!first)
            first = item;
        // For "b", with "ab" listed before "bc", the first match is "ab" but the choice falls on
        // "bc".
        if (!firstStart && !wanted.isEmpty()) {
            const QStringList parts = key.split(QLatin1Char('\n'));
            if (parts.first().startsWith(wanted) || parts.last().startsWith(wanted))
                firstStart = item;
        }
    }
    QTreeWidgetItem* chosen = firstStart ? firstStart : first;
    // With no match this clears the current item, so that Return and the button cannot open a word
    // that is now hidden.
    keywordList_->setCurrentItem(chosen);
    if (chosen)
        keywordList_->scrollToItem(chosen, QAbstractItemView::PositionAtTop);
    showButton_->setEnabled(chosen != nullptr);
}

QStringList HelpWindow::visibleKeywords() const
{
    QStringList words;
    for (int i = 0; i < keywordList_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = keywordList_->topLevelItem(i);
        if (!item->isHidden())
            words << item->text(0);
    }
    return words;
}

// Opens the topic of a word or of a child below it. The item may be null, as the button and the
// Return key pass whatever is current.
void HelpWindow::showKeywordItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString target = item->data(0, targetRole).toString();
    if (!target.isEmpty()) {
        showTopic(target);
        return;
    }
    // A word with several topics: open it and let the user choose.
    item->setExpanded(true);
    // The focus moves to the list so that the next Return activates the chosen child, which has a
    // target of its own.
    if (item->childCount() > 0) {
        keywordList_->setCurrentItem(item->child(0));
        keywordList_->setFocus();
    }
}

// Moves among the visible words, leaving out the topics below them; a negative step goes up.
void HelpWindow::moveKeywordSelection(int step)
{
    QList<QTreeWidgetItem*> visible;
    for (int i = 0; i < keywordList_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = keywordList_->topLevelItem(i);
        if (!item->isHidden())
            visible << item;
    }
    // Without this the upper bound of the clamp below would be -1, under its lower bound of 0.
    if (visible.isEmpty())
        return;
    QTreeWidgetItem* current = keywordList_->currentItem();
    // From a topic below a word the step counts from that word.
    if (current && current->parent())
        current = current->parent();
    const int at = visible.indexOf(current);
    // With five words visible, a step of 10 from index 3 gives 13 and is held at 4. If no visible
    // word is current, the first is taken whatever the step.
    const int next = std::clamp(at < 0 ? 0 : at + step, 0, int(visible.size()) - 1);
    keywordList_->setCurrentItem(visible[next]);
    keywordList_->scrollToItem(visible[next]);
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps a handled key from the edit. Other keys go on to it, and the text they
    // change filters the list through textChanged.
    if (watched == keywordEdit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
            moveKeywordSelection(-1);
            return true;
        case Qt::Key_Down:
            moveKeywordSelection(1);
            return true;
        case Qt::Key_PageUp:
            moveKeywordSelection(-10);
            return true;
        case Qt::Key_PageDown:
            moveKeywordSelection(10);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            showKeywordItem(keywordList_->currentItem());
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void HelpWindow::showContents()
{
    tabs_->setCurrentIndex(0);
    showTopic(indexPage);
    contentsTree_->setFocus();
}

void HelpWindow::showKeywordIndex(const QString& keyword)
{
    tabs_->setCurrentIndex(1);
    // setText() with an unchanged text emits no textChanged, so the filter is run by hand to bring
    // the choice back to the best match.
    if (keywordEdit_->text() == keyword)
        filterKeywords(keyword);
    else
        keywordEdit_->setText(keyword);
    keywordEdit_->setFocus();
    // Puts the cursor at the end with nothing selected, so that typing extends the keyword instead
    // of replacing it.
    keywordEdit_->end(false);
    // A new window would otherwise show an empty page beside the index; a page that is already
    // open stays.
    if (browser_->source().isEmpty() && loaded_)
        showTopic(indexPage);
}

void HelpWindow::showContext(int context)
{
    // value() gives an empty string for an unknown number, which leads to the contents.
    const QString target = catalog_.contexts().value(context);
    if (target.isEmpty()) {
        showContents();
        return;
    }
    showTopic(target);
}

void HelpWindow::showTopic(const QString& target)
{
    // Without loaded pages this also keeps the message about the missing help in view.
    if (!loaded_ || target.isEmpty())
        return;
    const QString page = target.section(QLatin1Char('#'), 0, 0);
    const QString anchor = target.section(QLatin1Char('#'), 1);
    const QString path = QDir(catalog_.directory()).filePath(page);
    if (!QFileInfo::exists(path)) {
        browser_->setHtml(QStringLiteral("<h1>ページが見つかりません</h1><p>%1</p>")
                              .arg(path.toHtmlEscaped()));
        return;
    }
    QUrl url = QUrl::fromLocalFile(path);
    // The anchor is set apart from the path because fromLocalFile() would take a "#" as part of
    // the file name.
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    // A repeated request neither loads the page again nor adds to the history; the contents tree
    // relies on this when one click arrives through two signals.
    if (browser_->source() == url)
        return;
    browser_->setSource(url);
}

// Reverses showTopic(): the source goes back to the catalog's form, such as "page.html#anchor",
// relative to the help folder.
QString HelpWindow::currentTopic() const
{
    const QUrl url = browser_->source();
    if (url.isEmpty())
        return QString();
    QString topic = QDir(catalog_.directory()).relativeFilePath(url.toLocalFile());
    if (url.hasFragment())
        topic += QLatin1Char('#') + url.fragment();
    return topic;
}

// Looks for the entry with the same page and anchor, and otherwise takes the first entry for the
// page alone. A page not in the contents leaves the tree as it is.
void HelpWindow::syncContents(const QUrl& url)
{
    const QString page = QDir(catalog_.directory()).relativeFilePath(url.toLocalFile());
    const QString target = url.hasFragment() ? page + QLatin1Char('#') + url.fragment() : page;
    QTreeWidgetItem* best = nullptr;
    for (QTreeWidgetItemIterator it(contentsTree_); *it; ++it) {
        const QString t = (*it)->data(0, targetRole).toString();
        if (t == target) {
            best = *it;
            break;
        }
        // No break here, as an entry with the exact anchor may still follow.
        if (!best && t == page)
            best = *it;
    }
    if (!best)
        return;
    // Setting the current item emits currentItemChanged. Without the flag, a link to
    // "page.html#anchor" that is listed as "page.html" alone would send the browser straight back
    // to the top of the page.
    syncing_ = true;
    contentsTree_->setCurrentItem(best);
    contentsTree_->scrollToItem(best);
    syncing_ = false;
}

void HelpWindow::showMissingHelp()
{
    // Both tabs are empty in this state, and the home button would have no page to show.
    tabs_->setEnabled(false);
    homeButton_->setEnabled(false);
    QString places;
    // Lists the same folders in the same order as helpDirectory() tried them. Paths are escaped
    // because they become part of the HTML.
    for (const QString& dir : helpDirectoryCandidates())
        places += QStringLiteral("<li>%1</li>").arg(dir.toHtmlEscaped());
    browser_->setHtml(QStringLiteral("<h1>ヘルプのページが見つかりません</h1>"
                                     "<p>ヘルプのページ (index.html) が次のどこにもありません。"
                                     "ｶﾙﾐｵ を入れ直してください。</p><ul>%1</ul>")
                          .arg(places));
}
