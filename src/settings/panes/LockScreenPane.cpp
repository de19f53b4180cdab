#include "settings/panes/LockScreenPane.h"

#include "base/EnumText.h"
#include "base/SettingsKeys.h"
#include "lockscreen/backdrop/EdgeGlow.h"
#include "lockscreen/backdrop/LockScreenBackdrop.h"
#include "lockscreen/wallpaper/ArtworkWallpaper.h"
#include "platform/UserDefaults.h"
#include "settings/SettingsActions.h"
#include "settings/SettingsState.h"
#include "settings/kit/Heading.h"
#include "settings/kit/PopUp.h"
#include "settings/kit/Row.h"
#include "settings/kit/Segments.h"
#include "settings/kit/SettingsKit.h"
#include "settings/kit/Switch.h"
#include "settings/panes/LockStyleGrid.h"
#include "ui/text/FontDesign.h"

#include <QAbstractButton>
#include <QLabel>

using namespace SettingsKit;

namespace {

constexpr double kLockNotePoints = 11;
constexpr double kTypefacePoints = 12;

QLabel* lockNote(const QString& name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setFont(SettingsKit::font(kLockNotePoints));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    paintSecondary(*label);
    return label;
}

// A note whose text the pane's state decides, named for the snapshot record.
Row* rowWithNote(const QString& title, QWidget* control, const QString& noteName) {
    auto* row = new Row(title, control, QString());
    row->noteLabel()->setObjectName(noteName);
    return row;
}

template <class E>
QList<std::pair<QString, QString>> lockChoices(const QList<std::pair<E, QString>>& titled) {
    QList<std::pair<QString, QString>> all;
    for (const auto& [value, title] : titled) all.append({enumText(value), title});
    return all;
}

}  // namespace

LockScreenPane::LockScreenPane(const Services& services, SettingsState& state, QWidget* parent)
    : Pane(parent), m_services(services), m_state(state) {
    QLabel* warningLine = lockNote(QStringLiteral("lock.warning"));
    warningLine->setText(warning());
    QPalette orange = warningLine->palette();
    orange.setColor(QPalette::WindowText, SettingsKit::orange());
    warningLine->setPalette(orange);
    add(warningLine);
    // Read at each redraw: the screen saver's setting may change meanwhile.
    onSync([this, warningLine] {
        warningLine->setVisible(m_services.wallpaper.screenSaverWillHideCover().value_or(false));
    });
    addBackdrop();
    addStyles();
    addMore();
}

const QString& LockScreenPane::warning() {
    static const QString text = QStringLiteral(
        "Your screen saver starts before the Mac locks, and macOS draws its own wallpaper over the lock screen from "
        "then on — so an auto-lock won't show the cover, though locking by hand will. System Settings → Lock "
        "Screen: set the screen saver to Never and turn the display off instead.");
    return text;
}

QString LockScreenPane::spreadNote(LockScreenSpread spread) {
    if (spread == LockScreenSpread::oneScreen)
        return QStringLiteral(
            "The words appear on the screen whose cover you right-click; the others keep the cover, centred.");
    return QStringLiteral("Right-clicking any cover brings the words out on every screen.");
}

QString LockScreenPane::coverStyleNote(CoverStyle style) {
    switch (style) {
    case CoverStyle::flip: return QStringLiteral("The cover turns over like a card.");
    case CoverStyle::crossfade: return QStringLiteral("One cover dissolves into the next. The calm one.");
    case CoverStyle::slide: return QStringLiteral("Covers slide across — left going back, right going on.");
    }
    return {};
}

void LockScreenPane::addBackdrop() {
    add(new Heading(QStringLiteral("Music on the lock screen")));
    const SettingsActions& actions = m_services.actions;
    const ArtworkWallpaper& wallpaper = m_services.wallpaper;
    UserDefaults& defaults = m_services.defaults;

    Switch* cover = bindSwitch(
        QStringLiteral("lock.wallpaper"),
        redraws({[&wallpaper] { return wallpaper.isEnabled(); }, [&actions](bool on) { actions.setWallpaper(on); }},
                m_state));
    add(new Row(QStringLiteral("Show the album cover"), cover,
                QStringLiteral("Puts what's playing behind the lock screen. Your own wallpaper comes back when you "
                               "unlock, turn this off or quit. Relies on macOS behaviour Apple may change in an "
                               "update.")));

    Switch* backdrop = bindSwitch(QStringLiteral("lock.backdrop"),
                                  redraws({[&defaults] { return LockScreenBackdrop::isEnabled(defaults); },
                                           [this, &actions](bool on) {
                                               actions.setBackdrop(on);
                                               m_state.refresh();
                                           }},
                                          m_state));
    add(new Row(QStringLiteral("Styles and controls"), backdrop,
                QStringLiteral("Draws the style you pick below, with play, skip and like buttons you can click. Uses "
                               "a private macOS feature, so a macOS update may break it.")));

    PopUp* glow = bindPopUp(
        QStringLiteral("lock.glow"),
        lockChoices<EdgeGlow::Mode>({{EdgeGlow::Mode::off, QStringLiteral("Off")},
                                     {EdgeGlow::Mode::separate, QStringLiteral("Each screen")},
                                     {EdgeGlow::Mode::joined, QStringLiteral("Joined")}}),
        [&defaults] { return enumText(EdgeGlow::mode(defaults)); },
        [this, &defaults](const QString& tag) {
            EdgeGlow::setMode(defaults, enumValue<EdgeGlow::Mode>(tag).value_or(EdgeGlow::Mode::off));
            m_state.refresh();
        });
    glow->setFixedWidth(kGlowWidth);
    add(new Row(QStringLiteral("Album glow"), glow,
                QStringLiteral("A glow in the cover's colours round the edges of the lock screen, and round the "
                               "notch. Joined treats monitors side by side as one screen. Needs Styles and controls "
                               "on.")));
}

void LockScreenPane::addStyles() {
    add(new Heading(QStringLiteral("Style")));
    UserDefaults& defaults = m_services.defaults;
    m_grid = add(new LockStyleGrid(m_services.covers, m_services.coverFlip, m_services.clock));
    connect(m_grid, &LockStyleGrid::picked, this, [this, &defaults](LockScreenStyle style) {
        Settings::lockScreenStyle.write(defaults, LockScreenStyles::id(style));
        m_state.refresh();
    });
    QLabel* detail = add(lockNote(QStringLiteral("lock.styleDetail")));
    onSync([this, &defaults, detail] {
        const bool on = LockScreenBackdrop::isEnabled(defaults);
        const LockScreenStyle chosen = LockScreenStyles::current(defaults);
        const CoverFlip& flip = m_services.coverFlip;
        // The sample cover as it stands at this redraw; its own swaps do not redraw the grid.
        m_grid->showChoice(chosen,
                           {LockScreenFonts::current(defaults), m_state.preview(SettingsSection::lockScreen).cover(),
                            flip.startedAt().has_value()},
                           !on);
        detail->setText(on ? LockScreenStyles::detail(chosen)
                           : QStringLiteral("Turn on Styles and controls above to use these."));
    });

    const SettingsActions& actions = m_services.actions;
    Switch* realBeat = bindSwitch(QStringLiteral("lock.realBeat"),
                                  redraws({[&defaults] { return Settings::lockScreenRealBeat.read(defaults, false); },
                                           [this, &actions](bool on) {
                                               actions.setRealBeat(on);
                                               m_state.refresh();
                                           }},
                                          m_state));
    add(new Row(QStringLiteral("Move with the music"), realBeat,
                QStringLiteral("Visualizer, Lava, Vinyl, Aurora, Waves, Contours, Orbit and Synthwave follow the real "
                               "beat of what's playing. macOS asks once to let Halvane hear the Mac's sound; it only "
                               "measures loudness and records nothing. Off, they follow a steady made-up beat.")));

    Segments* font = bindSegments(
        QStringLiteral("lock.font"),
        lockChoices<LockScreenFont>({{LockScreenFont::standard, QStringLiteral("Standard")},
                                     {LockScreenFont::rounded, QStringLiteral("Rounded")},
                                     {LockScreenFont::serif, QStringLiteral("Serif")},
                                     {LockScreenFont::mono, QStringLiteral("Mono")}}),
        [&defaults] { return enumText(LockScreenFonts::current(defaults)); },
        [this, &defaults](const QString& tag) {
            LockScreenFonts::setCurrent(defaults, enumValue<LockScreenFont>(tag).value_or(LockScreenFont::standard));
            m_state.refresh();
        });
    // Each choice is set in the design it names.
    for (QAbstractButton* button : font->findChildren<QAbstractButton*>())
        if (const auto value = enumValue<LockScreenFont>(button->property("tag").toString()))
            button->setFont(FontDesigns::font(LockScreenFonts::design(*value), kTypefacePoints, QFont::Normal));
    add(new Row(QStringLiteral("Typeface"), font, QStringLiteral("For the lyrics, the title and the clock preview.")));
}

void LockScreenPane::addMore() {
    add(new Heading(QStringLiteral("More")));
    const SettingsActions& actions = m_services.actions;
    const ArtworkWallpaper& wallpaper = m_services.wallpaper;
    UserDefaults& defaults = m_services.defaults;

    Switch* desktop =
        bindSwitch(QStringLiteral("lock.desktop"), redraws({[&wallpaper] { return wallpaper.onDesktop(); },
                                                            [this, &actions](bool on) {
                                                                actions.setWallpaperOnDesktop(on);
                                                                m_state.refresh();
                                                            }},
                                                           m_state));
    add(new Row(QStringLiteral("Keep the cover on the desktop"), desktop,
                QStringLiteral("Leaves the cover up after you unlock, following whatever plays. Your own wallpaper "
                               "comes back when this is off.")));
    onSync([desktop, &wallpaper] { desktop->setEnabled(wallpaper.isEnabled()); });

    PopUp* spread = bindPopUp(
        QStringLiteral("lock.spread"),
        lockChoices<LockScreenSpread>({{LockScreenSpread::everywhere, QStringLiteral("Every display")},
                                       {LockScreenSpread::oneScreen, QStringLiteral("One screen at a time")}}),
        [&defaults] { return enumText(LockScreenSpreads::current(defaults)); },
        [this, &defaults](const QString& tag) {
            Settings::lockScreenSpread.write(defaults, tag);
            m_state.refresh();
        });
    spread->setFixedWidth(kPopUpWidth);
    Row* spreadRow = rowWithNote(QStringLiteral("Words appear on"), spread, QStringLiteral("lock.spread.note"));
    add(spreadRow);
    onSync(
        [spreadRow, &defaults] { spreadRow->noteLabel()->setText(spreadNote(LockScreenSpreads::current(defaults))); });

    const CoverFlip& flip = m_services.coverFlip;
    QList<std::pair<CoverStyle, QString>> styles;
    for (const CoverStyle style : CoverStyles::all()) styles.append({style, CoverStyles::title(style)});
    PopUp* coverStyle = bindPopUp(
        QStringLiteral("lock.coverStyle"), lockChoices<CoverStyle>(styles), [&flip] { return enumText(flip.style()); },
        [this, &actions](const QString& tag) {
            actions.setCoverStyle(enumValue<CoverStyle>(tag).value_or(CoverStyle::flip));
            m_state.refresh();
        });
    coverStyle->setFixedWidth(kPopUpWidth);
    Row* coverRow =
        rowWithNote(QStringLiteral("When the song changes"), coverStyle, QStringLiteral("lock.coverStyle.note"));
    add(coverRow);
    onSync([coverRow, &flip] { coverRow->noteLabel()->setText(coverStyleNote(flip.style())); });
}
