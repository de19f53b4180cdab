/*
 * Builds the lyrics, player and liking sections of a settings pane and keeps them in step with the
 * app's state. Each section makes its widgets, connects them to handlers that write to the
 * services or the stored settings, and registers an onSync() callback that reads the values back
 * into the widgets. Handlers tell m_state about a change instead of adjusting the other controls
 * themselves. Permission queries leave the main thread in allow() and come back to it before any
 * state is touched.
 */
#include "settings/panes/MusicPane.h"

#include "base/SettingsKeys.h"
#include "media/SpotifyLikes.h"
#include "model/IslandModel.h"
#include "model/lyrics/LyricsTiming.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "platform/workspace/Pasteboard.h"
#include "platform/workspace/Workspace.h"
#include "settings/SettingsActions.h"
#include "settings/SettingsState.h"
#include "settings/kit/Button.h"
#include "settings/kit/Heading.h"
#include "settings/kit/Row.h"
#include "settings/kit/SettingsKit.h"
#include "settings/kit/Status.h"
#include "settings/kit/Switch.h"
#include "settings/kit/TitleLine.h"
#include "ui/text/FontDesign.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace SettingsKit;

namespace {

constexpr int kBlockSpacing = 6;
constexpr int kLikingSpacing = 8;
constexpr int kLineSpacing = 8;
constexpr double kNotePoints = 11;
constexpr double kEndPoints = 10;
constexpr double kTitlePoints = 13;

QVBoxLayout* column(QWidget* widget, int spacing) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A negative spacing leaves the layout at the style's own default.
QHBoxLayout* line(int spacing = -1) {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    if (spacing >= 0) layout->setSpacing(spacing);
    return layout;
}

// A wrapping line of small text in the secondary style.
QLabel* note(const QString& text, const QString& name = {}, Qt::TextFormat format = Qt::PlainText) {
    // Made without a parent: the layout that takes the label in gives it one, and with it an
    // owner.
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setFont(SettingsKit::font(kNotePoints));
    label->setWordWrap(true);
    // Plain unless asked otherwise, so names and status texts holding markup characters are shown
    // as they are.
    label->setTextFormat(format);
    paintSecondary(*label);
    return label;
}

QLabel* text(const QString& text, double points) {
    auto* label = new QLabel(text);
    label->setFont(SettingsKit::font(points));
    label->setTextFormat(Qt::PlainText);
    return label;
}

void setColour(QLabel& label, const QColor& colour) {
    // Changes a copy and sets it back, which keeps the label's other palette colours.
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, colour);
    label.setPalette(palette);
}

QPushButton* button(const QString& title, const QString& name, Button::Size size = Button::Size::small) {
    auto* made = new Button(title, size);
    made->setObjectName(name);
    return made;
}

QFrame* divider() {
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::HLine);
    frame->setFrameShadow(QFrame::Plain);
    frame->setFixedHeight(1);
    QPalette hairline = frame->palette();
    // A plain frame line is drawn in the WindowText colour, so the softer Mid colour is put in
    // that role.
    hairline.setColor(QPalette::WindowText, hairline.color(QPalette::Mid));
    frame->setPalette(hairline);
    return frame;
}

// The player's part of the object names, kept apart from name(), whose wording is for display.
// Changing these strings breaks lookups by object name.
QString raw(Player player) { return player == Player::music ? QStringLiteral("music") : QStringLiteral("spotify"); }

}  // namespace

// The calls below set the order of the sections from top to bottom, since each one appends to the
// pane.
MusicPane::MusicPane(const Services& services, SettingsState& state, QWidget* parent)
    : Pane(parent), m_services(services), m_state(state) {
    addLyrics();
    add(new Heading(QStringLiteral("Players")));
    for (const Player player : kPlayers) addPlayer(player);
    add(new Heading(QStringLiteral("Liking")));
    addLiking();
}

const std::array<std::pair<QString, QString>, 3>& MusicPane::copyLines() {
    // Built at the first call and kept for the life of the program, so handing out a reference is
    // fine. The order is the order of the rows, and it also numbers their Copy buttons.
    static const std::array<std::pair<QString, QString>, 3> lines{{
        {QStringLiteral("App name"), QStringLiteral("Halvane")},
        {QStringLiteral("App description"), QStringLiteral("Like songs from my Mac's notch")},
        {QStringLiteral("Redirect URIs (then click Add)"), SpotifyLikes::kRedirect},
    }};
    return lines;
}

QString MusicPane::name(Player player) {
    return player == Player::music ? QStringLiteral("Music") : QStringLiteral("Spotify");
}

QString MusicPane::permissionText(AutomationPermission::State state, Player player) {
    using Kind = AutomationPermission::State::Kind;
    // Each kind but the last returns its own text; `other` leaves the switch and is reported with
    // its error code below.
    switch (state.kind) {
    case Kind::granted: return QStringLiteral("Allowed — controls and scrub sync are working");
    case Kind::denied: return QStringLiteral("Not allowed — the playback buttons won't work");
    case Kind::notAsked: return QStringLiteral("Not asked yet");
    case Kind::appNotRunning: return name(player) + QStringLiteral(" isn't running");
    case Kind::other: break;
    }
    return QStringLiteral("Couldn't check (error %1)").arg(state.code);
}

// Only picks the wording. The 180 ms is part of the sentence and is not read from the timing code,
// so a change to the real delay has to be made here too.
QString MusicPane::bluetoothNote(bool bluetooth) {
    if (bluetooth)
        return QStringLiteral(
            "Bluetooth output detected — an extra 180 ms is already being added automatically, because the sound "
            "reaches you later than the player reports.");
    return QStringLiteral("On Bluetooth, a further delay is added automatically to match the lag in the audio.");
}

QString MusicPane::offsetText(double seconds) {
    // Rounded first, so a value a hair below zero does not read "-0.00".
    double shown = std::round(seconds * 100) / 100;
    // Negative zero compares equal to zero, so this replaces it with a plain 0 and the text reads
    // "+0.00 s". NaN and infinity end up the same way.
    if (shown == 0 || !std::isfinite(shown)) shown = 0;
    return QString::asprintf("%+.2f s", shown);
}

// Turns an offset in seconds into the nearest slider step. An offset that is not finite gives the
// middle, 0, and one beyond the slider's range gives the nearer end.
int MusicPane::stepFor(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    const double step = std::round(seconds * kStepsPerSecond);
    // Clamped while still a double: converting a value too large for an int would be undefined.
    return int(std::clamp(step, double(-kMaxStep), double(kMaxStep)));
}

void MusicPane::addLyrics() {
    add(new Heading(QStringLiteral("Lyrics")));
    IslandModel& model = m_services.model;
    // The model holds this setting: the switch reads and writes it through the two lambdas, which
    // refer to the model itself and so need it to outlive the pane.
    Switch* lyrics = bindSwitch(
        QStringLiteral("music.showLyrics"),
        redraws({[&model] { return model.showsLyrics(); }, [&model](bool on) { model.setShowsLyrics(on); }}, m_state));
    add(new Row(QStringLiteral("Show lyrics instead of track details"), lyrics));

    auto* timing = new QWidget;
    QVBoxLayout* stack = column(timing, kBlockSpacing);
    QHBoxLayout* header = line();
    header->addWidget(text(QStringLiteral("Lyric timing"), kTitlePoints), 0, Qt::AlignVCenter);
    header->addStretch(1);
    QLabel* readout = text(QString(), kNotePoints);
    readout->setObjectName(QStringLiteral("music.offset.readout"));
    paintSecondary(*readout);
    header->addWidget(readout, 0, Qt::AlignVCenter);
    stack->addLayout(header);

    QHBoxLayout* track = line();
    QLabel* earlier = text(QStringLiteral("earlier"), kEndPoints);
    paintSecondary(*earlier);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QStringLiteral("music.offset"));
    // Symmetric, so an offset of zero sits in the middle of the track.
    slider->setRange(-kMaxStep, kMaxStep);
    slider->setSingleStep(1);
    // Qt's default page step is 10; with 1, a click beside the handle or a page key moves as
    // little as an arrow key does.
    slider->setPageStep(1);
    QLabel* later = text(QStringLiteral("later"), kEndPoints);
    paintSecondary(*later);
    track->addWidget(earlier, 0, Qt::AlignVCenter);
    track->addWidget(slider, 1);
    track->addWidget(later, 0, Qt::AlignVCenter);
    stack->addLayout(track);

    QLabel* bluetooth = note(QString(), QStringLiteral("music.bluetoothNote"));
    stack->addWidget(bluetooth);
    add(timing);

    UserDefaults& defaults = m_services.defaults;
    // Runs for each step the user passes while dragging, not just at release. The offset is stored
    // first and then given to m_state, from which the readout takes its text.
    connect(slider, &QSlider::valueChanged, this, [this, &defaults](int step) {
        const double seconds = offsetFor(step);
        Settings::lyricsOffset.write(defaults, seconds);
        m_state.setOffset(seconds);
    });
    onSync([this, slider, readout, bluetooth] {
        // Without this, setValue() would run the handler above and store the rounded, clamped
        // step. An offset that lies between two steps or outside the range would then be
        // overwritten just by showing it.
        const QSignalBlocker blocker(slider);
        slider->setValue(stepFor(m_state.offset()));
        readout->setText(offsetText(m_state.offset()));
        // Headphones come and go while the window is open: asked at each redraw.
        bluetooth->setText(bluetoothNote(LyricsTiming::outputIsBluetooth(m_services.audioHardware)));
    });
}

// Adds one player's block: the Allow button, a status line, a hint and a divider. The widgets are
// made once, and the sync callback then shows, hides or rewords them as the permission changes.
void MusicPane::addPlayer(Player player) {
    auto* block = new QWidget;
    QVBoxLayout* stack = column(block, kBlockSpacing);
    QPushButton* allowButton = button(QStringLiteral("Allow…"), QStringLiteral("music.allow.") + raw(player));
    // Holds the player by value, since the parameter is gone by the time of a click.
    connect(allowButton, &QPushButton::clicked, this, [this, player] { allow(player); });
    auto* row = new Row(name(player) + QStringLiteral(" automation"), allowButton,
                        QStringLiteral("The track, artwork and lyrics work with no permission at all. The playback "
                                       "buttons and dragging the position bar need Automation, and so does noticing "
                                       "when you scrub inside ") +
                            name(player) + QStringLiteral(" itself."));
    stack->addWidget(row);
    auto* status = new Status(false, QString());
    status->setObjectName(QStringLiteral("music.status.") + raw(player));
    stack->addWidget(status);
    QLabel* hint = note(QStringLiteral("Turn it on in System Settings → Privacy & Security → Automation → Halvane → ") +
                            name(player) + u'.',
                        QStringLiteral("music.hint.") + raw(player));
    stack->addWidget(hint);
    stack->addWidget(divider());
    add(block);

    onSync([this, player, allowButton, status, hint] {
        using Kind = AutomationPermission::State::Kind;
        // Not in the table yet (its first read is still running): not asked.
        const AutomationPermission::State state =
            m_state.permissions().value(player, AutomationPermission::State::notAsked());
        const bool granted = state.kind == Kind::granted;
        // Offered in every state but granted, so also after a refusal or while the player is not
        // running.
        allowButton->setVisible(!granted);
        status->set(granted, permissionText(state, player));
        // System Settings is the way forward only once access was refused; in the other states the
        // hint would mislead.
        hint->setVisible(state.kind == Kind::denied);
    });
}

// Asks the system for permission without freezing the window. It starts on the main thread, puts
// the query on a background one, and returns to the main thread to refresh the state, whatever the
// answer was.
void MusicPane::allow(Player player) {
    m_services.application.activate();
    Clock& clock = m_services.clock;
    // The query blocks for as long as the system's prompt is open.
    clock.inBackground([&clock, ask = m_services.actions.askAutomation, player, state = QPointer(&m_state)] {
        // The hook may be empty; the refresh still follows.
        if (ask) ask(player);
        // The QPointer is tested on the main thread, where the state lives. A test on the
        // background thread could pass just before the object is destroyed.
        clock.onMain([state] {
            if (state) state->refresh();
        });
    });
}

// Adds the login button, the setup steps, the client ID field and the status line. The steps are
// built once and hidden while logged in, so logging out brings them back with the field still in
// place.
void MusicPane::addLiking() {
    auto* block = new QWidget;
    QVBoxLayout* stack = column(block, kLikingSpacing);
    const SpotifyLikes& likes = m_services.likes;
    UserDefaults& defaults = m_services.defaults;
    const SettingsActions& actions = m_services.actions;

    QPushButton* logIn = button(QStringLiteral("Log in"), QStringLiteral("music.logIn"));
    stack->addLayout(new TitleLine(text(QStringLiteral("Liking songs in Spotify"), kTitlePoints), logIn));
    connect(logIn, &QPushButton::clicked, this, [this, &likes, &actions] {
        // Decided from the login state at the click, not from the button's title, which is as old
        // as the last sync.
        if (likes.isLoggedIn())
            actions.logOutOfSpotify();
        else
            actions.logInToSpotify();
        // Redraws the section from whatever the call has changed by the time it returns.
        m_state.refresh();
    });

    QLabel* likingNote = note(QString(), QStringLiteral("music.likingNote"));
    stack->addWidget(likingNote);

    auto* steps = new QWidget;
    steps->setObjectName(QStringLiteral("music.setup"));
    QVBoxLayout* stepStack = column(steps, kBlockSpacing);
    QHBoxLayout* first = line(kLineSpacing);
    // The stretch of 1 gives the text the spare width, so it wraps late and the button stays at
    // the right edge.
    first->addWidget(note(QStringLiteral("1. Open Spotify's developer dashboard, log in, and click Create app.")), 1);
    QPushButton* dashboard =
        button(QStringLiteral("Open dashboard"), QStringLiteral("music.dashboard"), Button::Size::mini);
    connect(dashboard, &QPushButton::clicked, this,
            [&workspace = m_services.workspace] { workspace.open(QUrl(kDashboard)); });
    first->addWidget(dashboard, 0, Qt::AlignVCenter);
    stepStack->addLayout(first);
    stepStack->addWidget(note(QStringLiteral("2. Fill in the form with these. Click Copy, then paste into each box:")));
    int number = 1;
    // Counts from 1, so the buttons are named music.copy.1, music.copy.2 and music.copy.3.
    for (const auto& [label, value] : copyLines()) stepStack->addWidget(copyRow(number++, label, value));
    stepStack->addWidget(note(QStringLiteral("   Leave Website empty.")));
    // Rich text here because of the bold tag; the other notes stay plain.
    stepStack->addWidget(
        note(QStringLiteral("3. Under \"Which API/SDKs are you planning to use?\" tick <b>Web API</b>. "
                            "Without it, liking songs won't work."),
             {}, Qt::RichText));
    stepStack->addWidget(note(QStringLiteral("4. Tick the terms box, then click Save.")));
    stepStack->addWidget(note(QStringLiteral(
        "5. On the app's page, click Settings, copy the Client ID and paste it here. Then click Log in above:")));
    QHBoxLayout* field = line(kLineSpacing);
    auto* clientID = new QLineEdit;
    clientID->setObjectName(QStringLiteral("music.clientID"));
    clientID->setPlaceholderText(QStringLiteral("Client ID"));
    clientID->setFixedWidth(kClientIDWidth);
    clientID->setFont(SettingsKit::font(kNotePoints));
    field->addWidget(clientID);
    field->addStretch(1);
    stepStack->addLayout(field);
    stack->addWidget(steps);
    // textEdited comes from the user's own edits and not from setText(), so the sync below cannot
    // store an ID by filling the field. Each edit is stored at once, and the refresh lets the
    // login button follow.
    connect(clientID, &QLineEdit::textEdited, this, [this, &defaults](const QString& typed) {
        SpotifyLikes::setClientID(defaults, typed);
        m_state.refresh();
    });

    QLabel* status = note(QString(), QStringLiteral("music.likeStatus"));
    stack->addWidget(status);
    add(block);

    onSync([this, &likes, &defaults, logIn, likingNote, steps, clientID, status] {
        const bool in = likes.isLoggedIn();
        const QString id = SpotifyLikes::clientID(defaults);
        logIn->setText(in ? QStringLiteral("Log out") : QStringLiteral("Log in"));
        // Logging in needs an ID, but logging out does not: someone logged in whose ID was cleared
        // can still log out.
        logIn->setEnabled(in || !id.isEmpty());
        likingNote->setText(in ? QStringLiteral("Logged in. The star on the cover adds the song to Your Library.")
                               : QStringLiteral("Spotify won't tell an app whether a song is liked without a login, "
                                                "so this takes a one-off setup. It is free and takes about a minute."));
        steps->setVisible(!in);
        // What the user is typing stays as typed while it stands for the
        // stored ID (a space typed before the next letter is not eaten).
        if (clientID->text().trimmed() != id) {
            const QSignalBlocker blocker(clientID);
            clientID->setText(id);
        }
        // Hidden when empty, so it leaves no blank line and no extra spacing in the column.
        status->setVisible(!likes.status().isEmpty());
        status->setText(likes.status());
        // The colour follows the login state, not the message: any status shown while logged out
        // is orange.
        setColour(*status, in ? SettingsKit::green() : SettingsKit::orange());
    });
}

// Makes one line of the setup form: label, value and a Copy button. `number` goes into the
// button's object name alone and is not shown.
QWidget* MusicPane::copyRow(int number, const QString& label, const QString& value) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kLineSpacing);
    // One line: wrapped, the label would take a second line whenever the
    // line is squeezed, however wide the pane.
    QLabel* named = note(QStringLiteral("   ") + label + u':');
    named->setWordWrap(false);
    layout->addWidget(named, 0, Qt::AlignVCenter);
    QLabel* shown = text(value, kNotePoints);
    // Replaces the font that text() has just set.
    shown->setFont(FontDesigns::font(FontDesign::monospaced, kNotePoints, QFont::Normal));
    // Qt labels are not selectable by default; this lets the value be marked by hand as well as
    // copied with the button.
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(shown, 0, Qt::AlignVCenter);
    QPushButton* copy = button(QStringLiteral("Copy"), QStringLiteral("music.copy.%1").arg(number), Button::Size::mini);
    // The value is captured as a copy because the click comes long after this call; the pasteboard
    // is a reference to the service and must outlive the row.
    connect(copy, &QPushButton::clicked, this,
            [&pasteboard = m_services.pasteboard, value] { pasteboard.setString(value); });
    layout->addWidget(copy, 0, Qt::AlignVCenter);
    // Takes up the spare width, so the button stays beside the value instead of drifting to the
    // right edge.
    layout->addStretch(1);
    return row;
}
