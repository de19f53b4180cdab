/*
 * Feeds the simulated cameras from a scenario: one event describes devices, permission and lock
 * answers, another supplies pictures and their timing. Both handlers collect and check everything
 * in local values before they touch the cameras, and finish with setScripted(). Pictures are
 * decoded, scaled and cropped while the event is handled, so the cameras receive finished frames.
 * Apart from the handlers, a scenario file can be searched before it is played for the face
 * analysis it asks for.
 */
#include "platform/scenario/CameraScenarioEvents.h"

#include "platform/files/SafeFile.h"
#include "platform/scenario/ScenarioPlayer.h"
#include "platform/sim/ScriptedHost.h"
#include "platform/sim/SimCameraHost.h"
#include "platform/sim/SimFaceModels.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace CameraScenarioEvents {

namespace {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;
// Pictures are a camera's frames: a few megabytes and a few thousand pixels
// a side at most, and a few dozen of them.
constexpr qint64 kMaxPictureBytes = 32 * 1024 * 1024;
constexpr int kMaxPictureSide = 8000;
constexpr int kMaxPictures = 64;
constexpr int kMaxEmpty = 10'000;
// A scenario is a page of events; the largest in the tree is a few hundred kilobytes.
constexpr qint64 kMaxScenarioBytes = 16 * 1024 * 1024;

// The picture as a frame: scaled to cover 640×480, its middle cut out, in
// BGRA byte order (Qt's ARGB32 on a little-endian machine).
std::optional<FrameBuffer> frameFrom(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // The size is asked for before decoding, so an oversized picture is refused before memory is
    // spent on its pixels. A picture whose size can't be told this way is refused too.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide) return std::nullopt;
    const QImage picture = reader.read();
    if (picture.isNull()) return std::nullopt;
    // Expanding makes the shorter fit fill the frame and lets the other side overhang. A 1920×1080
    // picture becomes 853×480, and the cut starts at column (853 - 640) / 2 = 106.
    const QImage scaled =
        picture.scaled(kFrameWidth, kFrameHeight, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QImage frame =
        scaled.copy((scaled.width() - kFrameWidth) / 2, (scaled.height() - kFrameHeight) / 2, kFrameWidth, kFrameHeight)
            .convertToFormat(QImage::Format_ARGB32);
    FrameBuffer out;
    out.width = kFrameWidth;
    out.height = kFrameHeight;
    // Rows are packed without padding: 2,560 bytes each, 1,228,800 for the frame. Copying row by
    // row below keeps that layout whatever stride the image has.
    out.bytesPerRow = kFrameWidth * 4;
    out.bytes.reserve(qsizetype(out.bytesPerRow) * kFrameHeight);
    for (int y = 0; y < kFrameHeight; ++y)
        out.bytes.append(reinterpret_cast<const char*>(frame.constScanLine(y)), out.bytesPerRow);
    return out;
}

std::optional<CameraHost::Permission> permissionNamed(const QString& name) {
    if (name == QLatin1String("authorized")) return CameraHost::Permission::authorized;
    if (name == QLatin1String("notDetermined")) return CameraHost::Permission::notDetermined;
    if (name == QLatin1String("denied")) return CameraHost::Permission::denied;
    if (name == QLatin1String("restricted")) return CameraHost::Permission::restricted;
    return std::nullopt;
}

void camera(ScenarioPlayer& scenario, ScriptedHost& host, SimCameraHost& cameras, const QJsonObject& data) {
    // Stays unset when the event has no "devices", which leaves the current ones alone; an empty
    // list is a real value and replaces them with none.
    std::optional<QList<SimCameraHost::Device>> devices;
    if (data.contains("devices")) {
        if (!data["devices"].isArray()) return scenario.badField("camera", "devices", "a list of devices");
        devices.emplace();
        for (const auto& value : data["devices"].toArray()) {
            const QJsonObject o = value.toObject();
            SimCameraHost::Device device;
            device.id = o["id"].toString();
            device.name = o["name"].toString();
            // A value that is not an object has read as an empty one above, so its missing id
            // would stop it here as well.
            if (!value.isObject() || device.id.isEmpty() || device.name.isEmpty())
                return scenario.badField("camera", "devices", "each device with an \"id\" and a \"name\"");
            const QString type = o["type"].toString(QStringLiteral("builtIn"));
            if (type != QLatin1String("builtIn") && type != QLatin1String("iPhone"))
                return scenario.badField("camera", "devices", "\"type\": builtIn or iPhone");
            device.kind = type == QLatin1String("iPhone") ? CameraHost::Kind::continuity : CameraHost::Kind::builtIn;
            if (o.contains("formats")) {
                if (!o["formats"].isArray() || o["formats"].toArray().isEmpty())
                    return scenario.badField("camera", "devices", "\"formats\": a list of {\"id\", \"centerStage\"}");
                // A device begins with formats of its own. They are dropped only when the script
                // lists some, and since an empty list is refused above, a script can't leave a
                // device with none.
                device.formats.clear();
                for (const auto& f : o["formats"].toArray()) {
                    const QJsonObject format = f.toObject();
                    if (!format["id"].isString() || (format.contains("centerStage") && !format["centerStage"].isBool()))
                        return scenario.badField("camera", "devices",
                                                 "\"formats\": a list of {\"id\", \"centerStage\"}");
                    device.formats.append(
                        SimCameraHost::Format{format["id"].toString(), format["centerStage"].toBool()});
                }
            }
            const double active = o["active"].toDouble(0);
            // Compared with the formats just read, so this has to come after them. With two
            // formats 0 and 1 pass, while 2, -1 and 0.5 are refused.
            if (o.contains("active") && (!o["active"].isDouble() || active != std::floor(active) || active < 0 ||
                                         active >= device.formats.size()))
                return scenario.badField("camera", "devices", "\"active\": the index of one of its formats");
            device.active = int(active);
            if (o.contains("centerStageActive") && !o["centerStageActive"].isBool())
                return scenario.badField("camera", "devices", "\"centerStageActive\": true or false");
            device.centerStageActive = o["centerStageActive"].toBool();
            devices->append(device);
        }
    }
    std::optional<CameraHost::Permission> permission;
    if (data.contains("permission")) {
        permission = permissionNamed(data["permission"].toString());
        if (!permission)
            return scenario.badField("camera", "permission", "authorized, notDetermined, denied or restricted");
    }
    if (data.contains("promptAnswer") && !data["promptAnswer"].isBool())
        return scenario.badField("camera", "promptAnswer", "true or false");
    if (data.contains("lockRefusal") && !data["lockRefusal"].isString())
        return scenario.badField("camera", "lockRefusal", "a reason, or \"\" to grant the lock");
    if (data.contains("analysis")) {
        // A known value never changes anything here. It is compared with the faces the host has:
        // "desktop" in a run with scripted faces, or "scripted" in one without, gives a report,
        // and the event's other fields are still applied.
        const QString analysis = data["analysis"].toString();
        if (analysis != QLatin1String("desktop") && analysis != QLatin1String("scripted"))
            return scenario.badField("camera", "analysis", "desktop or scripted");
        // Chosen with the host, before the first event: a run whose host made
        // the other kind says so rather than pretend.
        if ((analysis == QLatin1String("desktop")) == (host.simulated<SimFaceModels>() != nullptr))
            scenario.report(QStringLiteral("scenario: \"camera\" — this run's faces are %1; \"analysis\" is "
                                           "chosen when the program starts")
                                .arg(host.simulated<SimFaceModels>() ? QStringLiteral("scripted")
                                                                     : QStringLiteral("this desktop's")));
    }
    // From here on nothing can be refused, so the changes go in together. Settings the event does
    // not mention are left alone.
    if (devices) cameras.setDevices(*devices);
    if (permission) cameras.setPermission(*permission);
    if (data.contains("promptAnswer")) cameras.setPromptAnswer(data["promptAnswer"].toBool());
    if (data.contains("lockRefusal")) cameras.setLockRefusal(data["lockRefusal"].toString());
    cameras.setScripted();
}

// Starts from a fresh value, so nothing carries over from an earlier "frames" event: what is left
// out goes back to its default, such as 30 frames a second, no loop and no pictures.
void frames(ScenarioPlayer& scenario, SimCameraHost& cameras, const QJsonObject& data) {
    SimCameraHost::Frames frames;
    if (data.contains("images")) {
        // A value of another type turns into an empty array here, so the check below looks at the
        // original value as well as the count.
        const QJsonArray images = data["images"].toArray();
        if (!data["images"].isArray() || images.size() > kMaxPictures)
            return scenario.badField("frames", "images",
                                     QStringLiteral("a list of at most %1 picture files").arg(kMaxPictures));
        for (const auto& image : images) {
            const QString name = image.toString();
            // A relative name is resolved against the scenario's own folder, not the directory the
            // program was started in.
            const SafeFile::Read file = name.isEmpty()
                                            ? SafeFile::Read{}
                                            : SafeFile::read(QDir(scenario.baseDir()).filePath(name), kMaxPictureBytes);
            // A file that can't be read or is over the size limit ends the same way as one that
            // can't be decoded. One such picture drops the whole event, including the pictures
            // already decoded.
            const auto frame = file.status == SafeFile::Read::Status::Read ? frameFrom(file.bytes) : std::nullopt;
            if (!frame)
                return scenario.badField(
                    "frames", "images",
                    QStringLiteral("readable pictures beside the scenario (\"%1\" is not one)").arg(name));
            // Frames are held uncompressed, so the 64 pictures allowed take 78,643,200 bytes.
            frames.images.append(*frame);
        }
    }
    // The fallback also stands in for a value of the wrong type, so each use needs its own
    // isDouble() check to tell a bad field from a missing one.
    const auto number = [&data](const char* field, double fallback) { return data[field].toDouble(fallback); };
    frames.fps = number("fps", 30);
    if (data.contains("fps") && (!data["fps"].isDouble() || !(frames.fps > 0) || frames.fps > 1000))
        return scenario.badField("frames", "fps", "frames a second, above 0 and at most 1000");
    frames.firstAfter = number("firstAfter", 0);
    if (data.contains("firstAfter") &&
        (!data["firstAfter"].isDouble() || !(frames.firstAfter >= 0) || frames.firstAfter > 86'400))
        return scenario.badField("frames", "firstAfter", "seconds, from 0 to 86400");
    if (data.contains("loop") && !data["loop"].isBool()) return scenario.badField("frames", "loop", "true or false");
    frames.loop = data["loop"].toBool();
    // Kept as a double until the checks are done, so a fraction such as 2.5 is noticed instead of
    // being cut to 2.
    const double empty = number("empty", 0);
    if (data.contains("empty") &&
        (!data["empty"].isDouble() || empty != std::floor(empty) || empty < 0 || empty > kMaxEmpty))
        return scenario.badField("frames", "empty", QStringLiteral("a count from 0 to %1").arg(kMaxEmpty));
    frames.empty = int(empty);
    cameras.setFrames(frames);
    cameras.setScripted();
}

}  // namespace

void bind(ScenarioPlayer& scenario, ScriptedHost& host) {
    // Adds nothing to the state line when the run has no simulated cameras.
    scenario.addStateSection([&host](QJsonObject& line) {
        if (auto* cameras = host.simulated<SimCameraHost>()) cameras->describe(line);
    });
    // Looks the cameras up each time an event plays and reports when there are none. The handlers
    // below capture this helper by value, because it is a local of bind() and they run after
    // bind() has returned.
    const auto cameras = [&scenario, &host](const QString& event) -> SimCameraHost* {
        auto* found = host.simulated<SimCameraHost>();
        if (!found)
            scenario.report(QStringLiteral("scenario: \"%1\" — this run uses the real cameras; skipped").arg(event));
        return found;
    };
    scenario.on("camera", [&scenario, &host, cameras](const QJsonObject& data) {
        if (auto* found = cameras("camera")) camera(scenario, host, *found, data);
    });
    scenario.on("frames", [&scenario, cameras](const QJsonObject& data) {
        if (auto* found = cameras("frames")) frames(scenario, *found, data);
    });
}

// Reads and parses the file without playing it. A file that can't be read or parsed answers false,
// the same as a scenario that does not ask for the desktop's analysis.
bool analysesOnDesktop(const QString& path) {
    const SafeFile::Read file = SafeFile::read(path, kMaxScenarioBytes);
    if (file.status != SafeFile::Read::Status::Read) return false;
    const auto events = ScenarioPlayer::parse(file.bytes, nullptr);
    if (!events) return false;
    // One "camera" event asking for "desktop" is enough, wherever it stands in the scenario;
    // another one asking for "scripted" does not cancel it.
    return std::any_of(events->begin(), events->end(), [](const ScenarioPlayer::Event& event) {
        return event.name == QLatin1String("camera") && event.data["analysis"] == QLatin1String("desktop");
    });
}

}  // namespace CameraScenarioEvents
