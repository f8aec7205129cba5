#include "ui/firstpaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <ctime>

namespace {

long long monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// When the last drawing of a watched window began.
long long lastPaintNs = 0;

// Watches the paint events of one window and calls back once the drawing they belong to is
// done: the paint events of one update come in a row, and a zero timer runs after them.
class PaintWatcher : public QObject {
public:
    PaintWatcher(QWidget* window, std::function<void()> painted, bool once)
        : QObject(window), window_(window), painted_(std::move(painted)), once_(once)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !pending_ && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == window_) {
            pending_ = true;
            lastPaintNs = monotonicNs();
            QTimer::singleShot(0, this, [this] {
                pending_ = false;
                painted_();
                if (once_) {
                    QCoreApplication::instance()->removeEventFilter(this);
                    deleteLater();
                }
            });
        }
        return false;
    }

private:
    QWidget* window_;
    std::function<void()> painted_;
    bool once_;
    bool pending_ = false;
};


// The process's peak resident memory (VmHWM) in KB, 0 when it cannot be read.
long peakKb()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f)) {
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            break;
    }
    std::fclose(f);
    return kb;
}

} // namespace

void afterFirstPaint(QWidget* window, std::function<void()> then)
{
    new PaintWatcher(window, std::move(then), true);
}

void installStartupProbe(QWidget* window)
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("KARUMIO_STARTUP_PROBE", &ok);
    if (!ok || ms <= 0)
        return;
    auto first = std::make_shared<bool>(true);
    new PaintWatcher(window, [first, ms, window] {
        std::printf("paint %lld\n", lastPaintNs);
        std::fflush(stdout);
        if (*first) {
            *first = false;
            std::printf("size %d %d\n", window->width(), window->height());
            std::fflush(stdout);
            QTimer::singleShot(ms, QCoreApplication::instance(), [] {
                std::printf("peak-kb %ld\n", peakKb());
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
    }, false);
}
