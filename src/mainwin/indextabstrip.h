// The index tabs of the main window: sixteen tabs in two rows, the eleven index tabs
// (あ … わ, A-Z／数字) in the front row next to the list and the five favorites tabs behind them.
// Captions are drawn with access-key handling, so "&&" shows a single "&".
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

class IndexTabStrip : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTabs = 16;
    static constexpr int kFrontTabs = 11;

    explicit IndexTabStrip(QWidget* parent = nullptr);

    int currentTab() const { return current_; }
    // Selects a tab without emitting tabClicked.
    void setCurrentTab(int tab);
    QString tabCaption(int tab) const { return captions_[tab]; }
    void setTabCaption(int tab, const QString& caption);
    // Where a tab is drawn, in the strip's coordinates.
    QRect tabRect(int tab) const;
    // Height of the two tab rows in pixels; the panel below them holds the list.
    int tabRowsHeight() const;

signals:
    // The user clicked a tab (also when it was already the current one).
    void tabClicked(int tab);
    // A mouse button was released over the strip.
    void mouseReleased(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int rowHeight() const;
    QString captions_[kTabs];
    int current_ = 0;
};
