#include "media/sources/AutomationPermission.h"

#include "base/ScanLog.h"
#include "platform/Clock.h"
#include "platform/Threads.h"
#include "platform/players/AppleEvents.h"
#include "platform/workspace/RunningApplications.h"

#include <algorithm>
#include <climits>

namespace {

constexpr double kUnpromptedDeadline = 2;
constexpr double kPromptedDeadline = 60;
constexpr qint64 kDeniedKeptMs = 30'000;
// Many check threads may be started over the life of the process; each needs little.
constexpr std::size_t kCheckStackBytes = 524'288;

// Carries a check's result from its thread to the waiting caller.
struct StateBox {
    std::optional<AutomationPermission::State> value;
};

// 5, 10, 20, 40, then 60 seconds.
int backOffSeconds(int previousStalls) { return previousStalls >= 4 ? 60 : std::min(60, 5 << previousStalls); }

}  // namespace

AutomationPermission::State AutomationPermission::State::fromStatus(qint32 status) {
    switch (status) {
    case AppleEvents::kGranted: return granted();
    case AppleEvents::kDenied: return denied();
    case AppleEvents::kConsentRequired: return notAsked();
    case AppleEvents::kNotRunning: return appNotRunning();
    default: return other(status);
    }
}

QString AutomationPermission::State::toString() const {
    switch (kind) {
    case Kind::other: return QStringLiteral("other(%1)").arg(code);
    case Kind::granted: return QStringLiteral("granted");
    case Kind::denied: return QStringLiteral("denied");
    case Kind::notAsked: return QStringLiteral("notAsked");
    case Kind::appNotRunning: return QStringLiteral("appNotRunning");
    }
    return {};
}

std::ostream& operator<<(std::ostream& out, const AutomationPermission::State& state) {
    return out << state.toString().toStdString();
}

std::shared_ptr<AutomationPermission> AutomationPermission::make(const QString& bundleID, const Services& services) {
    return std::shared_ptr<AutomationPermission>(new AutomationPermission(bundleID, services));
}

AutomationPermission::AutomationPermission(QString bundleID, const Services& services)
    : m_bundleID(std::move(bundleID)), m_services(services) {}

AutomationPermission::State AutomationPermission::lastKnown() const {
    return m_cached ? m_cached->state : State::notAsked();
}

AutomationPermission::State AutomationPermission::state(bool askUser) {
    if (!m_services.running.isRunning(m_bundleID)) return State::appNotRunning();

    double deadline = kPromptedDeadline;
    {
        std::lock_guard lock(m_lock);
        if (!askUser) {
            const QDateTime now = m_services.clock.now();
            if (m_cached && m_cached->state == State::granted()) return State::granted();
            if (m_cached && m_cached->state == State::denied() && m_cached->at.msecsTo(now) < kDeniedKeptMs)
                return State::denied();
            // Any check thread still out, even one that finished its caller's
            // wait long ago, keeps unprompted checks from piling up.
            if (m_checksRunning > 0 || (m_quietUntil.isValid() && now < m_quietUntil)) return lastKnown();
            deadline = kUnpromptedDeadline;
        }
        // Counted in the same hold as the test above, so that two unprompted
        // callers arriving together cannot both start a check.
        ++m_checksRunning;
    }

    AppleEvents& events = m_services.events;
    const QString target = m_bundleID;
    const auto result = withDeadline(
        [&events, target, askUser] { return State::fromStatus(events.permissionStatus(target, askUser)); }, deadline);

    const QDateTime now = m_services.clock.now();
    if (result) {
        std::lock_guard lock(m_lock);
        m_stalls = 0;
        m_quietUntil = QDateTime();
        m_cached = Cached{*result, now};
        return *result;
    }

    int backOff = 0;
    State last;
    {
        std::lock_guard lock(m_lock);
        const int previous = m_stalls;
        if (m_stalls < INT_MAX) ++m_stalls;
        backOff = backOffSeconds(previous);
        m_quietUntil = now.addSecs(backOff);
        last = lastKnown();
    }
    ScanLog::write(QStringLiteral("media: Automation permission check for ") + m_bundleID +
                   QStringLiteral(" timed out — not asking again for ") + QString::number(backOff) + u's');
    return last;
}

// Runs `check` on a thread of its own and returns its result, or none when
// `seconds` pass first. The caller has already counted the thread in
// m_checksRunning; the thread uncounts it when it returns, however late. A
// late result is dropped: it reaches neither the cache nor any caller.
std::optional<AutomationPermission::State> AutomationPermission::withDeadline(std::function<State()> check,
                                                                              double seconds) {
    auto box = std::make_shared<StateBox>();
    std::weak_ptr<AutomationPermission> weakSelf = weak_from_this();
    const bool inTime = m_services.threads.runWithDeadline([box, check = std::move(check)] { box->value = check(); },
                                                           [weakSelf] {
                                                               if (auto self = weakSelf.lock()) {
                                                                   std::lock_guard lock(self->m_lock);
                                                                   --self->m_checksRunning;
                                                               }
                                                           },
                                                           kCheckStackBytes, seconds);
    if (!inTime) return std::nullopt;
    return box->value;
}
