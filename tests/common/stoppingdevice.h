// A device that stops taking bytes at a given count, for tests of writers that must notice a
// write that failed part-way.
#pragma once

#include <QIODevice>

#include <algorithm>

// Passes writes on to `target` until `limit` bytes have gone through, then takes no more: the
// write that crosses the limit passes on what fits and reports it, every later write fails.
class StoppingDevice : public QIODevice {
public:
    StoppingDevice(QIODevice* target, qint64 limit) : target_(target), limit_(limit)
    {
        open(QIODevice::WriteOnly);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (written_ >= limit_)
            return -1;
        const qint64 n = target_->write(data, std::min(size, limit_ - written_));
        if (n > 0)
            written_ += n;
        return n;
    }

private:
    QIODevice* target_;
    qint64 limit_;
    qint64 written_ = 0;
};
