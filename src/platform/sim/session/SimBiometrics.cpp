/*
 * Simulates biometric prompts whose outcome is chosen beforehand. makeContext copies the current
 * answer into a new context, which logs its calls and its pending evaluations into a shared State.
 * Replies go through Clock::onMain, whether they come from the chosen answer or from invalidate().
 */
#include "platform/sim/session/SimBiometrics.h"

#include "platform/Clock.h"

// Owned by SimBiometrics and only weakly held by the contexts' callbacks, so a context that
// outlives it simply stops recording. The clock is a plain reference and must outlive both.
struct SimBiometrics::State {
    explicit State(Clock& c) : clock(c) {}
    Clock& clock;
    std::mutex mutex;  // contexts may be invalidated from any thread
    Answer answer = Answer::ok;
    QStringList calls;
    int pending = 0;
};

namespace {

class SimContext final : public BiometricContext {
public:
    SimContext(std::function<void(const QString&)> record, std::function<void(int)> count, Clock& clock,
               SimBiometrics::Answer answer)
        : m_record(std::move(record)), m_count(std::move(count)), m_clock(clock), m_answer(answer) {}

    void evaluate(const QString& reason, std::function<void(bool)> reply) override {
        m_record("evaluate " + reason);
        {
            std::lock_guard lock(m_mutex);
            if (m_invalidated) {
                m_clock.onMain([reply = std::move(reply)] { reply(false); });
                return;
            }
            m_reply = std::move(reply);
        }
        m_count(+1);
        // The reply stays stored and counted as pending until invalidate() answers it with false.
        if (m_answer == SimBiometrics::Answer::none) return;
        // `keep` holds the context alive until the posted task has run, since the caller may drop
        // its own pointer first and the task uses `this`.
        m_clock.onMain([this, keep = m_self.lock(), ok = m_answer == SimBiometrics::Answer::ok] { answer(ok); });
    }

    void invalidate() override {
        m_record(QStringLiteral("invalidate"));
        {
            std::lock_guard lock(m_mutex);
            m_invalidated = true;
        }
        m_clock.onMain([this, keep = m_self.lock()] { answer(false); });
    }

    void setSelf(const std::shared_ptr<SimContext>& self) { m_self = self; }

private:
    // Takes the reply out under the lock, so whichever answer comes first uses it up. If
    // invalidate() follows an evaluation with Answer::ok before its task has run, two answers are
    // posted: the first replies true, the second finds nothing, and pending goes 1 to 0 just once.
    // The reply runs after the lock is released, so it may call back into the context.
    void answer(bool ok) {
        std::function<void(bool)> reply;
        {
            std::lock_guard lock(m_mutex);
            reply = std::move(m_reply);
            m_reply = nullptr;
        }
        if (!reply) return;
        m_count(-1);
        reply(ok);
    }

    std::function<void(const QString&)> m_record;
    std::function<void(int)> m_count;
    Clock& m_clock;
    SimBiometrics::Answer m_answer;
    std::mutex m_mutex;
    std::function<void(bool)> m_reply;
    bool m_invalidated = false;
    std::weak_ptr<SimContext> m_self;
};

}  // namespace

SimBiometrics::SimBiometrics(Clock& clock) : m_state(std::make_shared<State>(clock)) {}

SimBiometrics::~SimBiometrics() = default;

void SimBiometrics::setAnswer(Answer answer) {
    std::lock_guard lock(m_state->mutex);
    m_state->answer = answer;
}

QStringList SimBiometrics::calls() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->calls;
}

int SimBiometrics::pending() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->pending;
}

std::shared_ptr<BiometricContext> SimBiometrics::makeContext() {
    Answer answer;
    {
        std::lock_guard lock(m_state->mutex);
        answer = m_state->answer;
    }
    // A strong pointer here would keep the State alive for as long as any context exists.
    const std::weak_ptr<State> weak = m_state;
    auto context = std::make_shared<SimContext>(
        [weak](const QString& call) {
            if (const auto state = weak.lock()) {
                std::lock_guard lock(state->mutex);
                state->calls.append(call);
            }
        },
        [weak](int change) {
            if (const auto state = weak.lock()) {
                std::lock_guard lock(state->mutex);
                state->pending += change;
            }
        },
        m_state->clock, answer);
    // Must come before the context is handed out: without it `keep` would be null and protect
    // nothing. It is stored weakly, so the context does not own itself.
    context->setSelf(context);
    return context;
}
