/*
 * Supplies the time that waits and timers run on: a system clock built on first use, or the one
 * SetClock installed. ClockTimer asks the current clock when it is started or given an interval,
 * so swapping clocks does not touch a QTimer already running.
 */
#include "platform/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

class SystemClock final : public Clock {
public:
    SystemClock() { started_.start(); }
    QDateTime Now() override { return QDateTime::currentDateTime(); }
    std::int64_t MonotonicMs() override { return started_.elapsed(); }
    void PumpEvents() override { QCoreApplication::processEvents(); }
    // A negative wait would turn into a huge unsigned one without the clamp.
    void Pause(int ms) override { QThread::msleep(static_cast<unsigned long>(std::max(0, ms))); }
    void Wait(int ms) override
    {
        QElapsedTimer waited;
        waited.start();
        // The short sleep keeps an idle wait from spinning; a slow event handler can stretch the
        // wait past `ms`.
        while (waited.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
    }

private:
    QElapsedTimer started_;
};

// Not owned: an installed clock must outlive its use here.
Clock* installedClock = nullptr;

}  // namespace

Clock& CurrentClock()
{
    static SystemClock systemClock;
    return installedClock ? *installedClock : systemClock;
}

void SetClock(Clock* clock) { installedClock = clock; }

std::int64_t MillisecondsSinceMidnight() { return CurrentClock().Now().time().msecsSinceStartOfDay(); }

ManualClock::ManualClock(QDateTime start) : now_(std::move(start)) {}

void ManualClock::PumpEvents() { QCoreApplication::processEvents(); }

void ManualClock::Wait(int ms)
{
    // Moved on first, so that handlers run by the pump already see the later time.
    Advance(ms);
    PumpEvents();
}

void ManualClock::Advance(int ms)
{
    now_ = now_.addMSecs(ms);
    monotonicMs_ += ms;
}

ClockTimer::ClockTimer(int intervalMs, QObject* parent)
    : QObject(parent), timer_(new QTimer(this)), interval_(intervalMs)
{
    connect(timer_, &QTimer::timeout, this, &ClockTimer::timeout);
}

void ClockTimer::start()
{
    active_ = true;
    if (CurrentClock().TicksTimers()) timer_->start(interval_);
}

void ClockTimer::start(int intervalMs)
{
    interval_ = intervalMs;
    start();
}

void ClockTimer::stop()
{
    active_ = false;
    timer_->stop();
}

void ClockTimer::setInterval(int intervalMs)
{
    interval_ = intervalMs;
    // Restarting begins a full new interval; a stopped timer only remembers the value.
    if (active_ && CurrentClock().TicksTimers()) timer_->start(interval_);
}
