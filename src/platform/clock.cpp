#include "platform/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

class SystemClock final : public Clock {
public:
    SystemClock() { started_.start(); }
    QDateTime Now() override { return QDateTime::currentDateTime(); }
    std::int64_t MonotonicMs() override { return started_.elapsed(); }
    void PumpEvents() override { QCoreApplication::processEvents(); }
    void Wait(int ms) override
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
    }

private:
    QElapsedTimer started_;
};

Clock* installedClock = nullptr;

}  // namespace

Clock& CurrentClock()
{
    static SystemClock systemClock;
    return installedClock ? *installedClock : systemClock;
}

void SetClock(Clock* clock) { installedClock = clock; }

std::int64_t MillisecondsSinceMidnight()
{
    return CurrentClock().Now().time().msecsSinceStartOfDay();
}

ManualClock::ManualClock(QDateTime start) : now_(std::move(start)) {}

void ManualClock::PumpEvents() { QCoreApplication::processEvents(); }

void ManualClock::Wait(int ms)
{
    Advance(ms);
    PumpEvents();
}

void ManualClock::Advance(int ms)
{
    now_ = now_.addMSecs(ms);
    monotonicMs_ += ms;
}
