/*
 * Reads a backlight's level from its kernel files and changes it through a logind call. functions
 * chooses the device once, under the mutex, and hands out two callbacks that capture this object,
 * so they must not outlive it. read and write use m_device without the lock; this holds because
 * the callbacks exist only after a device was found and the choice is not changed afterwards. Both
 * read the largest value afresh, as a level is a fraction of it.
 */
#include "platform/desktop/screens/BacklightBrightness.h"

#include "platform/files/SafeFile.h"

#include <QDBusMessage>
#include <QDir>

#include <algorithm>
#include <cmath>

namespace {

// A kernel attribute is one short line; anything longer is not one.
constexpr qint64 kAttributeLimit = 4096;

// The line break that ends an attribute is trimmed before parsing. A file that cannot be read and
// text that is not an unsigned 32-bit number both give none.
std::optional<quint32> readNumber(const QString& path) {
    const SafeFile::Read file = SafeFile::read(path, kAttributeLimit);
    if (file.status != SafeFile::Read::Status::Read) return std::nullopt;
    bool ok = false;
    const uint value = file.bytes.trimmed().toUInt(&ok);
    if (!ok) return std::nullopt;
    return quint32(value);
}

// Lower ranks win in chooseDevice. An unlisted kind gets 3, so it is still used when nothing
// better is there.
int kindRank(const QString& folder) {
    const SafeFile::Read type = SafeFile::read(folder + "/type", kAttributeLimit);
    const QByteArray kind = type.bytes.trimmed();
    if (kind == "firmware") return 0;
    if (kind == "platform") return 1;
    if (kind == "raw") return 2;
    return 3;
}

}  // namespace

BacklightBrightness::BacklightBrightness(QString folder, Bus system, Reporter report)
    : m_folder(std::move(folder)), m_system(std::move(system)), m_report(std::move(report)) {}

std::optional<QString> BacklightBrightness::chooseDevice(const QString& folder) {
    std::optional<QString> best;
    int bestRank = 0;
    const QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QString device = folder + "/" + name;
        const auto most = readNumber(device + "/max_brightness");
        // The largest value is the divisor in read, so a device reporting 0 is passed over.
        if (!most || *most == 0) continue;
        const int rank = kindRank(device);
        // Only a strictly lower rank replaces the choice, so equals keep name order: of raw
        // devices "a" and "b", "a" stays, but a firmware device "c" still takes over.
        if (!best || rank < bestRank) {
            best = name;
            bestRank = rank;
        }
    }
    return best;
}

std::optional<DisplayBrightness::Functions> BacklightBrightness::functions() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_loaded) {
            // Set before the search, so that an empty result is also final and is reported only
            // once.
            m_loaded = true;
            m_device = chooseDevice(m_folder);
            if (!m_device && m_report)
                m_report(QStringLiteral("brightness: no backlight in %1 — unavailable").arg(m_folder));
        }
        if (!m_device) return std::nullopt;
    }
    Functions functions;
    functions.get = [this](quint32, float* level) { return read(level); };
    functions.set = [this](quint32, float level) { return write(level); };
    return functions;
}

DisplayBrightness::Status BacklightBrightness::read(float* level) const {
    const QString device = m_folder + "/" + *m_device;
    const auto most = readNumber(device + "/max_brightness");
    const auto now = readNumber(device + "/brightness");
    if (!most || *most == 0 || !now || !level) return kFailure;
    *level = std::clamp(float(double(*now) / double(*most)), 0.0f, 1.0f);
    return 0;
}

DisplayBrightness::Status BacklightBrightness::write(float level) const {
    // std::clamp lets NaN through, and rounding it to an integer has no defined result.
    if (std::isnan(level)) return kFailure;
    const QString device = m_folder + "/" + *m_device;
    const auto most = readNumber(device + "/max_brightness");
    if (!most || *most == 0) return kFailure;
    // With a largest value of 255, a level of 0.5 gives 127.5 and rounds to 128; a level of 1.4 is
    // clamped first and gives 255.
    const auto value = quint32(std::lround(double(std::clamp(level, 0.0f, 1.0f)) * double(*most)));
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kLogin), QString::fromLatin1(kSessionPath),
                                                       QStringLiteral("org.freedesktop.login1.Session"),
                                                       QStringLiteral("SetBrightness"));
    // The value has to stay a quint32, because logind's method takes an unsigned 32-bit argument
    // and D-Bus matches types exactly.
    call << QStringLiteral("backlight") << *m_device << value;
    // Blocks the calling thread for up to kCallTimeoutMs; a timeout comes back as an error message
    // and so counts as failure.
    const QDBusMessage reply = m_system().call(call, QDBus::Block, kCallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage ? 0 : kFailure;
}
