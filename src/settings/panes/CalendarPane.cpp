#include "settings/panes/CalendarPane.h"

#include "base/SettingsKeys.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "platform/sound/Sounds.h"
#include "platform/workspace/Workspace.h"
#include "settings/SettingsActions.h"
#include "settings/SettingsState.h"
#include "settings/kit/Button.h"
#include "settings/kit/Heading.h"
#include "settings/kit/PopUp.h"
#include "settings/kit/Row.h"
#include "settings/kit/SettingsKit.h"
#include "settings/kit/Switch.h"
#include "settings/panes/PresetCircle.h"
#include "widgets/timer/TimerSettings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QUrl>
#include <QVBoxLayout>

using SettingsKit::Button;
using SettingsKit::Heading;
using SettingsKit::Row;

namespace {
constexpr int kBlockSpacing = 8;
constexpr int kCircleSpacing = 6;
constexpr double kTitlePoints = 13;
constexpr double kNotePoints = 11;
}  // namespace

const QString CalendarPane::kAccessNote = QStringLiteral(
    "Shows what's next. A meeting pops up with a sound 10 minutes before it starts and again when it starts.");
const QString CalendarPane::kNoAccessNote =
    QStringLiteral("Needs permission to read your calendar. Nothing is written or saved.");
const QString CalendarPane::kAccountsLink =
    QStringLiteral("x-apple.systempreferences:com.apple.Internet-Accounts-Settings.extension");

QList<double> CalendarPane::clicked(const QList<double>& presets, double minutes) {
    QList<double> next = presets;
    if (!presets.contains(minutes)) {
        next.append(minutes);
        return next;
    }
    // The stored list may hold a length twice: what counts is how many
    // lengths are shown, so the last one shown is never hidden.
    if (QSet<double>(presets.cbegin(), presets.cend()).size() > 1) next.removeAll(minutes);
    return next;
}

CalendarPane::CalendarPane(const Services& services, SettingsState& state, QWidget* parent) : Pane(parent) {
    UserDefaults& defaults = services.defaults;
    Clock& clock = services.clock;
    const SettingsActions& actions = services.actions;
    Sounds& sounds = services.sounds;
    Workspace& workspace = services.workspace;

    add(new Heading(QStringLiteral("Calendar")));
    // Switching on asks for calendar access and stores the setting only when
    // it is granted; the switch shows the stored setting again once the
    // answer is in and the state refreshed, so a refusal turns it off.
    auto* calendar = add(
        new Row(QStringLiteral("Calendar"),
                bindSwitch(QStringLiteral("calendar.showCalendar"),
                           SettingsKit::redraws({[&defaults] { return Settings::showCalendar.read(defaults, false); },
                                                 [&clock, &actions, state = QPointer(&state)](bool on) {
                                                     clock.onMain([&actions, state, on] {
                                                         actions.setCalendar(on, [state](bool) {
                                                             if (state) state->refresh();
                                                         });
                                                     });
                                                 }},
                                                state)),
                kNoAccessNote));
    calendar->noteLabel()->setObjectName(QStringLiteral("calendar.showCalendar.note"));
    onSync([&state, note = calendar->noteLabel()] {
        note->setText(state.calendarAccess() ? kAccessNote : kNoAccessNote);
    });

    auto* addAccount = new Button(QStringLiteral("Add Account…"));
    addAccount->setObjectName(QStringLiteral("calendar.addAccount"));
    connect(addAccount, &QPushButton::clicked, this, [&workspace] { workspace.open(QUrl(kAccountsLink)); });
    add(new Row(QStringLiteral("Calendar accounts"), addAccount,
                QStringLiteral("Reads every calendar on this Mac. Add Outlook/Teams (Microsoft Exchange), Google or "
                               "iCloud in Internet Accounts and their events show here. Zoom, Teams, Meet, Webex and "
                               "FaceTime links get a Join button that opens the call in its own app.")));

    add(new Heading(QStringLiteral("Timer")));
    add(lengths(services, state));

    QList<std::pair<QString, QString>> choices{{QString(""), QStringLiteral("No sound")}};
    for (const QString& name : TimerSettings::sounds(sounds)) choices.append({name, name});
    SettingsKit::PopUp* sound = bindPopUp(
        QStringLiteral("calendar.sound"), choices, [&defaults] { return TimerSettings::sound(defaults); },
        [&defaults, &sounds, &state](const QString& tag) {
            Settings::timerSound.write(defaults, tag);
            // A sample of the chosen sound.
            if (!tag.isEmpty()) sounds.play(tag);
            state.refresh();
        });
    sound->insertSeparator(1);
    sound->setTag(TimerSettings::sound(defaults));
    add(new Row(QStringLiteral("When the timer ends"), sound));

    add(new Row(QStringLiteral("Keep ringing until dismissed"),
                bindSwitch(QStringLiteral("calendar.repeats"),
                           SettingsKit::redraws({[&defaults] { return TimerSettings::repeats(defaults); },
                                                 [&defaults](bool on) { Settings::timerRepeats.write(defaults, on); }},
                                                state)),
                QStringLiteral("Off rings once. On repeats the sound until you close the timer, or for 20 seconds.")));
}

QWidget* CalendarPane::lengths(const Services& services, SettingsState& state) {
    UserDefaults& defaults = services.defaults;
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kBlockSpacing);
    column->setAlignment(Qt::AlignLeading | Qt::AlignTop);

    auto* title = new QLabel(QStringLiteral("Lengths in the notch"), block);
    title->setFont(SettingsKit::font(kTitlePoints));
    column->addWidget(title);

    QList<PresetCircle*> circles;
    const QList<double>& offered = TimerSettings::choices();
    for (qsizetype offset = 0; offset < offered.size(); offset += kPerRow) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kCircleSpacing);
        for (const double minutes : offered.mid(offset, kPerRow)) {
            auto* circle = new PresetCircle(minutes, block);
            circle->setObjectName(QStringLiteral("calendar.preset.%1").arg(minutes));
            connect(circle, &PresetCircle::clicked, this, [&defaults, &state, minutes] {
                TimerSettings::setPresets(defaults, clicked(TimerSettings::presets(defaults), minutes));
                state.refresh();
            });
            row->addWidget(circle, 0, Qt::AlignVCenter);
            circles.append(circle);
        }
        row->addStretch(1);
        column->addLayout(row);
    }

    auto* note = new QLabel(
        QStringLiteral("Click a circle to show or hide it. Up to seven sit in a row; more add a second row."), block);
    note->setFont(SettingsKit::font(kNotePoints));
    note->setWordWrap(true);
    SettingsKit::paintSecondary(*note);
    column->addWidget(note);

    onSync([&defaults, circles] {
        const QList<double> presets = TimerSettings::presets(defaults);
        for (PresetCircle* circle : circles) {
            const QSignalBlocker blocker(circle);
            circle->setChecked(presets.contains(circle->minutes()));
        }
    });
    return block;
}
