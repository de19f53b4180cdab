#pragma once

#include "settings/SettingsSection.h"
#include "settings/panes/CalendarPane.h"
#include "settings/panes/FaceUnlockPane.h"
#include "settings/panes/GeneralPane.h"
#include "settings/panes/LockScreenPane.h"
#include "settings/panes/MusicPane.h"
#include "settings/panes/WidgetsPane.h"
#include "settings/preview/LockStyleThumb.h"

#include <QWidget>

#include <array>

class CardPainters;
class Clock;
class CoverFlip;
class IslandModel;
class PreviewStage;
class QLabel;
class QStackedWidget;
class SettingsSidebar;
class SettingsState;
class SpotifyLikes;
class UserDefaults;

namespace SettingsKit {
class Pane;
}

// The settings window's content: the sidebar of sections (190 points), a
// divider, and the detail column (at most 720 points wide, centred at the
// top of the room beside the sidebar): the section's title, its live
// preview and its pane. It follows the state's section; its pane re-reads
// its controls whenever the state, the live island model, the Spotify
// account or the island's cover change announce something, while it is on
// screen. Main thread only.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDetailWidth = 720;
    static constexpr int kHeaderPadding = 24;
    static constexpr int kHeaderTop = 20;
    static constexpr int kHeaderSpacing = 10;

    // What the view and its panes use; each must outlive the view.
    struct Services {
        Clock& clock;
        UserDefaults& defaults;
        // Whose changes the pane shown is drawn again for: the live island
        // model, the Spotify account and the island's cover change.
        const IslandModel& model;
        const SpotifyLikes& likes;
        const CoverFlip& coverFlip;
        // What the previews draw with: the island's card painters and the
        // lock screen's cover views.
        const CardPainters& cards;
        LockStyleThumb::Covers covers;
        // Each pane's own.
        GeneralPane::Services general;
        MusicPane::Services music;
        LockScreenPane::Services lockScreen;
        CalendarPane::Services calendar;
        WidgetsPane::Services widgets;
        FaceUnlockPane::Services faceID;
    };

    // `services` and `state` must outlive the view.
    SettingsView(const Services& services, SettingsState& state, QWidget* parent = nullptr);
    ~SettingsView() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    SettingsSidebar* sidebar() const { return m_sidebar; }
    // The column beside the sidebar: header and pane.
    QWidget* detail() const { return m_detail; }
    // The shown section's preview, made anew for each section.
    PreviewStage* stage() const { return m_stage; }
    // The shown section's pane.
    SettingsKit::Pane* pane() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Brings sidebar, header and pane in line with the state.
    void sync();
    void showSection(SettingsSection section);
    void syncPane();
    SettingsKit::Pane* makePane(SettingsSection section);

    const Services& m_services;
    SettingsState& m_state;
    SettingsSidebar* m_sidebar;
    QWidget* m_detail;
    QWidget* m_header;
    QLabel* m_title;
    PreviewStage* m_stage = nullptr;
    QStackedWidget* m_panes;
    std::array<SettingsKit::Pane*, SettingsSections::all.size()> m_paneOf{};
    bool m_shown = false;
    SettingsSection m_section = SettingsSection::general;
};
