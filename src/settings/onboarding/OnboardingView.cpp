#include "settings/onboarding/OnboardingView.h"

#include "base/GreetingName.h"
#include "base/SettingsKeys.h"
#include "platform/Application.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/input/Accessibility.h"
#include "platform/session/LocalDirectory.h"
#include "settings/SettingsState.h"
#include "settings/kit/Button.h"
#include "settings/kit/SettingsKit.h"
#include "settings/onboarding/FullDiskAccessGuide.h"
#include "settings/onboarding/HelloView.h"
#include "settings/onboarding/OnboardingPages.h"
#include "ui/Easing.h"
#include "ui/text/FontDesign.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <utility>

namespace {

// The stages' fade is drawn at the display's rate.
constexpr double kStageFadeFrame = 1.0 / 60;

QPushButton* pageButton(const QString& text, const QString& name, QWidget* parent) {
    auto* made = new SettingsKit::Button(text, SettingsKit::Button::Size::regular, parent);
    made->setObjectName(QStringLiteral("onboarding.") + name);
    return made;
}

// A page's content inside the fixed frame, with the stage's inner margin.
QVBoxLayout* pageColumn(QWidget* page, int spacing) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(OnboardingView::kMargin, OnboardingView::kMargin, OnboardingView::kMargin,
                               OnboardingView::kMargin);
    layout->setSpacing(spacing);
    return layout;
}

}  // namespace

OnboardingView::OnboardingView(const Services& services, const LocalDirectory& directory, Actions actions,
                               QWidget* parent)
    : QWidget(parent),
      m_services(services),
      m_directory(directory),
      m_actions(std::move(actions)),
      m_state(std::make_unique<SettingsState>(services.state)) {
    setObjectName(QStringLiteral("onboarding.view"));
    setFixedSize(kSize);
    m_stages = new QStackedLayout(this);
    m_stages->setContentsMargins(0, 0, 0, 0);
    m_hello = new HelloView(
        services.state.clock, [this] { setIntro(1, kGreetingFade); }, this);
    m_stages->addWidget(m_hello);
    m_namePage = makeNamePage();
    m_stages->addWidget(m_namePage);
    m_steps = makeSteps();
    m_stages->addWidget(m_steps);

    connect(m_state.get(), &SettingsState::changed, this, [this] { syncSteps(); });
    // The user may come back from the desktop's settings with a permission granted.
    connect(&services.application, &Application::becameActive, this, [this] {
        if (isVisible() && stage() == Stage::steps) m_state->refresh();
    });
    sync();
}

OnboardingView::~OnboardingView() {
    m_tick.cancel();
    m_fade.cancel();
    // The pages read the state: they go first.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

OnboardingView::Stage OnboardingView::stageFor(qint64 intro) {
    return intro == 0 ? Stage::greeting : intro == 1 ? Stage::name : Stage::steps;
}

OnboardingView::Stage OnboardingView::stage() const {
    return stageFor(Settings::onboardingIntro.read(m_services.state.defaults, 0));
}

QWidget* OnboardingView::makeNamePage() {
    auto* page = new QWidget(this);
    QVBoxLayout* layout = pageColumn(page, 18);
    layout->addStretch(1);

    auto* title = new QLabel(QStringLiteral("What's your name?"), page);
    title->setObjectName(QStringLiteral("onboarding.nameTitle"));
    title->setFont(FontDesigns::font(FontDesign::rounded, 30, QFont::DemiBold));
    layout->addWidget(title, 0, Qt::AlignHCenter);

    auto* why = new QLabel(QStringLiteral("The notch uses it to greet you."), page);
    why->setFont(SettingsKit::font(13));
    SettingsKit::paintSecondary(*why);
    layout->addWidget(why, 0, Qt::AlignHCenter);

    m_name = new QLineEdit(page);
    m_name->setObjectName(QStringLiteral("onboarding.name"));
    m_name->setPlaceholderText(QStringLiteral("Your name"));
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setFont(FontDesigns::font(FontDesign::rounded, 22, QFont::Medium));
    m_name->setFrame(false);
    m_name->setFixedWidth(300);
    m_name->setStyleSheet(
        QStringLiteral("QLineEdit { background: rgba(128, 128, 128, 18%); border: none;"
                       " border-radius: 12px; padding: 10px 16px; }"));
    layout->addWidget(m_name, 0, Qt::AlignHCenter);
    // Only what the user types is stored: a name left as offered stays unset.
    connect(m_name, &QLineEdit::textEdited, this,
            [this](const QString& text) { Settings::greetingName.write(m_services.state.defaults, text); });
    layout->addStretch(1);

    auto* row = new QHBoxLayout;
    auto* back = pageButton(QStringLiteral("Back"), QStringLiteral("back"), page);
    connect(back, &QPushButton::clicked, this, [this] { setIntro(0, kDefaultFade); });
    m_continue = pageButton(QStringLiteral("Continue"), QStringLiteral("continue"), page);
    m_continue->setDefault(true);
    connect(m_continue, &QPushButton::clicked, this, [this] { setIntro(2, kDefaultFade); });
    row->addWidget(back);
    row->addStretch(1);
    row->addWidget(m_continue);
    layout->addLayout(row);
    return page;
}

QWidget* OnboardingView::makeSteps() {
    auto* steps = new QWidget(this);
    QVBoxLayout* layout = pageColumn(steps, 14);
    m_pageHolder = new QVBoxLayout;
    m_pageHolder->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_pageHolder);
    layout->addStretch(1);

    auto* footer = new QHBoxLayout;
    m_back = pageButton(QStringLiteral("Back"), QStringLiteral("back"), steps);
    connect(m_back, &QPushButton::clicked, this, [this] { m_state->setWelcomePage(m_state->welcomePage() - 1); });
    m_openSettings = pageButton(QStringLiteral("Open Settings"), QStringLiteral("openSettings"), steps);
    // The delegate opens the settings window; this window stays open.
    connect(m_openSettings, &QPushButton::clicked, this,
            [this] { m_services.state.notifications.post(FullDiskAccessGuide::openBrimvaleSettings); });
    m_counter = new QLabel(steps);
    m_counter->setObjectName(QStringLiteral("onboarding.counter"));
    m_counter->setFont(SettingsKit::font(11));
    SettingsKit::paintSecondary(*m_counter);
    m_next = pageButton(QStringLiteral("Next"), QStringLiteral("next"), steps);
    connect(m_next, &QPushButton::clicked, this, [this] { m_state->setWelcomePage(m_state->welcomePage() + 1); });
    m_done = pageButton(QStringLiteral("Done"), QStringLiteral("done"), steps);
    connect(m_done, &QPushButton::clicked, this, [this] {
        if (m_actions.finish) m_actions.finish();
    });
    footer->addWidget(m_back);
    footer->addWidget(m_openSettings);
    footer->addStretch(1);
    footer->addWidget(m_counter);
    footer->addStretch(1);
    footer->addWidget(m_next);
    footer->addWidget(m_done);
    layout->addLayout(footer);
    return steps;
}

void OnboardingView::setIntro(qint64 intro, double fade) {
    Settings::onboardingIntro.write(m_services.state.defaults, intro);
    m_pendingFade = fade;
    sync();
}

void OnboardingView::sync() {
    const Stage now = stage();
    if (now == Stage::name) {
        // The stored name, else the first word of the account's full name.
        m_name->setText(
            Settings::greetingName.read(m_services.state.defaults, GreetingName::fieldDefault(m_directory.fullName())));
    }
    QWidget* shown = now == Stage::greeting ? static_cast<QWidget*>(m_hello)
                     : now == Stage::name   ? m_namePage
                                            : m_steps;
    showStage(shown, std::exchange(m_pendingFade, 0.0));
    if (now == Stage::name) m_name->setFocus();
    syncSteps();
    follow();
}

// A stage changed by its own buttons fades: the new one in over the old,
// both shown meanwhile; anything else (a later sync, a hidden view) shows
// the stage at once.
void OnboardingView::showStage(QWidget* stage, double fade) {
    QWidget* before = m_stages->currentWidget();
    if (stage == before) return;
    endFade();
    if (fade <= 0 || !isVisible()) {
        m_stages->setCurrentWidget(stage);
        return;
    }
    m_stages->setStackingMode(QStackedLayout::StackAll);
    m_stages->setCurrentWidget(stage);
    for (int i = 0; i < m_stages->count(); ++i) {
        QWidget* widget = m_stages->widget(i);
        widget->setVisible(widget == stage || widget == before);
    }
    for (QWidget* widget : {stage, before}) widget->setGraphicsEffect(new QGraphicsOpacityEffect);
    m_fadingOut = before;
    m_fadeStart = m_services.state.clock.monotonic();
    m_fadeLength = fade;
    fadeStep();
    m_fade = m_services.state.clock.every(kStageFadeFrame, [this] { fadeStep(); });
}

void OnboardingView::fadeStep() {
    const double elapsed = m_services.state.clock.monotonic() - m_fadeStart;
    const double p = Easing::easeInOut(elapsed, m_fadeLength);
    if (auto* in = qobject_cast<QGraphicsOpacityEffect*>(m_stages->currentWidget()->graphicsEffect()))
        in->setOpacity(p);
    if (auto* out = qobject_cast<QGraphicsOpacityEffect*>(m_fadingOut->graphicsEffect())) out->setOpacity(1 - p);
    if (elapsed >= m_fadeLength) endFade();
}

void OnboardingView::endFade() {
    if (!m_fadingOut) return;
    m_fade.cancel();
    m_fade = {};
    QWidget* shown = m_stages->currentWidget();
    shown->setGraphicsEffect(nullptr);
    m_fadingOut->setGraphicsEffect(nullptr);
    m_fadingOut = nullptr;
    m_stages->setStackingMode(QStackedLayout::StackOne);
    for (int i = 0; i < m_stages->count(); ++i) m_stages->widget(i)->setVisible(m_stages->widget(i) == shown);
}

void OnboardingView::syncSteps() {
    if (stage() != Stage::steps) return;
    const int page = m_state->welcomePage();
    if (page != m_pageShown || !m_page) {
        // The pages keep nothing of their own: a new page is made afresh.
        delete m_page;
        m_page = OnboardingPages::make(page, *m_state, m_services.pages, m_steps);
        m_pageHolder->addWidget(m_page);
        m_pageShown = page;
    }
    m_back->setVisible(page != 0);
    m_openSettings->setVisible(page == 0);
    m_counter->setText(QStringLiteral("Step %1 of 3").arg(page + 1));
    m_next->setVisible(page <= 1);
    m_done->setVisible(page > 1);
}

// The 1 s check runs only while the permission pages show.
void OnboardingView::follow() {
    const bool wanted = isVisible() && stage() == Stage::steps;
    if (wanted == checksTrust()) return;
    m_tick.cancel();
    m_tick = {};
    if (wanted) m_tick = m_services.state.clock.every(kTrustTick, [this] { checkTrust(); });
}

void OnboardingView::checkTrust() {
    const bool trusted = m_services.state.accessibility.isTrusted();
    if (trusted == m_state->accessibilityAllowed()) return;
    m_state->setAccessibilityAllowed(trusted);
    // Back from granting it in the desktop's settings: the window comes forward.
    if (trusted && m_actions.raise) m_actions.raise();
}

void OnboardingView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    follow();
}

void OnboardingView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    endFade();
    follow();
}

void OnboardingView::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return QWidget::keyPressEvent(event);
    // Return presses the stage's default button.
    switch (stage()) {
    case Stage::greeting: m_hello->getStarted()->click(); break;
    case Stage::name: m_continue->click(); break;
    case Stage::steps: (m_done->isVisible() ? m_done : m_next)->click(); break;
    }
}
