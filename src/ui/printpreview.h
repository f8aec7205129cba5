// The print preview: the pages one below the other on sheets of the printer's paper, drawn
// only when they come into view (a preview of hundreds of pages holds no picture of them),
// with buttons for the previous and next page, zooming, fitting the page width or the whole
// page, and printing on a printer the user chooses.
#pragma once

#include "app/messages.h"

#include <QDialog>
#include <QRectF>

class QAction;
class QLabel;
class QPrinter;
class QScrollArea;
class PreviewSheets;

class PrintPreviewDialog : public QDialog {
    Q_OBJECT

public:
    PrintPreviewDialog(QPrinter& printer, PreviewPages pages, QWidget* parent = nullptr);

    int pageCount() const;
    // The page at the top of the view, from 1.
    int currentPage() const;
    void showPage(int page);
    // Window pixels per point of paper.
    double zoom() const;
    void setZoom(double pixelsPerPoint);
    void fitWidth();
    void fitPage();
    // The pages drawn since the preview opened, counted once for each time they were drawn.
    int pagesDrawn() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void printPages();
    void updatePageLabel();

    QPrinter& printer_;
    PreviewPages pages_;
    QScrollArea* area_ = nullptr;
    PreviewSheets* sheets_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    bool fitted_ = false;
};
