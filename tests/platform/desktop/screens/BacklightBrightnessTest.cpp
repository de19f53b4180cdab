#include "platform/desktop/screens/BacklightBrightness.h"
#include "support/DbusSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// logind's session object on a test bus, recording each SetBrightness and
// answering from a thread of its own (the code under test waits for it).
class FakeSession : public QDBusVirtualObject {
public:
    explicit FakeSession(QDBusConnection connection) : m_connection(connection) {}

    QString introspect(const QString&) const override { return {}; }
    // Returning false leaves the message unhandled, so Qt answers the caller with an error. Only a
    // call that matches both interface and member is recorded.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        if (message.interface() != "org.freedesktop.login1.Session" || message.member() != "SetBrightness")
            return false;
        // The arguments are flattened to one line of text, so a call with "backlight",
        // "intel_backlight" and 600 is kept as "backlight, intel_backlight, 600".
        QStringList parts;
        for (const auto& a : message.arguments()) parts.append(a.toString());
        {
            // The call is recorded before any reply is sent, so a caller that has its answer will
            // find the call in calls(). The inner scope frees the lock before the bus is used.
            QMutexLocker lock(&m_mutex);
            m_calls.append(parts.join(", "));
        }
        // A refused call has already been recorded by now, so calls() counts attempts and not
        // successes.
        if (refuse)
            return m_connection.send(message.createErrorReply("org.freedesktop.DBus.Error.AccessDenied", "not yours"));
        return m_connection.send(message.createReply());
    }
    QStringList calls() const {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    // Atomic because the test's thread sets it while the session's thread reads it.
    std::atomic<bool> refuse = false;

private:
    QDBusConnection m_connection;
    mutable QMutex m_mutex;
    QStringList m_calls;
};

// The order of the members matters: the bus must run before the service can connect to its
// address, and the session is built on that connection.
struct Logind {
    DbusSession bus;
    QDBusConnection service = QDBusConnection::connectToBus(bus.address(), "logind");
    QThread thread;
    FakeSession session{service};

    // With present false the bus runs but nobody owns logind's name, so a call fails although the
    // connection works. The session moves to its thread before it is registered, so the first call
    // is already handled there.
    explicit Logind(bool present = true) {
        session.moveToThread(&thread);
        thread.start();
        if (present) {
            service.registerService(BacklightBrightness::kLogin);
            service.registerVirtualObject(BacklightBrightness::kSessionPath, &session);
        }
    }
    // The object leaves the bus first, then the thread is stopped and waited for, because Qt
    // aborts when a running QThread is destroyed. Connection names are shared by the whole
    // process: if they were kept, the next test's connectToBus would get the old connection
    // instead of one to its own bus.
    ~Logind() {
        service.unregisterObject(BacklightBrightness::kSessionPath);
        thread.quit();
        thread.wait();
        QDBusConnection::disconnectFromBus("logind");
        QDBusConnection::disconnectFromBus("program");
    }
    BacklightBrightness::Bus client() const {
        const QString address = bus.address();
        return [address] { return QDBusConnection::connectToBus(address, "program"); };
    }
};

// A backlight as the kernel shows it: a folder with its kind and levels.
void makeBacklight(const QString& folder, const QString& name, const char* type, const char* most, const char* now) {
    // An existing folder is fine for mkpath, so a second call for the same device rewrites its
    // files in place.
    QDir().mkpath(folder + "/" + name);
    const auto write = [&](const char* file, const char* text) {
        // A null text leaves the file alone: missing in a new folder, unchanged in an existing
        // one.
        if (!text) return;
        QFile f(folder + "/" + name + "/" + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("type", type);
    write("max_brightness", most);
    write("brightness", now);
}

}  // namespace

TEST(BacklightBrightness, TheFirmwaresBacklightBeforeThePlatformsAndTheCardsAndNoneWithoutALevel) {
    const struct {
        const char* name;
        std::vector<std::array<const char*, 4>> devices;  // name, type, max_brightness, brightness
        std::optional<QString> chosen;
    } rows[] = {
        {"none", {}, std::nullopt},
        {"one card", {{"intel_backlight", "raw", "1000\n", "10\n"}}, "intel_backlight"},
        {"firmware first whatever its name",
         {{"amdgpu_bl0", "raw", "255\n", "10\n"}, {"zz_video", "firmware", "15\n", "3\n"}},
         "zz_video"},
        {"platform before raw",
         {{"a_raw", "raw", "255\n", "1\n"}, {"b_platform", "platform", "100\n", "1\n"}},
         "b_platform"},
        {"same kind: by name", {{"b", "raw", "9\n", "1\n"}, {"a", "raw", "9\n", "1\n"}}, "a"},
        {"no usable largest level",
         {{"zero", "firmware", "0\n", "0\n"},
          {"garbage", "firmware", "lots\n", "1\n"},
          {"missing", "firmware", nullptr, "1\n"}},
         std::nullopt},
        {"an unknown kind still counts", {{"odd", "other", "7\n", "1\n"}}, "odd"},
    };
    for (const auto& row : rows) {
        // A fresh folder for each row, so no device of an earlier row can be chosen.
        QTemporaryDir folder;
        for (const auto& d : row.devices) makeBacklight(folder.path(), d[0], d[1], d[2], d[3]);
        EXPECT_EQ(BacklightBrightness::chooseDevice(folder.path()), row.chosen) << row.name;
    }
    EXPECT_EQ(BacklightBrightness::chooseDevice("/nonexistent/backlight"), std::nullopt);
}

TEST(BacklightBrightness, ReadsTheKernelsLevelAndWritesThroughLogindsSession) {
    Logind logind;
    ASSERT_TRUE(logind.bus.isRunning()) << logind.bus.error().toStdString();
    QTemporaryDir folder;
    makeBacklight(folder.path(), "intel_backlight", "raw", "1200\n", "300\n");
    BacklightBrightness brightness(folder.path(), logind.client(), {});
    const auto functions = brightness.functions();
    ASSERT_TRUE(functions);

    // Starts outside the valid range, so a read that reports success without storing a level is
    // noticed.
    float level = -1;
    EXPECT_EQ(functions->get(1, &level), 0);
    // 300 of 1200 is 0.25.
    EXPECT_FLOAT_EQ(level, 0.25f);

    EXPECT_EQ(functions->set(1, 0.5f), 0);
    EXPECT_EQ(functions->set(1, 1.4f), 0) << "clamped to the largest level";
    EXPECT_EQ(functions->set(1, -0.2f), 0);
    // With 1200 as the largest level, 0.5 becomes 600, 1.4 is held at 1200 and -0.2 at 0.
    EXPECT_EQ(logind.session.calls(),
              (QStringList{"backlight, intel_backlight, 600", "backlight, intel_backlight, 1200",
                           "backlight, intel_backlight, 0"}));
    EXPECT_NE(functions->set(1, std::nanf("")), 0) << "a NaN is no level";
    // Still three calls: the NaN was turned down before anything reached the bus.
    EXPECT_EQ(logind.session.calls().size(), 3);

    // The kernel's files change as the desktop's own keys move the level.
    makeBacklight(folder.path(), "intel_backlight", nullptr, nullptr, "1200\n");
    // The same object sees the new level, so the file is read again for each question: 1200 of
    // 1200 is 1.0.
    EXPECT_EQ(functions->get(1, &level), 0);
    EXPECT_FLOAT_EQ(level, 1.0f);
    // A brightness file that is not a number (or gone) is a failed read.
    makeBacklight(folder.path(), "intel_backlight", nullptr, nullptr, "bright\n");
    EXPECT_NE(functions->get(1, &level), 0);

    logind.session.refuse = true;
    EXPECT_NE(functions->set(1, 0.5f), 0) << "a refused write is a failure";
}

TEST(BacklightBrightness, NoLogindIsAFailedWriteAndNoBacklightIsUnavailableSaidOnce) {
    Logind absent(false);
    ASSERT_TRUE(absent.bus.isRunning()) << absent.bus.error().toStdString();
    QTemporaryDir folder;
    makeBacklight(folder.path(), "acpi_video0", "firmware", "15\n", "15\n");
    BacklightBrightness brightness(folder.path(), absent.client(), {});
    const auto functions = brightness.functions();
    ASSERT_TRUE(functions);
    EXPECT_NE(functions->set(1, 0.5f), 0);

    QTemporaryDir empty;
    QStringList said;
    BacklightBrightness none(empty.path(), absent.client(), [&said](const QString& line) { said.append(line); });
    EXPECT_FALSE(none.functions());
    EXPECT_FALSE(none.functions());
    // A backlight that appears later is not looked for again: the load is once per run.
    makeBacklight(empty.path(), "late", "raw", "10\n", "1\n");
    EXPECT_FALSE(none.functions());
    // One line for three questions.
    EXPECT_EQ(said, QStringList{"brightness: no backlight in " + empty.path() + " — unavailable"});
}
