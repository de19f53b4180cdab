#pragma once

#include "lockscreen/LockScreenStyle.h"
#include "model/media/CoverFlip.h"
#include "settings/kit/Pane.h"
#include "settings/preview/LockStyleThumb.h"

#include <QString>

class ArtworkWallpaper;
class Clock;
class LockStyleGrid;
class SettingsState;
class UserDefaults;
struct SettingsActions;

// The Lock Screen section's controls: the cover as wallpaper, the styled
// backdrop with its glow, the style (a grid of still miniatures), the real
// beat, the typeface, the cover on the desktop, where brought-out words
// appear and how covers change, with a warning when the screen saver would
// hide the cover. It keeps nothing of its own: every control reads the
// lock-screen services, the stored settings and the island's cover change at
// each sync() and writes straight back. Main thread only.
class LockScreenPane : public SettingsKit::Pane {
    Q_OBJECT
public:
    // Each must outlive the pane.
    struct Services {
        Clock& clock;
        UserDefaults& defaults;
        // The cover wallpaper, read; switched through the hooks.
        const ArtworkWallpaper& wallpaper;
        // The island's cover change, which the miniatures follow; its style
        // is set through the hooks.
        CoverFlip& coverFlip;
        // The miniatures' cover views.
        LockStyleThumb::Covers covers;
        const SettingsActions& actions;
    };

    // `services` and `state` must outlive the pane.
    LockScreenPane(const Services& services, SettingsState& state, QWidget* parent = nullptr);

    static constexpr int kGlowWidth = 140;
    static constexpr int kPopUpWidth = 180;

    static const QString& warning();
    // The notes under "Words appear on" and "When the song changes".
    static QString spreadNote(LockScreenSpread spread);
    static QString coverStyleNote(CoverStyle style);

    LockStyleGrid* grid() const { return m_grid; }

private:
    void addBackdrop();
    void addStyles();
    void addMore();

    Services m_services;
    SettingsState& m_state;
    LockStyleGrid* m_grid = nullptr;
};
