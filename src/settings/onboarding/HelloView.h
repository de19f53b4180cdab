#pragma once

#include "platform/Clock.h"

#include <QDateTime>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

// The first-run window's greeting: on black, the program's icon, a large
// "hello" that changes every 1.6 s through fourteen languages, "Welcome to
// Halvane" and a "Get Started" button ("onboarding.getStarted"). The cycle
// counts from the first time the page is shown and never starts again, so a
// later showing continues where the clock has it. It is redrawn only while
// shown: at each word's start (the moments of the cycle, never a drifting
// interval) and through the 0.6 s change of words. Main thread.
class HelloView : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kWordMs = 1600;
    static constexpr double kChange = 0.6;
    static constexpr int kIcon = 72;
    static constexpr int kBand = 90;

    // The fourteen greetings in their order.
    static const QStringList& words();
    // The greeting for `elapsedMs` whole milliseconds since the first
    // showing; a clock set back before it counts as no time at all. Whole
    // milliseconds, so the start of each word is exact (22.4 s is "hello").
    static int wordIndex(qint64 elapsedMs);

    HelloView(Clock& clock, std::function<void()> next, QWidget* parent = nullptr);
    ~HelloView() override;

    // The greeting the page shows now.
    int index() const;
    QString word() const { return words().at(index()); }
    QPushButton* getStarted() const { return m_getStarted; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class Icon;
    class Greeting;
    // Milliseconds since the first showing, which it fixes on first use.
    qint64 elapsedMs() const;
    void wake();
    void schedule();
    void stop();

    Clock& m_clock;
    std::function<void()> m_next;
    mutable std::optional<QDateTime> m_shown;
    Greeting* m_greeting = nullptr;
    QPushButton* m_getStarted = nullptr;
    TimerHandle m_timer;
};
