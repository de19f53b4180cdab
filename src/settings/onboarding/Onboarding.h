#pragma once

#include "platform/screens/Screens.h"
#include "settings/onboarding/OnboardingView.h"

#include <QJsonObject>
#include <QObject>
#include <QSize>

#include <memory>
#include <optional>

class Application;
class LocalDirectory;
class OnboardingView;
class Pointer;
class QWidget;
class UserDefaults;
class WindowServer;

// The first-run window ("Welcome to Halvane", objectName "onboarding"):
// made on the first show() and kept for the rest of the process, also while
// closed, with its view and the view's state. It can be closed but neither
// minimised nor resized (560 × 600 of content). Each show() brings the
// application forward; a window not shown, or shown on another screen than
// the pointer's, is centred in the visible frame of the pointer's screen
// (else the main screen's, else Qt's primary screen), then raised. Closing it,
// or "Done", marks onboarding done ("onboardingDone" true) and forgets the
// permission page ("onboardingPage"); the greeting and name stage
// ("onboardingIntro") stays. Main thread only.
class Onboarding : public QObject {
    Q_OBJECT
public:
    // What the window reaches; each must outlive it.
    struct Services {
        Application& application;
        // Brings the window in front of the others.
        WindowServer& windowServer;
        // The window opens on the pointer's screen.
        const Screens& screens;
        const Pointer& pointer;
        // The account's full name, which the name page offers.
        const LocalDirectory& directory;
        OnboardingView::Services view;
    };

    static constexpr QSize kContentSize{560, 600};
    static constexpr const char* kTitle = "Welcome to Halvane";

    explicit Onboarding(Services services, QObject* parent = nullptr);
    ~Onboarding() override;

    void show();
    // "Done": marks onboarding done and closes the window.
    void finish();

    // None before the first show().
    QWidget* window() const;
    OnboardingView* view() const { return m_view; }

    // The first screen, in the screens' order, whose frame holds the point
    // (y up; the left and top edges in, the right and bottom ones out).
    static std::optional<ScreenInfo> screenAt(const QList<ScreenInfo>& screens, QPointF point);

    // The "onboarding" part of a scenario's state line: {"open", "intro"
    // (the stored stage), "page" (the permission page, null before the
    // window is made), "size" ([w, h]) and "frame" ([x, y, w, h] on the
    // desktop, y up), the last two null before the window is made}.
    static QJsonObject describe(const Onboarding* onboarding, const UserDefaults& defaults, const Screens& screens);

private:
    class Frame;
    void make();
    void place();
    std::optional<ScreenInfo> windowScreen() const;
    void markDone();

    Services m_services;
    std::unique_ptr<Frame> m_window;
    OnboardingView* m_view = nullptr;
};
