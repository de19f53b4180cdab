#pragma once

#include "settings/SettingsState.h"
#include "settings/kit/Step.h"
#include "settings/onboarding/OnboardingPages.h"
#include "support/TestSettings.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <memory>

// One first-run permission page shown offscreen at the window's width, over
// the settings window's services on the test host. The Keychain facts the
// state reads are the test's flags, and their reads are counted.
struct OnboardingPage : TestSettings {
    explicit OnboardingPage(int welcomePage)
        : services(withFlags(TestSettings::services())), pages(pageServices()), state(services.state) {
        page.reset(OnboardingPages::make(welcomePage, state, pages, nullptr));
        page->resize(kWidth, kHeight);
        page->show();
        settle();
    }
    // The background reads (permissions, Keychain) done and published.
    void settle() {
        for (int i = 0; i < 5; ++i) env.clock().runPending();
    }
    template <class W = QWidget>
    W* named(const QString& name) const {
        return page->findChild<W*>(name);
    }
    SettingsKit::Step* step(const QString& name) const { return named<SettingsKit::Step>(name + ".row"); }
    QPushButton* button(const QString& name) const { return named<QPushButton>(name); }
    // Whether the named view shows on the page.
    bool shows(const QString& name) const {
        const QWidget* widget = named(name);
        return widget && widget->isVisibleTo(page.get());
    }
    QString why(const QString& name) const { return step(name)->why(); }

    // The page's width inside the window's margins, and the height it has there.
    static constexpr int kWidth = 516;
    static constexpr int kHeight = 520;

    bool faceEnrolled = false;
    bool passwordSaved = false;
    // How often the state read its Keychain facts: once per refresh.
    int refreshes = 0;
    SettingsWindow::Services services;
    OnboardingPages::Services pages;
    SettingsState state;
    std::unique_ptr<QWidget> page;

private:
    SettingsWindow::Services withFlags(SettingsWindow::Services given) {
        given.state.faceEnrolled = [this] { return faceEnrolled; };
        given.state.passwordSaved = [this] {
            ++refreshes;
            return passwordSaved;
        };
        return given;
    }
};
