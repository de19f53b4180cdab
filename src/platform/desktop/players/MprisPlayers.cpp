/*
 * Follows the session bus's media players, keeps the list of running applications in step with
 * them, and reads and controls them over D-Bus. start() subscribes to the bus's signals and lists
 * the players already there; later arrivals pass through joined() and an asynchronous process
 * query to listed(), and departures through left(). Signals from Spotify lead to
 * announceSpotify(), which fetches its properties and posts them as a notification. The blocking
 * reads and calls share callBus(), which turns every failure into an empty result. The hashes of
 * owners, processes and questions belong to the main thread, while m_bundles has a lock because
 * bundleID() may be asked from elsewhere.
 */
#include "platform/desktop/players/MprisPlayers.h"

#include "platform/DistributedNotifications.h"
#include "platform/desktop/players/MprisTrack.h"
#include "platform/sim/workspace/SimRunningApplications.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

const QString kBusDaemon = QStringLiteral("org.freedesktop.DBus");
const QString kMprisProperties = QStringLiteral("org.freedesktop.DBus.Properties");

QDBusMessage busDaemonCall(const QString& method, const QVariantList& arguments) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(kBusDaemon, QStringLiteral("/org/freedesktop/DBus"), kBusDaemon, method);
    message.setArguments(arguments);
    return message;
}

// The process a GetConnectionUnixProcessID reply names; none for an error.
std::optional<qint64> processIn(const QDBusMessage& reply) {
    // The argument check matters as much as the type: constFirst() must not be called on an empty
    // list.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return qint64(reply.arguments().constFirst().toUInt());
}

QDBusMessage mprisPlayerCall(const QString& busName, const QString& interface, const QString& method,
                             const QVariantList& arguments) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(busName, QString::fromLatin1(MprisPlayers::kPath), interface, method);
    message.setArguments(arguments);
    return message;
}

// The browsers whose players show as a browser's tabs, by the name of the
// executable behind the player, and each one's own application identifier.
struct MprisBrowser {
    const char* executable;
    const char* bundleID;
};
// The words must be lower case, because browserFor() lowers the executable's name before it
// compares.
constexpr MprisBrowser kMprisBrowsers[] = {
    {"firefox", "org.mozilla.firefox"},   {"chromium", "org.chromium.Chromium"}, {"chrome", "com.google.Chrome"},
    {"brave", "com.brave.Browser"},       {"msedge", "com.microsoft.edgemac"},   {"vivaldi", "com.vivaldi.Vivaldi"},
    {"opera", "com.operasoftware.Opera"},
};

}  // namespace

// The bus is not opened here; m_open waits for the first bus() call. Without an `executable`
// function the process is looked up in /proc and the bus name is ignored.
MprisPlayers::MprisPlayers(Bus open, SimRunningApplications& running, DistributedNotifications& notifications, Log log,
                           Executable executable, QObject* parent)
    : QObject(parent),
      m_open(std::move(open)),
      m_running(running),
      m_notifications(notifications),
      m_log(std::move(log)),
      m_executable(executable ? std::move(executable)
                              : [](qint64 process, const QString&) { return executableOf(process); }) {}

// A name matches when it is the word itself or the word followed by "-": "firefox-esr" is Firefox,
// while "operator" is not Opera, as "t" follows the word. The equality test comes first and keeps
// at() within the name, since a longer name that starts with the word has a character at that
// place.
QString MprisPlayers::browserFor(const QString& executable) {
    const QString name = executable.toLower();
    for (const MprisBrowser& browser : kMprisBrowsers) {
        const QLatin1StringView word(browser.executable);
        if (name == word || (name.startsWith(word) && name.at(word.size()) == u'-'))
            return QString::fromLatin1(browser.bundleID);
    }
    return {};
}

QString MprisPlayers::executableOf(qint64 process) {
    if (process <= 0) return {};
    const QString proc = QStringLiteral("/proc/%1/").arg(process);
    // The executable itself; a process of another user hides it, and then
    // the name the process gave itself has to do.
    const QString target = QFile::symLinkTarget(proc + QStringLiteral("exe"));
    // Linux adds " (deleted)" to the link's target once the file is replaced, as an update does
    // under a running browser. Cutting at the first space turns "chrome (deleted)" back into
    // "chrome".
    if (!target.isEmpty()) return MprisTrack::bounded(QFileInfo(target).fileName().section(u' ', 0, 0));
    QFile comm(proc + QStringLiteral("comm"));
    if (!comm.open(QIODevice::ReadOnly)) return {};
    // The kernel ends this name with a newline, which trimmed() removes so that the name can
    // match.
    return MprisTrack::bounded(QString::fromUtf8(comm.read(64)).trimmed());
}

QString MprisPlayers::bundleID(const QString& busName) const {
    std::lock_guard lock(m_listLock);
    return m_bundles.value(busName);
}

// listed() records only Spotify and browsers, so a recorded player that is not Spotify must be a
// browser. A player whose process is still being asked for is not one yet.
bool MprisPlayers::isBrowser(const QString& busName) const {
    const QString bundle = bundleID(busName);
    return !bundle.isEmpty() && busName != QLatin1StringView(kSpotify);
}

// Returns a copy of the connection handle, so the lock covers only the opening and the copying; a
// slow player on one thread does not keep another from getting the bus.
QDBusConnection MprisPlayers::bus() const {
    std::lock_guard lock(m_busLock);
    if (!m_bus) m_bus = m_open();
    return *m_bus;
}

// Sends the message and waits for its reply. No connection, an error reply and a timeout all come
// back as none, so callers cannot tell them apart. It must not be used from the bus's signal
// handlers, which would hold up the main thread for as long as kTimeoutMs.
std::optional<QDBusMessage> MprisPlayers::callBus(const QDBusMessage& message) const {
    const QDBusConnection connection = bus();
    if (!connection.isConnected()) return std::nullopt;
    QDBusMessage reply = connection.call(message, QDBus::Block, kTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;
    return reply;
}

void MprisPlayers::start() {
    QDBusConnection connection = bus();
    if (!connection.isConnected()) return;
    // The subscriptions come before the listing below, so a player that takes its name in between
    // is still reported by a signal.
    connection.connect(kBusDaemon, QStringLiteral("/org/freedesktop/DBus"), kBusDaemon,
                       QStringLiteral("NameOwnerChanged"), this, SLOT(nameOwnerChanged(QString, QString, QString)));
    // Any sender: the signals come from a player's unique name.
    connection.connect(QString(), QString::fromLatin1(kPath), kMprisProperties, QStringLiteral("PropertiesChanged"),
                       this, SLOT(playerSignal(QDBusMessage)));
    connection.connect(QString(), QString::fromLatin1(kPath), QString::fromLatin1(kPlayer), QStringLiteral("Seeked"),
                       this, SLOT(playerSignal(QDBusMessage)));
    // The players present now are listed before this returns, so their
    // processes are waited for as their names are.
    for (const QString& name : players()) {
        const auto owner = callBus(busDaemonCall(QStringLiteral("GetNameOwner"), {name}));
        // The player may have left since the names were listed; it is then skipped.
        if (!owner) continue;
        const QString unique = owner->arguments().value(0).toString();
        m_owners.insert(name, unique);
        // Asked by the unique name, which the bus does not give to another connection, so the
        // answer belongs to the owner just recorded even if the player's name changes hands.
        const auto pid = callBus(busDaemonCall(QStringLiteral("GetConnectionUnixProcessID"), {unique}));
        listed(name, pid ? processIn(*pid) : std::nullopt);
    }
}

QStringList MprisPlayers::players() const {
    const auto reply = callBus(busDaemonCall(QStringLiteral("ListNames"), {}));
    if (!reply) return {};
    QStringList names;
    for (const QString& name : reply->arguments().value(0).toStringList())
        if (name.startsWith(QLatin1StringView(kPrefix))) names.append(name);
    return names;
}

bool MprisPlayers::hasOwner(const QString& busName) const {
    const auto reply = callBus(busDaemonCall(QStringLiteral("NameHasOwner"), {busName}));
    return reply && reply->arguments().value(0).toBool();
}

std::optional<QVariant> MprisPlayers::property(const QString& busName, const QString& name) const {
    const auto reply = callBus(
        mprisPlayerCall(busName, kMprisProperties, QStringLiteral("Get"), {QString::fromLatin1(kPlayer), name}));
    if (!reply || reply->arguments().isEmpty()) return std::nullopt;
    return MprisTrack::plain(reply->arguments().constFirst());
}

QVariantMap MprisPlayers::properties(const QString& busName) const {
    const auto reply =
        callBus(mprisPlayerCall(busName, kMprisProperties, QStringLiteral("GetAll"), {QString::fromLatin1(kPlayer)}));
    if (!reply || reply->arguments().isEmpty()) return {};
    return MprisTrack::plain(reply->arguments().constFirst()).toMap();
}

// Set takes its value as a D-Bus variant, hence the QDBusVariant around it; a bare value would
// give the call the wrong signature. True means the player answered without an error.
bool MprisPlayers::setProperty(const QString& busName, const QString& name, const QVariant& value) const {
    return callBus(mprisPlayerCall(busName, kMprisProperties, QStringLiteral("Set"),
                                   {QString::fromLatin1(kPlayer), name, QVariant::fromValue(QDBusVariant(value))}))
        .has_value();
}

bool MprisPlayers::call(const QString& busName, const QString& method, const QVariantList& arguments) const {
    return callBus(mprisPlayerCall(busName, QString::fromLatin1(kPlayer), method, arguments)).has_value();
}

// The old owner is empty for a name newly taken and the new one for a name given up. When a name
// passes straight from one owner to another both are set, and left() must run first, or it would
// remove what joined() has just recorded.
void MprisPlayers::nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner) {
    if (!name.startsWith(QLatin1StringView(kPrefix))) return;
    if (!oldOwner.isEmpty()) left(name);
    if (!newOwner.isEmpty()) joined(name, newOwner);
}

void MprisPlayers::joined(const QString& name, const QString& owner) {
    m_owners.insert(name, owner);
    // Asked without waiting: this runs in the bus's signal on the main thread.
    const quint64 question = ++m_questions;
    // Questions are numbered from 1, and value() gives 0 for a name with none open, so an answer
    // for a player that has gone matches nothing. If a player leaves during question 4 and returns
    // as question 5, answer 4 is dropped and answer 5 lists it.
    m_asking.insert(name, question);
    auto* watcher = new QDBusPendingCallWatcher(
        bus().asyncCall(busDaemonCall(QStringLiteral("GetConnectionUnixProcessID"), {owner}), kTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, name, question](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        // A player that left before the answer is not listed by it.
        if (m_asking.value(name) != question) return;
        m_asking.remove(name);
        // An error reply becomes no process here, which listed() accepts for Spotify alone.
        listed(name, processIn(call->reply()));
    });
}

// Reached from start() and from the answer in joined(). A player that is neither Spotify nor a
// known browser ends in ignored() and gets no entry in m_processes or m_bundles.
void MprisPlayers::listed(const QString& name, std::optional<qint64> process) {
    QString bundle;
    if (name == QLatin1StringView(kSpotify)) {
        bundle = QStringLiteral("com.spotify.client");
    } else {
        // Any other player is followed only as a browser, known by its
        // process: a bus that keeps the process from us leaves it unknown.
        const QString executable = process ? m_executable(*process, name) : QString();
        bundle = browserFor(executable);
        if (bundle.isEmpty()) return ignored(name, executable);
    }
    // A bus that keeps Spotify's process from us still lists it, under a
    // number no process has.
    const qint64 listedAs = process ? *process : m_unknownProcess--;
    m_processes.insert(name, listedAs);
    {
        // Recorded before m_running.add(), so bundleID() already knows the player by then, and in
        // a scope of its own, so the lock is free during that call.
        std::lock_guard lock(m_listLock);
        m_bundles.insert(name, bundle);
    }
    m_running.add(bundle, listedAs);
    // Posts the state Spotify is in already, without waiting for its next change.
    if (name == QLatin1StringView(kSpotify)) announceSpotify();
}

void MprisPlayers::ignored(const QString& name, const QString& executable) {
    // The program by its executable where known (an Electron program calls
    // its player "chromium"), else by the player's own word ("vlc", "mpv")
    // without the instance a second copy adds, so each program is named once.
    const QString player = !executable.isEmpty()
                               ? executable
                               : MprisTrack::bounded(name.mid(qsizetype(qstrlen(kPrefix))).section(u'.', 0, 0));
    if (!m_log || m_ignored.contains(player)) return;
    m_ignored.insert(player);
    m_log(QStringLiteral("media: ignoring ") + player + QStringLiteral(" — only Spotify and browsers are followed"));
}

void MprisPlayers::left(const QString& name) {
    m_owners.remove(name);
    m_asking.remove(name);
    // A player that was ignored, or whose process was still being asked for, was never listed, so
    // there is nothing to end.
    if (!m_processes.remove(name)) return;
    QString bundle;
    {
        // take() removes this player first, so the loop sees only the others. With two Firefox
        // players, the first to leave finds the second and returns; the second finds none and ends
        // the application.
        std::lock_guard lock(m_listLock);
        bundle = m_bundles.take(name);
        // Several players may stand for one application (a browser's
        // windows): it runs while one of them stays.
        for (const QString& other : std::as_const(m_bundles))
            if (other == bundle) return;
    }
    // The list lock is released by now: std::mutex is not recursive, so a bundleID() call made on
    // this thread during terminate() would otherwise hang.
    m_running.terminate(bundle);
}

void MprisPlayers::playerSignal(const QDBusMessage& message) {
    // The first argument of PropertiesChanged names the interface that changed; changes to others,
    // such as the application's own, are dropped. Seeked carries a position there and skips this
    // test.
    if (message.member() == QLatin1StringView("PropertiesChanged") &&
        message.arguments().value(0).toString() != QLatin1StringView(kPlayer))
        return;
    // Signals carry the sender's unique name, not the well-known one, so the sender is compared
    // with the owner stored for Spotify.
    if (m_owners.value(QString::fromLatin1(kSpotify)) == message.service()) announceSpotify();
}

// Fetches the full set of properties, because a change signal may carry only the ones that changed
// and Seeked only a position. If the player fails to answer, nothing is posted.
void MprisPlayers::announceSpotify() {
    QDBusConnection connection = bus();
    // Asked without waiting: the main thread must not wait on a player.
    auto* watcher = new QDBusPendingCallWatcher(
        connection.asyncCall(mprisPlayerCall(QString::fromLatin1(kSpotify), kMprisProperties, QStringLiteral("GetAll"),
                                             {QString::fromLatin1(kPlayer)}),
                             kTimeoutMs),
        this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusMessage reply = call->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
        m_notifications.post(QString::fromLatin1(kSpotifyNotification),
                             spotifyAnnouncement(MprisTrack::plain(reply.arguments().constFirst()).toMap()));
    });
}

// Any status but Playing or Paused counts as Stopped, a missing one included. A stopped player, or
// one without a track ID, gets only the state and the ID; the other keys are left out rather than
// sent empty.
QVariantMap MprisPlayers::spotifyAnnouncement(const QVariantMap& properties) {
    const MprisTrack track = MprisTrack::from(properties.value(QStringLiteral("Metadata")));
    QString state = properties.value(QStringLiteral("PlaybackStatus")).toString();
    if (state != QLatin1StringView("Playing") && state != QLatin1StringView("Paused"))
        state = QStringLiteral("Stopped");
    QVariantMap info;
    info.insert(QStringLiteral("Player State"), state);
    info.insert(QStringLiteral("Track ID"), MprisTrack::spotifyID(track.trackID));
    if (state == QLatin1StringView("Stopped") || track.trackID.isEmpty()) return info;
    info.insert(QStringLiteral("Name"), track.title);
    info.insert(QStringLiteral("Artist"), track.artist);
    info.insert(QStringLiteral("Album"), track.album);
    // Microseconds become whole milliseconds here and seconds with a fraction below: a length of
    // 215000000 gives 215000, a position of 12500000 gives 12.5.
    info.insert(QStringLiteral("Duration"), qint64(std::llround(double(track.lengthMicros) / 1000.0)));
    info.insert(QStringLiteral("Playback Position"),
                properties.value(QStringLiteral("Position")).toLongLong() / 1'000'000.0);
    return info;
}
