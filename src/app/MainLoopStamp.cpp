#include "app/MainLoopStamp.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <cmath>

MainLoopStamp::MainLoopStamp(std::function<double()> monotonic, QObject* parent)
    : QObject(parent), m_monotonic(std::move(monotonic)) {
    const double now = m_monotonic();
    m_state.store(pack(now, false));
    m_woke.store(qint64(std::llround(now * 1e6)));
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread())) {
        // Direct: the marks must be made on the main thread itself, as it turns.
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &MainLoopStamp::waiting,
                Qt::DirectConnection);
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, &MainLoopStamp::working, Qt::DirectConnection);
    }
    if (QCoreApplication* application = QCoreApplication::instance(); application && application->thread() == thread())
        application->installEventFilter(this);
}

MainLoopStamp::~MainLoopStamp() {
    if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
}

qint64 MainLoopStamp::pack(double seconds, bool waiting) {
    return qint64(std::llround(seconds * 1e6)) * 2 + (waiting ? 1 : 0);
}

std::optional<double> MainLoopStamp::busySince() const {
    const qint64 state = m_state.load(std::memory_order_acquire);
    if (state & 1) return std::nullopt;
    return double(state / 2) / 1e6;
}

double MainLoopStamp::lastWoke() const { return double(m_woke.load(std::memory_order_acquire)) / 1e6; }

double MainLoopStamp::lastSeen() const { return double(m_state.load(std::memory_order_acquire) / 2) / 1e6; }

void MainLoopStamp::ping() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }

void MainLoopStamp::waiting() { m_state.store(pack(m_monotonic(), true), std::memory_order_release); }

void MainLoopStamp::working() {
    const double now = m_monotonic();
    // Only a wake moves `lastWoke`: a turn that follows a turn did not wait.
    if (m_state.load(std::memory_order_relaxed) & 1)
        m_woke.store(qint64(std::llround(now * 1e6)), std::memory_order_release);
    m_state.store(pack(now, false), std::memory_order_release);
}

bool MainLoopStamp::eventFilter(QObject*, QEvent*) {
    // Every event of the main thread passes here; only the first after a wait
    // marks anything, so a busy thread pays one load per event.
    if (m_state.load(std::memory_order_relaxed) & 1) working();
    return false;
}
