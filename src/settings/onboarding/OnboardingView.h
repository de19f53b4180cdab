#pragma once

#include "platform/Clock.h"
#include "settings/SettingsState.h"
#include "settings/onboarding/OnboardingPages.h"

#include <QWidget>

#include <functional>
#include <memory>

class Application;
class HelloView;
class LocalDirectory;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;
class SettingsState;

// The first-run window's content, 560 × 600, with a SettingsState of its
// own: the greeting, the name page, then the three permission pages one at
// a time under a footer. The stage is the stored "onboardingIntro" (0 the
// greeting, 1 the name page, any other the permission pages) and the page
// the state's welcomePage ("onboardingPage"), so a relaunch comes back to
// both. Only while the permission pages show does the view follow the
// application becoming active (a refresh) and check each second whether the
// program is trusted for Accessibility, raising the window when it just
// became so. Controls: "onboarding.<getStarted|name|back|continue|
// openSettings|next|done>", the counter "onboarding.counter". Main thread.
class OnboardingView : public QWidget {
    Q_OBJECT
public:
    enum class Stage { greeting, name, steps };

    struct Actions {
        // Ends onboarding and closes the window.
        std::function<void()> finish;
        // Brings the window to the front when it is shown.
        std::function<void()> raise;
    };

    static constexpr QSize kSize{560, 600};
    static constexpr int kMargin = 22;
    static constexpr double kTrustTick = 1.0;
    // The greeting's "Get Started" fades to the name page over this long;
    // the name page's own buttons fade over the shorter default.
    static constexpr double kGreetingFade = 0.5;
    static constexpr double kDefaultFade = 0.35;

    // What the view and its pages use; each must outlive the view.
    struct Services {
        // Brought forward, and followed while the permission pages show.
        Application& application;
        SettingsState::Services state;
        OnboardingPages::Services pages;
    };

    // The services must outlive the view.
    OnboardingView(const Services& services, const LocalDirectory& directory, Actions actions,
                   QWidget* parent = nullptr);
    ~OnboardingView() override;

    static Stage stageFor(qint64 intro);
    Stage stage() const;
    SettingsState& state() const { return *m_state; }
    HelloView* hello() const { return m_hello; }
    // The permission page shown, made by OnboardingPages.
    QWidget* page() const { return m_page; }
    // Whether the 1 s Accessibility check runs.
    bool checksTrust() const { return m_tick.isValid() && !m_tick.isCancelled(); }
    // Whether one stage is fading into the next.
    bool isFading() const { return m_fade.isValid() && !m_fade.isCancelled(); }

    // Reads the stage and the page again and shows them.
    void sync();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* makeNamePage();
    QWidget* makeSteps();
    // Stores the stage and shows it, fading over `fade` seconds while the
    // view is shown.
    void setIntro(qint64 intro, double fade);
    void showStage(QWidget* stage, double fade);
    void fadeStep();
    void endFade();
    void syncSteps();
    void follow();
    void checkTrust();

    const Services& m_services;
    const LocalDirectory& m_directory;
    Actions m_actions;
    std::unique_ptr<SettingsState> m_state;
    QStackedLayout* m_stages = nullptr;
    HelloView* m_hello = nullptr;
    QWidget* m_namePage = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_continue = nullptr;
    QWidget* m_steps = nullptr;
    QVBoxLayout* m_pageHolder = nullptr;
    QWidget* m_page = nullptr;
    int m_pageShown = -1;
    QPushButton* m_back = nullptr;
    QPushButton* m_openSettings = nullptr;
    QLabel* m_counter = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_done = nullptr;
    TimerHandle m_tick;
    // The stage fading out while the current one fades in.
    QWidget* m_fadingOut = nullptr;
    double m_fadeStart = 0;
    double m_fadeLength = 0;
    // The fade the next sync shows its stage with.
    double m_pendingFade = 0;
    TimerHandle m_fade;
};
