#include "settings/onboarding/OnboardingNotificationsPage.h"

#include "platform/stores/NotificationDatabase.h"
#include "settings/SettingsActions.h"
#include "settings/SettingsState.h"
#include "settings/kit/Badge.h"
#include "settings/kit/Numbered.h"
#include "settings/kit/SettingsKit.h"
#include "settings/onboarding/FullDiskAccessGuideView.h"
#include "settings/onboarding/OnboardingPageParts.h"

#include <QLabel>
#include <QPushButton>
#include <QSizePolicy>
#include <QVBoxLayout>

using SettingsKit::Badge;
using SettingsKit::Numbered;

const QStringList& OnboardingNotificationsPage::steps() {
    static const QStringList all{
        QStringLiteral("Click **Open Full Disk Access** below."),
        QStringLiteral("Click **+** under the list, and enter your Mac password or use Touch ID."),
        QStringLiteral("Choose **Applications → Halvane**, then **Open**."),
        QStringLiteral("Check Halvane's switch is on, then click **Quit & Reopen** (not Later). Halvane restarts and "
                       "this window comes back here."),
    };
    return all;
}

OnboardingNotificationsPage::OnboardingNotificationsPage(const Services& services, SettingsState& state,
                                                         QWidget* parent)
    : QWidget(parent),
      m_database(services.notificationDatabase),
      m_badge(new Badge(false, QStringLiteral("Working"), QStringLiteral("Optional"))),
      m_open(new QPushButton(QStringLiteral("Open Full Disk Access"))) {
    setObjectName(QStringLiteral("onboarding.page.notifications"));
    m_badge->setObjectName(QStringLiteral("notifications.status"));
    QVBoxLayout* column = OnboardingPageParts::stack(*this, kSpacing);
    column->addLayout(OnboardingPageParts::header(kTitle, m_badge));
    column->addWidget(OnboardingPageParts::explanation(kExplanation));

    // The animated guide, across the page's width.
    auto* guide = new FullDiskAccessGuideView(services.clock);
    guide->setFixedHeight(kGuideHeight);
    guide->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(guide);

    auto* numbered = new QVBoxLayout;
    numbered->setContentsMargins(0, 0, 0, 0);
    numbered->setSpacing(kStepSpacing);
    for (qsizetype i = 0; i < steps().size(); ++i) {
        auto* step = new Numbered(int(i) + 1, steps()[i]);
        step->setObjectName(QStringLiteral("notifications.step.%1").arg(i + 1));
        numbered->addWidget(step);
    }
    column->addLayout(numbered);

    m_open->setObjectName(QStringLiteral("notifications.openFDA"));
    m_open->setFont(SettingsKit::font(13));
    column->addWidget(m_open, 0, Qt::AlignLeft);
    // Switching the widget on finds the store unreadable, and the
    // notifications controller then opens the Full Disk Access pane.
    connect(m_open, &QPushButton::clicked, this,
            [&actions = services.actions] { (void)actions.setNotifications(true); });

    connect(&state, &SettingsState::changed, this, &OnboardingNotificationsPage::sync);
    sync();
}

void OnboardingNotificationsPage::sync() {
    const bool readable = m_database.isReadable();
    m_badge->set(readable);
    m_open->setVisible(!readable);
}
