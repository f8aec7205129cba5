// Shared by the tests of imports, export and the log viewer: modal windows answered in turn,
// CSV files written for a test, and tables filled through the store.
#pragma once

#include "app/textrules.h"
#include "sampletable.h"
#include "store/cp932.h"
#include "store/vn.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

// Answers modal windows in the order they come up: each action runs once on the next modal
// window that appears (the import's correction windows, the failure notice, the log viewer).
class ModalScript {
public:
    ModalScript()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    void then(std::function<void(QWidget*)> action) { actions_.push_back(std::move(action)); }
    bool done() const { return actions_.empty(); }
    int handled() const { return handled_; }

private:
    void poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w == last_ || actions_.empty())
            return;
        last_ = w;
        auto action = std::move(actions_.front());
        actions_.pop_front();
        ++handled_;
        action(w);
    }

    QTimer timer_;
    std::deque<std::function<void(QWidget*)>> actions_;
    QPointer<QWidget> last_;
    int handled_ = 0;
};

template <typename T = QWidget>
T* child(QWidget* w, const QString& name)
{
    return w->findChild<T*>(name);
}

inline void clickButton(QWidget* w, const char* name)
{
    QPushButton* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
    if (b)
        b->click();
}

// Writes `lines` joined by CR LF (and ending with one) in Shift-JIS.
inline void writeCsv(const QString& path, const QStringList& lines)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(toSjis(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

inline const QString& csvHeader()
{
    static const QString header = QStringLiteral("ID,名前,ふりがな,所属,ﾌｧｸｽ番号");
    return header;
}

// Registers `count` individuals "既存n" in the open table.
inline void addPeople(int count, const QString& prefix = QStringLiteral("既存"))
{
    for (int i = 1; i <= count; ++i) {
        KojinRecord r{};
        clearKojinRec(r);
        strToField(prefix + QString::number(i), r.name);
        strToField(QStringLiteral("きそん"), r.yomi);
        strToField(QStringLiteral("03-0000-0000"), r.faxNo);
        VN_writeKojin(r, 0, -1);
    }
}

inline int16_t individuals()
{
    int16_t k = 0, g = 0;
    VN_readDataCount(k, g);
    return k;
}

inline int16_t groups()
{
    int16_t k = 0, g = 0;
    VN_readDataCount(k, g);
    return g;
}

inline QString fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? fromSjis(f.readAll()) : QString();
}
