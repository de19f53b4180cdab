#include "settings/onboarding/OnboardingFacePage.h"

#include "platform/Clock.h"
#include "settings/SettingsActions.h"
#include "settings/SettingsState.h"
#include "settings/kit/Badge.h"
#include "settings/kit/Step.h"
#include "settings/onboarding/OnboardingPageParts.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <optional>

using SettingsKit::Badge;
using SettingsKit::Step;

OnboardingFacePage::OnboardingFacePage(const Services& services, SettingsState& state, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_clock(services.clock),
      m_actions(services.actions),
      m_badge(new Badge(false, QStringLiteral("Ready"), QStringLiteral("Optional"))) {
    setObjectName(QStringLiteral("onboarding.page.face"));
    m_badge->setObjectName(QStringLiteral("face.status"));
    QVBoxLayout* column = OnboardingPageParts::stack(*this, kSpacing);
    column->addLayout(OnboardingPageParts::header(kTitle, m_badge));
    column->addWidget(OnboardingPageParts::explanation(kExplanation));
    column->addWidget(OnboardingPageParts::divider());

    const auto row = [this, column](const QString& name, const QString& title, std::function<void()> run,
                                    const QString& why = QString()) {
        auto* step = new Step(title, why, false, std::nullopt, std::move(run), this);
        step->setNames(QStringLiteral("face.") + name);
        column->addWidget(step);
        return step;
    };
    m_cameraRow = row(QStringLiteral("camera"), QStringLiteral("1. Allow the camera"), [this] { allowCamera(); });
    m_faceRow = row(QStringLiteral("face"), QStringLiteral("2. Set up your face"), [this] {
        // The enrolment shows in the island; the state hears of the new
        // face when the face changes.
        m_actions.setUpFace();
    });
    m_passwordRow = row(QStringLiteral("password"), QStringLiteral("3. Save your Mac password"), [this] {
        m_actions.setUnlockPassword();
        m_state.refresh();
    });
    // Never ticked and never offering a button: it is there only while
    // trust is missing, so its text is set once.
    m_trustRow = row(QStringLiteral("accessibility"), QStringLiteral("Accessibility"), {}, kAccessibilityWhy);

    connect(&m_state, &SettingsState::changed, this, &OnboardingFacePage::sync);
    sync();
}

void OnboardingFacePage::sync() {
    const bool camera = m_state.cameraAllowed();
    const bool face = m_state.hasFace();
    m_badge->set(m_state.faceUnlockReady());
    m_cameraRow->set(kCameraWhy, camera, QStringLiteral("Allow…"));
    // Each step is offered only once the one before it allows it.
    m_faceRow->set(kFaceWhy, face, camera ? std::optional(QStringLiteral("Set up…")) : std::nullopt);
    m_passwordRow->set(kPasswordWhy, m_state.hasPassword(),
                       face ? std::optional(QStringLiteral("Save…")) : std::nullopt);
    m_trustRow->setVisible(!m_state.accessibilityAllowed());
}

void OnboardingFacePage::allowCamera() {
    // Asks the user only while the permission is undecided; the answer may
    // come on any thread.
    m_actions.askCameraAccess([&clock = m_clock, state = QPointer(&m_state)](bool) {
        clock.onMain([state] {
            if (state) state->refresh();
        });
    });
}
