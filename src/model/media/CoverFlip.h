#pragma once

#include "base/EnumText.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <array>
#include <optional>
#include <utility>

class Clock;
class UserDefaults;

// How a cover view turns from the old cover to the new one.
enum class CoverStyle { flip, crossfade, slide };

template <>
struct EnumTexts<CoverStyle> {
    static constexpr std::array names{std::pair{CoverStyle::flip, "flip"},
                                      std::pair{CoverStyle::crossfade, "crossfade"},
                                      std::pair{CoverStyle::slide, "slide"}};
};

namespace CoverStyles {
const QList<CoverStyle>& all();
// The title the settings pane shows.
QString title(CoverStyle style);
}  // namespace CoverStyles

// The state of the running cover change, read by every cover view that turns
// covers (the island's media views, the lock screen's scenes, the settings
// previews), so it sits below all three. The application makes the island's
// instance; the settings previews make their own. Main thread only.
class CoverFlip : public QObject {
    Q_OBJECT
public:
    // A direction announced by whoever asked for the track change, and when.
    struct Expectation {
        int direction = 1;
        QDateTime at;
        bool operator==(const Expectation&) const = default;
    };

    // The island's instance stores its style; a settings preview's turns
    // covers in the style it is handed and writes nothing.
    enum class Role { live, preview };

    // Reads the style from "coverStyle" (flip when missing or unknown); times
    // its changes on `clock`.
    CoverFlip(Clock& clock, UserDefaults& defaults, Role role = Role::live, QObject* parent = nullptr);

    CoverStyle style() const { return m_style; }
    // The live instance also stores the raw value under "coverStyle", on
    // every assignment.
    void setStyle(CoverStyle style);
    // When the running change began; none when none runs. A wall clock moved
    // since moves it along, so the change keeps the monotonic clock's pace.
    std::optional<QDateTime> startedAt() const;
    // +1 forwards, -1 backwards.
    int direction() const { return m_direction; }
    // The cover being replaced; none when none, or when the old track had none.
    const std::optional<QUrl>& outgoing() const { return m_outgoing; }

    // Set to (direction, now) just before causing a track change, so the
    // coming change turns the right way; read and cleared by begin().
    std::optional<Expectation> expected;

    // Starts a change away from the cover `old`, after a new track was
    // published. An announcement younger than 4 s gives the direction, else
    // forwards. 0.55 s later the change is cleared unless a newer one runs.
    void begin(const std::optional<QUrl>& old);

signals:
    // A published field (style, startedAt, direction, outgoing) was assigned.
    void changed();

private:
    Clock& m_clock;
    UserDefaults& m_defaults;
    Role m_role;
    CoverStyle m_style = CoverStyle::flip;
    std::optional<QDateTime> m_startedAt;
    double m_startedMonotonic = 0;
    double m_wallOffset = 0;  // wall − monotonic seconds when it began
    int m_direction = 1;
    std::optional<QUrl> m_outgoing;
};
