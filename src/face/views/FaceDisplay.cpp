#include "face/views/FaceDisplay.h"

#include "face/views/Checkmark.h"
#include "face/views/ScanRing.h"
#include "model/CardRegistry.h"
#include "model/IslandModel.h"
#include "ui/FrameTime.h"
#include "ui/HitRegions.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/text/TextLine.h"

#include <memory>
#include <unordered_map>

namespace {
constexpr double kTop = 58;  // the frame of the element above the captions
const QString kEnrolHint = QStringLiteral("Move your head to complete the circle");
const QString kTouchIDLine = QStringLiteral("Face recognized");
constexpr double kCheckmarkDrawn = 0.55;  // seconds from the phase's start

// The dial's springs of each island model showing an enrolment, so a tick
// that fills springs from where it was. Forgotten as soon as the face card
// shows another phase (the next enrolment starts at rest) and when the
// model goes.
class DialSprings : public std::enable_shared_from_this<DialSprings> {
public:
    FaceIDDial::Springs& of(const IslandModel& model) {
        auto [it, added] = m_springs.try_emplace(&model);
        if (added)
            QObject::connect(&model, &QObject::destroyed, [weak = weak_from_this(), key = &model] {
                if (const auto self = weak.lock()) self->m_springs.erase(key);
            });
        return it->second;
    }
    void forget(const IslandModel& model) {
        if (const auto it = m_springs.find(&model); it != m_springs.end()) it->second = {};
    }

private:
    std::unordered_map<const IslandModel*, FaceIDDial::Springs> m_springs;
};
}  // namespace

// The display reads when its phase began and the camera's latest frame from
// the model of the island that shows it, and keeps that island drawing whole
// frames while it moves; the dial alone repaints its own column.
void FaceDisplay::addTo(CardRegistry& cards) {
    const auto springs = std::make_shared<DialSprings>();
    cards.addAnimatedCard(
        IslandContent::Kind::face,
        [springs](QPainter& painter, const IslandModel& model, const IslandContent::Payload& payload,
                  const QRectF& slot, double t, HitRegions* hits) {
            const IslandPhase& phase = std::get<IslandContent::Face>(payload).phase;
            if (phase.kind != IslandPhase::Kind::enrolling) {
                springs->forget(model);
                paint(painter, phase, model.phaseStart(), slot, t);
                return;
            }
            FaceIDDial::Springs& dial = springs->of(model);
            // A new progress is a new phase: its start is when the count changed.
            dial.follow(FaceIDDial::filled(phase.progress, kDialTicks), kDialTicks, FrameTime::of(model.phaseStart()));
            paint(painter, phase, model.phaseStart(), slot, t, model.preview(), &dial, hits);
        },
        [](const IslandModel& model, const IslandContent::Payload& payload, double t) {
            return animates(std::get<IslandContent::Face>(payload).phase, model.phaseStart(), t);
        });
    cards.addMotions(IslandContent::Kind::face,
                     [](const IslandContent::Payload& payload, const QRectF& slot, const NotchGeometry&,
                        double) -> std::vector<CardRegistry::Motion> {
                         const auto rect = moving(std::get<IslandContent::Face>(payload).phase, slot);
                         if (!rect) return {};
                         return {{*rect, kDialFrame}};
                     });
}

std::optional<QRectF> FaceDisplay::moving(const IslandPhase& phase, const QRectF& slot) {
    if (phase.kind != IslandPhase::Kind::enrolling) return std::nullopt;
    // The dial's height above the captions depends on the fonts; the column
    // holds it wherever it lands.
    return QRectF(slot.center().x() - kDial / 2, slot.top(), kDial, slot.height());
}

bool FaceDisplay::animates(const IslandPhase& phase, const QDateTime& phaseStart, double t) {
    switch (phase.kind) {
    case IslandPhase::Kind::scanning:
    case IslandPhase::Kind::touchID: return true;  // the ring spins and the symbol pulses while shown
    case IslandPhase::Kind::recognized: return t - FrameTime::of(phaseStart) < kCheckmarkDrawn;
    default: return false;
    }
}

void FaceDisplay::paint(QPainter& painter, const IslandPhase& phase, const QDateTime& phaseStart, const QRectF& slot,
                        double t, const std::optional<QImage>& preview, const FaceIDDial::Springs* springs,
                        HitRegions* hits) {
    const auto symbol = [&](const QString& name, double points, const QColor& colour, double opacity) {
        return [&painter, name, points, colour, opacity](const QRectF& frame) {
            painter.save();
            painter.setOpacity(painter.opacity() * opacity);
            Symbols::draw(painter, name, frame.center(), points, colour);
            painter.restore();
        };
    };
    switch (phase.kind) {
    case IslandPhase::Kind::scanning:
        stack(
            painter, slot, [&](const QRectF& frame) { ScanRing::paint(painter, frame, t); }, phase.caption, phase.sub,
            Palette::text());
        return;
    case IslandPhase::Kind::recognized: {
        const Checkmark mark{FrameTime::of(phaseStart)};
        stack(
            painter, slot, [&](const QRectF& frame) { mark.paint(painter, frame, t); }, phase.caption, std::nullopt,
            Palette::accent());
        return;
    }
    case IslandPhase::Kind::touchID:
        stack(painter, slot, symbol("touchid", 36, Palette::accent(), Symbols::pulseOpacity(t)), phase.caption,
              kTouchIDLine, Palette::text());
        return;
    case IslandPhase::Kind::failed:
        stack(painter, slot, symbol("faceid", 40, Palette::failure(), 1), phase.caption, phase.sub, Palette::failure());
        return;
    case IslandPhase::Kind::enrolling: {
        // The dial, with the progress and the camera's latest frame, sits
        // in its 104-point square above the captions.
        const QFont caption = TextLine::font(painter, 14, QFont::DemiBold);
        const QFont hint = TextLine::font(painter, 11, QFont::Normal);
        const double captionHeight = TextLine::height(painter, caption);
        const double hintHeight = TextLine::height(painter, hint);
        double y = slot.bottom() - (kDial + 14 + captionHeight + 3 + hintHeight);
        const QRectF dial(slot.center().x() - kDial / 2, y, kDial, kDial);
        painter.save();
        painter.translate(dial.topLeft());
        FaceIDDial(phase.progress, preview, kDialTicks).paint(painter, dial.size(), t, springs);
        painter.restore();
        if (hits) hits->add({QStringLiteral("face.dial"), dial, {}, {}});
        y += kDial + 14;
        TextLine::draw(painter, QRectF(slot.left(), y, slot.width(), captionHeight), phase.caption, caption,
                       Palette::text());
        y += captionHeight + 3;
        TextLine::draw(painter, QRectF(slot.left(), y, slot.width(), hintHeight), kEnrolHint, hint,
                       Palette::withOpacity(Palette::text(), 0.55));
        return;
    }
    case IslandPhase::Kind::idle: return;
    }
}

void FaceDisplay::stack(QPainter& painter, const QRectF& slot, const std::function<void(const QRectF&)>& top,
                        const QString& title, const std::optional<QString>& sub, const QColor& colour) {
    const QFont titleFont = TextLine::font(painter, 12, QFont::Medium);
    const QFont subFont = TextLine::font(painter, 10, QFont::Normal);
    const double titleHeight = TextLine::height(painter, titleFont);
    const double subHeight = sub ? TextLine::height(painter, subFont) : 0;
    const double total = kTop + 6 + titleHeight + (sub ? 2 + subHeight : 0);
    // Aligned to the bottom of the slot, centred across it.
    double y = slot.bottom() - total;
    top(QRectF(slot.center().x() - kTop / 2, y, kTop, kTop));
    y += kTop + 6;
    TextLine::draw(painter, QRectF(slot.left(), y, slot.width(), titleHeight), title, titleFont, colour);
    if (!sub) return;
    // An empty second line still takes its room.
    y += titleHeight + 2;
    TextLine::draw(painter, QRectF(slot.left(), y, slot.width(), subHeight), *sub, subFont,
                   Palette::withOpacity(Palette::text(), 0.6));
}
