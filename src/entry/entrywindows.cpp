/*
 * Opens, reuses and closes the entry, search and favorites-name windows for the rest of the
 * program. The modeless openers of the entry windows leave load mode and index number in globals
 * before they construct the window, because that is how it learns what to show. The import
 * functions instead build the window on the stack, run it modally and hand back its answer through
 * the global taiwaResult. The search and favorites-name windows are found again through their
 * instance() functions, so a second request raises the open one.
 */
#include "entry/entrywindows.h"

#include "app/globals.h"
#include "entry/edithost.h"
#include "entry/frmGroup.h"
#include "entry/frmKojin.h"
#include "entry/frmOko.h"
#include "entry/frmSrch.h"
#include "entry/searchhost.h"
#include "ui/mainhost.h"
#include "ui/placement.h"
#include "ui/twips.h"

#include <QBoxLayout>
#include <QLabel>

#include <algorithm>

frmKojin* openKojinWindow(EditHost& host, int16_t loadMode, int16_t idxNo)
{
    kjnLoadMode = loadMode;
    kjnIdxNo = idxNo;
    auto* w = new frmKojin(&host, host.editParent());
    w->show();
    return w;
}

frmGroup* openGroupWindow(EditHost& host, int16_t loadMode, int16_t idxNo)
{
    grpLoadMode = loadMode;
    grpIdxNo = idxNo;
    auto* w = new frmGroup(&host, host.editParent());
    // Members are picked from the main list: the window leaves as much of it in view as the
    // screen allows.
    placeBeside(w, host.editParent());
    // The constructor shows the window itself when it has to report too many members; this call
    // then changes nothing.
    w->show();
    return w;
}

frmSrch* openSearchWindow(SearchHost& host)
{
    if (frmSrch* open = frmSrch::instance()) {
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* w = new frmSrch(&host, host.searchParent());
    w->show();
    return w;
}

void refreshSearchResults()
{
    if (frmSrch* w = frmSrch::instance())
        w->cmdSrch_Exec(0);
}

int16_t searchSelection()
{
    frmSrch* w = frmSrch::instance();
    return w ? w->getSelectGridIndex() : int16_t(0);
}

frmOko* openOkonomiWindow(MainHost& host)
{
    if (frmOko* open = frmOko::instance()) {
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* w = new frmOko(&host, host.hostWindow());
    w->show();
    return w;
}

namespace {

// The correction windows of an import run with normalEntry 0, whoever calls them.
class ImportEntry {
public:
    ImportEntry() : kept(normalEntry) { normalEntry = 0; }
    ~ImportEntry() { normalEntry = kept; }

private:
    int16_t kept;
};

// Shows the note above the window's controls: the window grows by its height.
void showImportNote(QDialog& w, const ImportCorrectionNote& note, const QString& focusName)
{
    if (note.text.isEmpty())
        return;
    const int margin = twipsToPixels(120);
    auto* label = new QLabel(note.text, &w);
    label->setObjectName(QStringLiteral("lblImportNote"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFrameShape(QFrame::Box);
    label->setMargin(4);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0xF6, 0xD0));
    label->setPalette(palette);
    // The wrapped text's height depends on its width, so the width is settled first: the wider of
    // current size and size hint, less a margin on both sides.
    const int width = std::max(w.width(), w.sizeHint().width()) - 2 * margin;
    const int height = label->heightForWidth(width);
    if (auto* box = qobject_cast<QBoxLayout*>(w.layout())) {
        label->setFixedWidth(width);
        box->insertWidget(0, label);
        w.setFixedSize(w.sizeHint());
    } else {
        // Without a box layout the controls have fixed positions and must be moved by hand: a note
        // 40 pixels high with a margin of 8 moves them down 48. Only direct children move, since
        // deeper ones follow their parent, and popup menus count as windows and stay.
        const int shift = height + margin;
        for (QWidget* child : w.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child != label && !child->isWindow())
                child->move(child->pos() + QPoint(0, shift));
        label->setGeometry(margin, margin, width, height);
        w.setFixedSize(w.width(), w.height() + shift);
    }
    centreOnAvailableScreen(&w);
    if (note.field > 0)
        if (auto* focus = w.findChild<QWidget*>(focusName.arg(note.field)))
            focus->setFocus();
}

} // namespace

int16_t execKojinForImport(QWidget* over, const ImportCorrectionNote& note)
{
    ImportEntry importing;
    // Cleared first, so an answer left by an earlier window cannot be returned for this one.
    taiwaResult = 0;
    frmKojin w(nullptr, over);
    showImportNote(w, note, QStringLiteral("txtKjn(%1)"));
    w.exec();
    return taiwaResult;
}

int16_t execGroupForImport(QWidget* over, const ImportCorrectionNote& note)
{
    // Declared before the window so that it is destroyed after it: frmGroup reads normalEntry in
    // its constructor, where 0 also keeps it from deleting itself on close, which a stack object
    // must not do.
    ImportEntry importing;
    taiwaResult = 0;
    frmGroup w(nullptr, over);
    showImportNote(w, note, QStringLiteral("txtGrp(%1)"));
    w.exec();
    return taiwaResult;
}

void closeEntryWindows()
{
    if (frmGroup* g = frmGroup::instance())
        g->close();
    if (frmKojin* k = frmKojin::instance())
        k->close();
    if (frmSrch* w = frmSrch::instance())
        w->close();
    if (frmOko* w = frmOko::instance())
        w->close();
}
