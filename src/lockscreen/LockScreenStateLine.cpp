/*
 * Adds the lock screen's glow layout and beat level to a JSON state line. Both functions copy out
 * the line's "lockScreen" object, set their own key and store it back, so they work in either
 * order and neither erases the other's part.
 */
#include "lockscreen/LockScreenStateLine.h"

#include "lockscreen/MusicBeat.h"
#include "lockscreen/backdrop/EdgeGlow.h"
#include "lockscreen/backdrop/GlowLayout.h"

#include <QJsonArray>

namespace LockScreenStateLine {

void describe(const QList<ScreenInfo>& screens, const UserDefaults& defaults, QJsonObject& line) {
    const EdgeGlow::Mode mode = EdgeGlow::mode(defaults);
    QJsonArray displays;
    for (const auto& screen : screens) {
        const GlowLayout layout(screen, screens, mode == EdgeGlow::Mode::joined);
        displays.append(QJsonObject{
            {"display", qint64(screen.displayID)},
            {"glow", QJsonObject{{"mode", enumText(mode)},
                                 {"centre", QJsonArray{layout.centre().x(), layout.centre().y()}},
                                 {"sharedEdges", QJsonArray::fromStringList(layout.sharedEdgeNames())}}},
        });
    }
    // toObject() gives a copy, empty when the key is missing. Changes to it reach the line only
    // once it is assigned back below.
    QJsonObject part = line["lockScreen"].toObject();
    part["displays"] = displays;
    line["lockScreen"] = part;
}

void describeBeat(const MusicBeat& beat, double t, bool playing, QJsonObject& line) {
    QJsonObject part = line["lockScreen"].toObject();
    part["beat"] = QJsonObject{{"running", beat.isRunning()}, {"level", beat.level(t, playing)}};
    line["lockScreen"] = part;
}

}  // namespace LockScreenStateLine
