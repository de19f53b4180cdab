#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <optional>

// Whether the main thread is waiting for events, since when it has been
// working otherwise, and when it last gave a sign of life, readable from any
// thread without waking the main thread; and a ping that asks it for one.
//
// The marks come from the main thread's event dispatcher: `aboutToBlock` (the
// thread is about to wait), `awake` (a turn of the loop begins) and the first
// event delivered after a wait (both of Qt's dispatchers hand out the events
// of a wait before they say `awake` again, so without it a handler stuck right
// after a wait would look like waiting). A handler that never returns leaves
// the stamp at the moment it began.
class MainLoopStamp : public QObject {
    Q_OBJECT
public:
    // Follows the dispatcher of the thread it is made on: make it on the main
    // thread, after the application object. `monotonic` is read on that thread.
    explicit MainLoopStamp(std::function<double()> monotonic, QObject* parent = nullptr);
    ~MainLoopStamp() override;

    // None while the thread waits for events; otherwise the monotonic seconds
    // since which it has been working without coming back to wait.
    std::optional<double> busySince() const;
    // Monotonic seconds of the last time the thread woke from a wait (or
    // began its first turn): nothing on it changed since, while it waited.
    double lastWoke() const;
    // Monotonic seconds of the thread's last mark, either kind: the last
    // moment it is known to have been turning.
    double lastSeen() const;
    // Hands the thread an event that does nothing: a thread able to take
    // events wakes and marks. Any thread.
    void ping();

    // The marks themselves, for the dispatcher's signals and for tests.
    void waiting();
    void working();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The state packed in one word so a reader never sees half a change:
    // microseconds of the mark, times two, plus one while waiting.
    static qint64 pack(double seconds, bool waiting);

    std::function<double()> m_monotonic;
    std::atomic<qint64> m_state;
    std::atomic<qint64> m_woke;  // microseconds
};
