/*
 * Checks PulseAudioHardware against a real daemon, against no server at all, and through its
 * static transportOf without either. For the live test, PrivatePulse starts a daemon on its own
 * socket, START_PULSE skips or waits until that socket answers, and only then is the object under
 * test connected to the same address. From there pactl plays the other program: a command changes
 * the server, and a QSignalSpy waits for the resulting notice before the state is read back. The
 * order of steps matters, because the notice counts are cumulative across the whole test.
 */
#include "platform/desktop/PulseAudioHardware.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A private PulseAudio daemon with null sinks: its own runtime and home
// folder, no configuration of the system's (-n), a socket of its own that
// asks no cookie, and no exit while idle. Outputs load as null sinks.
class PrivatePulse {
public:
    // A failure is kept in m_missing instead of being asserted, since GoogleTest's fatal
    // assertions and skips cannot be used in a constructor. START_PULSE later turns the text into
    // a skip, both when the program is absent and when it fails to start.
    explicit PrivatePulse(const QStringList& sinks) {
        const QString daemon = QStandardPaths::findExecutable("pulseaudio");
        if (daemon.isEmpty()) {
            m_missing = "pulseaudio is not installed (Debian package \"pulseaudio\"; scripts/deps.sh installs it)";
            return;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_folder.path());
        environment.insert("XDG_RUNTIME_DIR", m_folder.path());
        environment.insert("XDG_CONFIG_HOME", m_folder.path() + "/config");
        environment.remove("DBUS_SESSION_BUS_ADDRESS");
        m_daemon.setProcessEnvironment(environment);
        m_daemon.setProcessChannelMode(QProcess::MergedChannels);
        // Logging to stderr also feeds waitUntilListening(), whose pause between attempts ends
        // early when the daemon prints something.
        QStringList arguments{"-n",
                              "--daemonize=no",
                              "--exit-idle-time=-1",
                              "--use-pid-file=no",
                              "--disable-shm=yes",
                              "--log-target=stderr",
                              "-L",
                              "module-native-protocol-unix auth-anonymous=1 socket=" + socket()};
        // No shell is involved, so each module line is one argument and the quotes inside it are
        // left for the daemon to parse. They keep a description with a space, such as "USB DAC",
        // together.
        for (const QString& sink : sinks)
            arguments << "-L"
                      << "module-null-sink " + sink;
        m_daemon.start(daemon, arguments);
        if (!m_daemon.waitForStarted(10000)) m_missing = "pulseaudio did not start: " + m_daemon.errorString();
    }
    ~PrivatePulse() { stop(); }

    QString missing() const { return m_missing; }
    QString socket() const { return m_folder.path() + "/native"; }
    QString server() const { return "unix:" + socket(); }

    // Waits until the daemon takes connections (it listens a moment after it starts).
    bool waitUntilListening() {
        // At most 200 rounds with pauses of up to 50 ms, so about 10 seconds of pausing plus the
        // time pactl takes. A daemon that exits ends the loop at once.
        for (int i = 0; i < 200 && m_daemon.state() == QProcess::Running; ++i) {
            if (pactl({"info"})) return true;
            m_daemon.waitForReadyRead(50);
        }
        return false;
    }

    // Another program's hand on the server.
    bool pactl(const QStringList& arguments) const {
        // A missing tool, a timeout, a crash and a non-zero exit code all give false. The wait for
        // pactl blocks without running the test's event loop, so notices that need the loop are
        // still pending when the caller goes on to wait on a spy.
        const QString tool = QStandardPaths::findExecutable("pactl");
        if (tool.isEmpty()) return false;
        QProcess run;
        run.start(tool, QStringList{"-s", server()} + arguments);
        return run.waitForFinished(10000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
    }

    // May be called twice: the live test stops the daemon itself and the destructor then finds it
    // not running. The last wait has no limit because a killed process cannot refuse to end.
    void stop() {
        if (m_daemon.state() == QProcess::NotRunning) return;
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(10000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(-1);
        }
    }

private:
    // Declared before the daemon's process so that it is destroyed after it: the folder holds the
    // socket and the daemon's home.
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_missing;
};

// A macro, not a function, because the skip and the assertion must return from the test body
// itself. It expands to several statements, so it cannot be the unbraced body of an if.
#define START_PULSE(pulse)                                                                               \
    if (!(pulse).missing().isEmpty()) GTEST_SKIP() << (pulse).missing().toStdString();                   \
    if (QStandardPaths::findExecutable("pactl").isEmpty())                                               \
        GTEST_SKIP() << "pactl is not installed (Debian package \"pulseaudio-utils\"; scripts/deps.sh)"; \
    ASSERT_TRUE((pulse).waitUntilListening()) << "the private pulseaudio never listened"

// Looks up by the description shown to people, not by the sink's name: "USB DAC" here has the uid
// "dac". No match gives 0, the same value that stands for no default output.
AudioDeviceID named(const PulseAudioHardware& audio, const QString& name) {
    for (const AudioDeviceID device : audio.devices())
        if (audio.name(device) == name) return device;
    return 0;
}

}  // namespace

TEST(PulseAudioHardware, ReadsTheOutputsWritesTheirLevelsAndHearsOthersChangeThem) {
    PrivatePulse pulse({"sink_name=speakers sink_properties=device.description=Speakers",
                        "sink_name=dac sink_properties='device.description=\"USB DAC\" device.bus=usb'",
                        "sink_name=bluez_sink.00_11_22_33_44_55.a2dp_sink sink_properties=device.description=Headset"});
    START_PULSE(pulse);
    // The daemon would choose the USB output, ranked higher.
    ASSERT_TRUE(pulse.pactl({"set-default-sink", "speakers"}));
    // Declared before the audio object, whose callback refers to it, so it is still alive while
    // that object is destroyed.
    QStringList reports;
    PulseAudioHardware audio([&reports](const QString& line) { reports << line; }, pulse.server());
    ASSERT_TRUE(audio.isAvailable());
    EXPECT_TRUE(reports.isEmpty());

    // The devices present at launch are known once the constructor returns.
    ASSERT_EQ(audio.devices().size(), 3);
    const AudioDeviceID speakers = named(audio, "Speakers"), dac = named(audio, "USB DAC"),
                        headset = named(audio, "Headset");
    ASSERT_NE(speakers, 0u);
    EXPECT_EQ(audio.defaultOutputDevice(), speakers);
    EXPECT_EQ(audio.transportType(speakers), AudioTransport::Virtual);
    EXPECT_EQ(audio.transportType(dac), AudioTransport::USB);
    EXPECT_EQ(audio.transportType(headset), AudioTransport::Bluetooth);
    EXPECT_EQ(audio.uid(dac), "dac");
    EXPECT_EQ(audio.volume(speakers), 1.0f);
    EXPECT_EQ(audio.isMuted(speakers), false);
    EXPECT_EQ(audio.volume(99), std::nullopt) << "no such device";
    EXPECT_FALSE(audio.setVolume(99, 0.5f));

    QSignalSpy level(&audio, &AudioHardware::outputLevelChanged);
    QSignalSpy output(&audio, &AudioHardware::defaultOutputChanged);
    QSignalSpy devices(&audio, &AudioHardware::devicesChanged);

    // The program's own write is answered by the server, and its echo is no news.
    ASSERT_TRUE(audio.setVolume(speakers, 0.5f));
    ASSERT_TRUE(audio.setMuted(speakers, true));
    // Another program's change is: the one notice that follows is its alone.
    ASSERT_TRUE(pulse.pactl({"set-sink-volume", "speakers", "30%"}));
    ASSERT_TRUE(level.wait(10000));
    // PulseAudio stores levels as whole numbers with 65536 as full, so 30% lands near 19661 and
    // reads back only approximately as 0.3.
    EXPECT_NEAR(*audio.volume(speakers), 0.3, 0.01);
    EXPECT_EQ(audio.isMuted(speakers), true);
    ASSERT_TRUE(pulse.pactl({"set-sink-mute", "speakers", "0"}));
    ASSERT_TRUE(level.wait(10000));
    // Four changes were made but two count: the program's own volume and mute writes add none, the
    // 30% and the unmute add one each.
    EXPECT_EQ(level.size(), 2);
    EXPECT_EQ(audio.isMuted(speakers), false);

    // A change to another output than the default is nobody's level card.
    ASSERT_TRUE(pulse.pactl({"set-sink-volume", "dac", "10%"}));
    // The default output switches elsewhere: a notice of its own, no level.
    ASSERT_TRUE(pulse.pactl({"set-default-sink", "dac"}));
    // The dac's volume was changed before the switch, so waiting for the switch gives a wrong
    // level notice time to show in the count below.
    ASSERT_TRUE(output.wait(10000));
    EXPECT_EQ(audio.defaultOutputDevice(), dac);
    EXPECT_NEAR(*audio.volume(dac), 0.1, 0.01);
    EXPECT_EQ(level.size(), 2);

    // A headset arriving is a device-list notice, its card named as BlueZ names them.
    ASSERT_TRUE(pulse.pactl({"load-module", "module-null-sink", "sink_name=bluez_output.66_77_88_99_AA_BB.1",
                             "sink_properties=device.description=Buds"}));
    ASSERT_TRUE(devices.wait(10000));
    EXPECT_EQ(audio.devices().size(), 4);
    EXPECT_EQ(audio.transportType(named(audio, "Buds")), AudioTransport::Bluetooth);

    // The server going away leaves an empty machine, said once.
    pulse.stop();
    while (!audio.devices().isEmpty()) ASSERT_TRUE(devices.wait(10000));
    EXPECT_EQ(audio.defaultOutputDevice(), 0u);
    EXPECT_FALSE(audio.isAvailable());
    // Delivers what is still queued, so that a second report of the same loss would be counted
    // below.
    QCoreApplication::processEvents();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("sound: the sound server went away")) << reports[0].toStdString();
}

TEST(PulseAudioHardware, WithoutAServerItSaysSoOnceAndAnswersAsAnEmptyMachine) {
    // The folder exists but holds no socket, so the connection fails and the report is already
    // there when the constructor returns, with no event loop run.
    QTemporaryDir nowhere;
    QStringList reports;
    PulseAudioHardware audio([&reports](const QString& line) { reports << line; },
                             "unix:" + nowhere.path() + "/no-server");
    EXPECT_FALSE(audio.isAvailable());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith("sound: no sound server answers (")) << reports[0].toStdString();
    EXPECT_TRUE(audio.devices().isEmpty());
    EXPECT_EQ(audio.defaultOutputDevice(), 0u);
    EXPECT_EQ(audio.volume(1), std::nullopt);
    EXPECT_FALSE(audio.setVolume(1, 0.5f));
    EXPECT_FALSE(audio.setMuted(1, true));
    // No value, as opposed to an empty answer, tells the caller that the question could not be
    // answered.
    EXPECT_EQ(audio.processes(), std::nullopt);
}

TEST(PulseAudioHardware, TellsTheTransportFromTheSinkAndItsCard) {
    using Facts = PulseAudioHardware::SinkFacts;
    // Fields a row leaves out keep their defaults, so a row shows which facts are enough:
    // "headset" is Bluetooth by its card alone, "x" by its api alone. The two pci rows show
    // precedence: an active port "hdmi-output-0" gives HDMI, while the analog one is BuiltIn.
    const struct {
        Facts facts;
        AudioTransport transport;
    } cases[] = {
        {{.name = "bluez_sink.00_11_22_33_44_55.a2dp_sink", .cardName = "bluez_card.00_11_22_33_44_55"},
         AudioTransport::Bluetooth},
        {{.name = "bluez_output.00_11_22_33_44_55.1", .cardName = "bluez_card.00_11_22_33_44_55"},
         AudioTransport::Bluetooth},
        {{.name = "headset", .cardName = "bluez_card.00_11_22_33_44_55"}, AudioTransport::Bluetooth},
        {{.name = "x", .api = "bluez"}, AudioTransport::Bluetooth},
        {{.name = "alsa_output.usb-Focusrite-00.analog-stereo", .bus = "usb", .api = "alsa"}, AudioTransport::USB},
        {{.name = "alsa_output.pci-0000_00_1f.3.hdmi-stereo", .bus = "pci", .activePort = "hdmi-output-0"},
         AudioTransport::HDMI},
        {{.name = "alsa_output.pci-0000_00_1f.3.analog-stereo", .bus = "pci", .formFactor = "internal"},
         AudioTransport::BuiltIn},
        {{.name = "alsa_output.platform-sound.analog-stereo", .bus = "platform"}, AudioTransport::BuiltIn},
        {{.name = "speakers", .deviceClass = "abstract"}, AudioTransport::Virtual},
        {{.name = "tunnel.elsewhere"}, AudioTransport::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PulseAudioHardware::transportOf(c.facts), c.transport) << c.facts.name.toStdString();
}
