#include "settings/onboarding/OnboardingBasicsPage.h"

#include "platform/Clock.h"
#include "settings/SettingsActions.h"
#include "settings/SettingsState.h"
#include "settings/kit/Step.h"
#include "settings/onboarding/AskForAccessibility.h"
#include "settings/onboarding/OnboardingPageParts.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using SettingsKit::Step;

OnboardingBasicsPage::OnboardingBasicsPage(const Services& services, SettingsState& state, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_clock(services.clock),
      m_accessibility(services.accessibility),
      m_workspace(services.workspace),
      m_actions(services.actions),
      m_flows{services.clock, services.workspace, services.running, services.application, services.actions} {
    setObjectName(QStringLiteral("onboarding.page.basics"));
    QVBoxLayout* column = OnboardingPageParts::stack(*this, kSpacing);
    column->addWidget(OnboardingPageParts::title(kTitle));
    column->addWidget(OnboardingPageParts::explanation(kExplanation));
    column->addWidget(OnboardingPageParts::divider());

    const auto row = [this, column](const QString& name, const QString& title, const QString& button,
                                    std::function<void()> run) {
        auto* step = new Step(title, QString(), false, button, std::move(run), this);
        step->setNames(QStringLiteral("basics.") + name);
        column->addWidget(step);
        return step;
    };
    m_trust = row(QStringLiteral("accessibility"), QStringLiteral("Accessibility (recommended)"),
                  QStringLiteral("Turn on…"), [this] { turnOnAccessibility(); });
    m_players = row(QStringLiteral("players"), QStringLiteral("Control Spotify and Music"), QStringLiteral("Ask"),
                    [this] { PermissionFlows::askPlayers(m_flows, m_state); });
    m_browser = row(QStringLiteral("browser"), QStringLiteral("Music from your browser"), QStringLiteral("Ask"),
                    [this] { PermissionFlows::askBrowser(m_flows, m_state); });
    m_calendar = row(QStringLiteral("calendar"), QStringLiteral("Calendar"), QStringLiteral("Allow…"),
                     [this] { allowCalendar(); });

    connect(&m_state, &SettingsState::changed, this, &OnboardingBasicsPage::sync);
    sync();
}

void OnboardingBasicsPage::sync() {
    using Kind = AutomationPermission::State::Kind;
    const bool trusted = m_state.accessibilityAllowed();
    m_trust->set(m_state.accessibilityHint() && !trusted ? kAccessibilityHint : kAccessibilityWhy, trusted,
                 QStringLiteral("Turn on…"));
    const auto granted = [this](Player player) {
        const auto found = m_state.permissions().constFind(player);
        return found != m_state.permissions().cend() && found->kind == Kind::granted;
    };
    m_players->set(m_state.askNote().value_or(kPlayersWhy), granted(Player::spotify) || granted(Player::music),
                   QStringLiteral("Ask"));
    m_browser->set(m_state.browserNote().value_or(kBrowserWhy), m_state.browserAllowed() == true,
                   QStringLiteral("Ask"));
    m_calendar->set(kCalendarWhy, m_state.calendarAccess(), QStringLiteral("Allow…"));
}

void OnboardingBasicsPage::turnOnAccessibility() {
    // The instruction stays on the row until trust is granted.
    m_state.setAccessibilityHint(true);
    askForAccessibility(m_accessibility, m_workspace);
}

void OnboardingBasicsPage::allowCalendar() {
    // Asks for access and, on a grant, switches the calendar on; whatever
    // the answer, the row then shows the access the store now reports.
    m_clock.onMain([&actions = m_actions, state = QPointer(&m_state)] {
        actions.setCalendar(true, [state](bool) {
            if (state) state->refresh();
        });
    });
}
