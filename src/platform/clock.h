#pragma once
// Time, waiting and event pumping. Long operations wait and pump through the
// current Clock so that tests can make every wait instant and fix the date.
#include <QDateTime>
#include <QObject>
#include <cstdint>

class QTimer;

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() = 0;
    // Milliseconds from a fixed start, never going back.
    virtual std::int64_t MonotonicMs() = 0;
    // Handles pending window events, then returns.
    virtual void PumpEvents() = 0;
    // Waits, pumping events, for about `ms` milliseconds.
    virtual void Wait(int ms) = 0;
    // Waits about `ms` milliseconds without handling window events, for a
    // pause in the middle of an exchange that no handler may enter.
    virtual void Pause(int ms) = 0;
    // False when window timers do not tick on their own (tests fire them).
    virtual bool TicksTimers() const { return true; }
};

Clock& CurrentClock();
void SetClock(Clock* clock);  // nullptr restores the system clock

// Milliseconds since midnight of the current clock.
std::int64_t MillisecondsSinceMidnight();

// A clock under the caller's control: Now() is what it was set to, and a wait
// moves it on at once instead of sleeping.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start);
    QDateTime Now() override { return now_; }
    std::int64_t MonotonicMs() override { return monotonicMs_; }
    void PumpEvents() override;
    void Wait(int ms) override;
    void Pause(int ms) override { Advance(ms); }
    void Advance(int ms);
    void Set(QDateTime now) { now_ = std::move(now); }
    bool TicksTimers() const override { return false; }

private:
    QDateTime now_;
    std::int64_t monotonicMs_ = 0;
};

// A window's timer. Under a clock that ticks timers it runs on a QTimer; under
// a ManualClock it only keeps its state (running, interval), and tests call
// the handler that its timeout is connected to.
class ClockTimer : public QObject {
    Q_OBJECT

public:
    explicit ClockTimer(int intervalMs, QObject* parent = nullptr);
    void start();
    void start(int intervalMs);
    void stop();
    bool isActive() const { return active_; }
    int interval() const { return interval_; }
    void setInterval(int intervalMs);

signals:
    void timeout();

private:
    QTimer* timer_;
    int interval_;
    bool active_ = false;
};
