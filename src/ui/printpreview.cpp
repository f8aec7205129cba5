/*
 * Shows printable pages in a scrolling column and prints them on demand. The dialog gives the
 * printer's page layout and the page callbacks to a sheets widget inside a scroll area, and that
 * widget calls the drawing callback from its paint event for the sheets in the exposed part. The
 * zoom is held by the sheets widget and the current page is worked out from the scroll bar's
 * value, so the dialog keeps no second copy of either. Page changes go through the scroll bar,
 * whose signal refreshes the page label.
 */
#include "ui/printpreview.h"

#include <QAction>
#include <QLabel>
#include <QPageLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// The sheets of paper one below the other, each page drawn when its sheet is painted.
class PreviewSheets : public QWidget {
public:
    // The paper size and printable area are read once, in points, so a later change to the printer
    // does not reach the sheets. setZoom comes last because it sizes the widget from the paper
    // size.
    PreviewSheets(const QPrinter& printer, const PreviewPages& pages, QWidget* parent)
        : QWidget(parent)
        , pages_(pages)
    {
        const QPageLayout layout = printer.pageLayout();
        const QRectF paper = layout.fullRect(QPageLayout::Point);
        const QRectF area = layout.paintRect(QPageLayout::Point);
        paperPt_ = paper.size();
        areaPt_ = area.size();
        areaAtPt_ = area.topLeft() - paper.topLeft();
        // With this attribute Qt does not clear the background first, so paintEvent has to fill
        // the whole exposed area itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setZoom(1.0);
    }

    static constexpr int kGap = 12;   // pixels around and between the sheets

    double zoom() const { return zoom_; }
    void setZoom(double pixelsPerPoint)
    {
        zoom_ = std::clamp(pixelsPerPoint, 0.1, 8.0);
        // There is a gap above each sheet and one below the last: paper of 595 by 842 points at
        // zoom 1 has a step of 854, so three pages make 619 by 2574 pixels.
        resize(int(std::ceil(paperPt_.width() * zoom_)) + 2 * kGap, pages_.count * sheetStep() + kGap);
        update();
    }
    QSizeF paperPt() const { return paperPt_; }
    // The distance in pixels from the top of one sheet to the top of the next.
    int sheetStep() const { return int(std::ceil(paperPt_.height() * zoom_)) + kGap; }
    int sheetTop(int index) const { return kGap + index * sheetStep(); }
    int drawn() const { return drawn_; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        const QRect exposed = event->rect();
        painter.fillRect(exposed, palette().color(QPalette::Dark));
        const int step = sheetStep();
        // The range can take in sheets that are not exposed: with a step of 854, a strip from 855
        // to 860 gives first 0 and last 1, yet lies in the gap between them, and the intersects
        // test drops both. Without pages, last is -1 and the loop does not run.
        const int first = std::max(0, (exposed.top() - kGap) / step);
        const int last = std::min(pages_.count - 1, exposed.bottom() / step);
        const QSizeF paper(paperPt_.width() * zoom_, paperPt_.height() * zoom_);
        for (int index = first; index <= last; ++index) {
            const QRectF sheet(QPointF(kGap, sheetTop(index)), paper);
            if (!sheet.intersects(exposed))
                continue;
            painter.fillRect(sheet, Qt::white);
            painter.setPen(Qt::black);
            painter.drawRect(sheet.adjusted(-0.5, -0.5, 0.5, 0.5));
            if (!pages_.draw)
                continue;
            // The shift, clip and hints belong to one page; the next sheet is placed in widget
            // coordinates again.
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.translate(sheet.topLeft() + areaAtPt_ * zoom_);
            painter.setClipRect(QRectF(QPointF(0, 0), areaPt_ * zoom_));
            // The page size stays in points at every zoom and the resolution carries the scale: 72
            // points to the inch make 90 pixels per inch at zoom 1.25.
            pages_.draw(painter, index, areaPt_, zoom_ * 72.0);
            painter.restore();
            ++drawn_;
        }
    }

private:
    PreviewPages pages_;
    QSizeF paperPt_;
    QSizeF areaPt_;
    QPointF areaAtPt_;   // the printable area's top left on the paper
    double zoom_ = 1.0;
    int drawn_ = 0;
};

// The printer is kept by reference, so it must outlive the dialog, and choosing a printer here
// sets up the caller's own object.
PrintPreviewDialog::PrintPreviewDialog(QPrinter& printer, PreviewPages pages, QWidget* parent)
    : QDialog(parent)
    , printer_(printer)
    , pages_(std::move(pages))
{
    setObjectName(QStringLiteral("printPreview"));
    setWindowTitle(QStringLiteral("印刷プレビュー"));

    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto addAction = [this, bar](const char* name, const QString& text, const QKeySequence& key, auto slot) {
        QAction* action = bar->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    addAction("previewPrint", QStringLiteral("印刷(&P)..."), QKeySequence::Print, [this] { printPages(); });
    bar->addSeparator();
    addAction("previewPrevious", QStringLiteral("前のページ"), QKeySequence(), [this] { showPage(currentPage() - 1); });
    pageLabel_ = new QLabel(bar);
    pageLabel_->setObjectName(QStringLiteral("previewPageLabel"));
    pageLabel_->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(pageLabel_);
    addAction("previewNext", QStringLiteral("次のページ"), QKeySequence(), [this] { showPage(currentPage() + 1); });
    bar->addSeparator();
    // The two zoom steps undo each other except at the limits: 7 times 1.25 is held at 8, and one
    // step back gives 6.4.
    addAction("previewZoomOut", QStringLiteral("縮小"), QKeySequence::ZoomOut, [this] { setZoom(zoom() / 1.25); });
    addAction("previewZoomIn", QStringLiteral("拡大"), QKeySequence::ZoomIn, [this] { setZoom(zoom() * 1.25); });
    addAction("previewFitWidth", QStringLiteral("ページ幅"), QKeySequence(), [this] { fitWidth(); });
    addAction("previewFitPage", QStringLiteral("ページ全体"), QKeySequence(), [this] { fitPage(); });
    bar->addSeparator();
    addAction("previewClose", QStringLiteral("閉じる"), QKeySequence(), [this] { reject(); });

    area_ = new QScrollArea(this);
    area_->setObjectName(QStringLiteral("previewPages"));
    area_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    area_->setBackgroundRole(QPalette::Dark);
    // The bar stays, so that fitting the page width does not change the width it fits.
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sheets_ = new PreviewSheets(printer_, pages_, area_);
    area_->setWidget(sheets_);
    // Connected once sheets_ is set, since the label asks currentPage, which needs the sheets'
    // step.
    connect(area_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updatePageLabel(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(area_, 1);
    updatePageLabel();
}

int PrintPreviewDialog::pageCount() const
{
    return pages_.count;
}

int PrintPreviewDialog::currentPage() const
{
    if (pages_.count == 0)
        return 0;
    const int top = area_->verticalScrollBar()->value();
    // The page whose sheet takes the top of the view, or the next one when only its gap does.
    const int index = (top + sheets_->sheetStep() - PreviewSheets::kGap - 1) / sheets_->sheetStep();
    return std::clamp(index + 1, 1, pages_.count);
}

void PrintPreviewDialog::showPage(int page)
{
    if (pages_.count == 0)
        return;
    // Clamping lets the previous and next buttons pass a page beyond either end.
    page = std::clamp(page, 1, pages_.count);
    area_->verticalScrollBar()->setValue(sheets_->sheetTop(page - 1) - PreviewSheets::kGap);
    // The scroll bar sends no signal when its value stays the same, so the label is refreshed here
    // as well.
    updatePageLabel();
}

double PrintPreviewDialog::zoom() const
{
    return sheets_->zoom();
}

void PrintPreviewDialog::setZoom(double pixelsPerPoint)
{
    // The page at the top stays at the top.
    const int page = currentPage();
    // The scroll value is in pixels and would mean another page after the resize: with sheets 842
    // points high, page 3 lies at 1708 at zoom 1 but at 3392 at zoom 2.
    sheets_->setZoom(pixelsPerPoint);
    showPage(page);
}

void PrintPreviewDialog::fitWidth()
{
    const int room = area_->viewport()->width() - 2 * PreviewSheets::kGap;
    // The minimum of 1 keeps the ratio above zero in a view narrower than the gaps. A view 800
    // wide leaves 776 pixels, about 1.30 for paper of 595 points.
    setZoom(std::max(1, room) / sheets_->paperPt().width());
}

void PrintPreviewDialog::fitPage()
{
    const int roomY = area_->viewport()->height() - 2 * PreviewSheets::kGap;
    const double byHeight = std::max(1, roomY) / sheets_->paperPt().height();
    const int roomX = area_->viewport()->width() - 2 * PreviewSheets::kGap;
    // The smaller ratio fits both ways: a view of 800 by 600 gives about 1.30 by width and 0.68 by
    // height for 595 by 842 points, so 0.68 is used.
    setZoom(std::min(byHeight, std::max(1, roomX) / sheets_->paperPt().width()));
}

int PrintPreviewDialog::pagesDrawn() const
{
    return sheets_->drawn();
}

void PrintPreviewDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first showing fits the width, so showing the dialog again keeps the zoom the user
    // set.
    if (!fitted_) {
        fitted_ = true;
        // The view's width is known once it is laid out for showing.
        layout()->activate();
        fitWidth();
    }
}

void PrintPreviewDialog::printPages()
{
    // Cancelling the choice leaves the preview open.
    if (!desktop().choosePrinter(printer_, this))
        return;
    if (pages_.print)
        pages_.print(&printer_);
    accept();
}

void PrintPreviewDialog::updatePageLabel()
{
    pageLabel_->setText(QStringLiteral("%1 / %2 ページ").arg(currentPage()).arg(pages_.count));
}
