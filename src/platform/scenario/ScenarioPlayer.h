#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class Clock;
class ScriptedHost;
enum class AudioTransport;

// Plays a scripted scenario on the simulated host: a JSON file of timed events,
// {"events": [{"at": 1.5, "event": "lock"}, …]}, each run `at` seconds after
// start(). Its "launch" list, [{"event": "bundle", …}, …], sets what the
// program's launch finds: those events play in order inside start(), before
// the launch (only the ones in kLaunchEvents). Subsystems register the events
// they understand with on(); the "state" event appends one JSON line to
// <output>/state.jsonl, each part added with addStateSection adding its
// fields. Two events are shared in the same way: "render" draws the view named
// by its "view", each subsystem registering the views it draws with addView,
// and a snapshot (the island's "snapshot" event) saves, besides the islands,
// what each part added with addSnapshotWriter saves. "hang" {"seconds"} blocks
// the main thread for that many seconds of real time (for the hang watchdog,
// which watches only in real time).
// Test equipment, not a feature: a bad file or an unknown event is reported
// and skipped, and the program goes on without it.
class ScenarioPlayer : public QObject {
    Q_OBJECT
public:
    struct Event {
        double at = 0;
        QString name;
        QJsonObject data;
        // Of the "launch" list: played by start() itself, before the launch.
        bool atLaunch = false;
    };
    using Handler = std::function<void(const QJsonObject&)>;
    using Reporter = std::function<void(const QString&)>;
    // Draws the view a "render" event names, as render step `step` (steps
    // count every render event from 0, whichever view it names).
    using Renderer = std::function<void(const QJsonObject& data, int step)>;
    // Saves something into the output folder `dir` as snapshot step `step`.
    using SnapshotWriter = std::function<void(const QString& dir, int step)>;

    ScenarioPlayer(Clock& clock, Reporter report, QObject* parent = nullptr);

    // Parses a scenario; on failure returns none and sets `error`.
    static std::optional<QList<Event>> parse(const QByteArray& json, QString* error);
    // The services a scenario keeps on this desktop's forms rather than the
    // simulated ones: its top-level "desktop" list, of the names in `known`.
    // Anything else in the list, or a list that is not one of texts, is left
    // out with one line each in `problems`. None for a file that cannot be read.
    static QStringList desktopServices(const QString& path, const QStringList& known, QStringList* problems);

    bool loadFile(const QString& path);
    bool loadJson(const QByteArray& json);
    // The loaded events, until `start` hands them to the clock.
    const QList<Event>& events() const { return m_events; }
    // The folder of the scenario file, against which its relative paths are
    // read (the working folder for a scenario given as JSON).
    QString baseDir() const { return m_baseDir; }

    void on(const QString& name, Handler handler);
    // What a "state" step writes; each registered part adds its fields.
    void addStateSection(std::function<void(QJsonObject&)> section);
    // The view `name` of the "render" event ({"view": name, …}); a later
    // registration of a name replaces the earlier. A render of a view none
    // registered is reported with the names that were, in their order.
    void addView(const QString& name, Renderer renderer);
    // Something each snapshot saves after the islands, in the order added
    // (the lock screen's backdrop, the program's windows).
    void addSnapshotWriter(SnapshotWriter writer);
    const QList<SnapshotWriter>& snapshotWriters() const { return m_snapshotWriters; }
    void setOutputDir(const QString& dir) { m_outputDir = dir; }
    QString outputDir() const { return m_outputDir; }

    // Registers the host's own events: lock, unlock, wake, screens, pointer
    // (a move to x, y), click (x, y, right), network (up) and audioOutput
    // (name, transport, volume, muted: that device becomes the default output;
    // without a name, the transport of the default output, made when missing);
    // state lines then also show what was asked of the workspace and the sounds.
    // The players' events come with it (PlayerScenarioEvents).
    void bindHost(ScriptedHost& host);

    // The most seconds from now a scenario time may lie: in milliseconds,
    // more would overflow the 64-bit sums that place it on a clock.
    static constexpr double kMaxSeconds = 1e15;
    // The longest "hang", in seconds: more than the watchdog's limit and
    // its two-minute relaunch guard together.
    static constexpr double kLongestHang = 300;

    // The transport an audio event names ("builtIn", "usb", "bluetooth", …); none for another text.
    static std::optional<AudioTransport> transportNamed(const QString& name);

    // Reports an event's bad or missing field in one line naming both; the
    // event is skipped and the scenario goes on.
    void badField(const QString& event, const QString& field, const QString& expected) const;
    void report(const QString& text) const { m_report(text); }

    // The events a "launch" list may hold: those that set the desktop the
    // launch finds, never one that reaches the program's windows.
    static const QStringList kLaunchEvents;

    // Plays the "launch" list, then schedules every other event on the
    // clock. Unknown events are reported and skipped.
    void start();

    // Writes one state line now (also used by the "state" event).
    void writeState(const QJsonObject& stepData = {});

signals:
    void finished();

private:
    Clock& m_clock;
    Reporter m_report;
    QString m_outputDir;
    QString m_baseDir;
    QList<Event> m_events;
    QMap<QString, Handler> m_handlers;
    QList<std::function<void(QJsonObject&)>> m_stateSections;
    int m_stateCount = 0;
    QList<std::pair<QString, Renderer>> m_views;
    int m_renderCount = 0;
    QList<SnapshotWriter> m_snapshotWriters;
    QMap<QString, quint32> m_audioDevices;  // audioOutput names and the device ids they were given
};
