#include "settings/preview/PreviewStage.h"

#include "island/IslandPresentation.h"
#include "lockscreen/LockScreenStyle.h"
#include "platform/Clock.h"
#include "settings/kit/PaintedTexts.h"
#include "settings/preview/PreviewDirector.h"
#include "ui/FrameTime.h"
#include "ui/Palette.h"
#include "ui/text/DrawnTexts.h"
#include "ui/text/TextLine.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// No notch: the island's idle width, as on a plain display.
const NotchGeometry kNotch{120, 0, false};

const QColor kFill = QColor::fromRgb(14, 14, 16);
constexpr double kBorderOpacity = 0.08;

// The lock-screen row: the miniature, then the style's name and description.
constexpr double kThumbWidth = 190;
constexpr double kThumbHeight = kThumbWidth * 0.625;
constexpr double kRowSpacing = 18;
constexpr double kTextSpacing = 4;
constexpr double kDetailWidth = 220;

}  // namespace

PreviewStage::PreviewStage(PreviewDirector& director, const CardPainters& cards, const UserDefaults& defaults,
                           Clock& clock, LockStyleThumb::Covers covers, QWidget* parent)
    : QWidget(parent),
      m_director(director),
      m_defaults(defaults),
      m_clock(clock),
      m_island(director.model(), kNotch, cards),
      m_thumb(std::move(covers)) {
    setObjectName(QStringLiteral("previewStage"));
    setAccessibleName(QStringLiteral("Preview"));
    setFixedHeight(int(kHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The scaled island takes no pointer events.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The spring of a change starts when the change is made, not at the
    // next frame drawn.
    const auto syncIsland = [this] {
        m_island.setPresentation(IslandPresentation::of(m_defaults));
        m_island.sync(FrameTime::now(m_clock));
    };
    connect(&director.model(), &IslandModel::changed, this, [this, syncIsland] {
        syncIsland();
        update();
    });
    syncIsland();
    connect(&director, &PreviewDirector::coverChanged, this, [this] { update(); });
    connect(&director.flip(), &CoverFlip::changed, this, [this] { update(); });
    // A cover arrived or began to turn in the miniature.
    connect(&m_thumb, &LockStyleThumb::changed, this, [this] { update(); });
}

PreviewStage::~PreviewStage() = default;

QSize PreviewStage::sizeHint() const { return {int(kIdealWidth), int(kHeight)}; }

QImage PreviewStage::picture(double width, double t, DrawnTexts* texts) {
    QImage image(QSizeF(width, kHeight).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    std::optional<DrawnTexts::Recording> recording;
    if (texts) recording.emplace(*texts, &image);
    QPainter painter(&image);
    paintStage(painter, QRectF(0, 0, width, kHeight), t);
    return image;
}

void PreviewStage::paintStage(QPainter& painter, const QRectF& area, double t) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath shape;
    shape.addRoundedRect(area, kRadius, kRadius);
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.fillPath(shape, kFill);
    if (m_director.scene() == PreviewScene::lockScreen)
        paintLockScreen(painter, area, t);
    else
        paintIsland(painter, area, t);
    // The border, inside the edge.
    QPainterPath edge;
    edge.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
    painter.setPen(QPen(Palette::withOpacity(Qt::white, kBorderOpacity), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(edge);
    painter.restore();
}

void PreviewStage::paintIsland(QPainter& painter, const QRectF& area, double t) {
    m_island.setPresentation(IslandPresentation::of(m_defaults));
    const double frameWidth = kIslandHost.width() * kIslandScale;
    const QRectF frame(area.center().x() - frameWidth / 2, area.top(), frameWidth, kHeight);
    painter.save();
    painter.setClipRect(frame, Qt::IntersectClip);
    painter.translate(frame.topLeft());
    painter.scale(kIslandScale, kIslandScale);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_island.paint(painter, QSizeF(kIslandHost), t);
    painter.restore();
}

void PreviewStage::paintLockScreen(QPainter& painter, const QRectF& area, double t) {
    const LockScreenStyle style = LockScreenStyles::current(m_defaults);
    const QFont titleFont = TextLine::font(painter, 13, QFont::DemiBold);
    const QFont detailFont = TextLine::font(painter, 11, QFont::Normal);
    const QString title = LockScreenStyles::title(style);
    const QStringList detail =
        TextLine::wrapped(LockScreenStyles::detail(style), QFontMetricsF(detailFont, painter.device()), kDetailWidth);
    const double titleHeight = TextLine::height(painter, titleFont);
    const double lineHeight = TextLine::height(painter, detailFont);

    // The text column stretches to its full width whatever its texts, so the
    // row stands still as the style changes.
    const double textWidth = kDetailWidth;
    const double rowWidth = kThumbWidth + kRowSpacing + textWidth;
    const double left = area.center().x() - rowWidth / 2;
    const QRectF thumb(left, area.center().y() - kThumbHeight / 2, kThumbWidth, kThumbHeight);
    // The style's miniature, moving, with the stored font, the loop's
    // sample cover and its turn.
    painter.save();
    painter.translate(thumb.topLeft());
    m_thumb.paint(painter, kThumbWidth, style, LockScreenFonts::current(m_defaults), m_director.cover(),
                  m_director.flip(), false, t);
    painter.restore();

    const double columnHeight = titleHeight + kTextSpacing + lineHeight * double(detail.size());
    double y = area.center().y() - columnHeight / 2;
    const double x = thumb.right() + kRowSpacing;
    TextLine::draw(painter, QRectF(x, y, textWidth, titleHeight), title, titleFont, Palette::text(), Qt::AlignLeft);
    y += titleHeight + kTextSpacing;
    const QColor detailColour = Palette::withOpacity(Palette::text(), 0.55);
    for (const QString& line : detail) {
        TextLine::draw(painter, QRectF(x, y, textWidth, lineHeight), line, detailFont, detailColour, Qt::AlignLeft);
        y += lineHeight;
    }
}

void PreviewStage::paintEvent(QPaintEvent*) {
    const double t = FrameTime::now(m_clock);
    QPainter painter(this);
    {
        const SettingsKit::PaintedTexts::Frame words(*this, painter);
        paintStage(painter, QRectF(rect()), t);
    }
    QStringList drawn;
    for (const auto& text : *SettingsKit::PaintedTexts::of(*this)) drawn.append(text.text);
    if (property(kDrawnTexts).toStringList() != drawn) setProperty(kDrawnTexts, drawn);
    scheduleFrame(t);
}

void PreviewStage::scheduleFrame(double t) {
    if (m_framePending || !isVisible()) return;
    const IslandView& view = m_island.view();
    double interval = view.frameInterval(t);
    for (const auto& motion : view.motions(QSizeF(kIslandHost), t))
        if (motion.interval > 0) interval = interval > 0 ? std::min(interval, motion.interval) : motion.interval;
    if (m_director.flip().startedAt()) interval = IslandView::kFrameInterval;
    if (m_director.scene() == PreviewScene::lockScreen &&
        m_thumb.moves(LockScreenStyles::current(m_defaults), m_director.flip(), false, t))
        interval = IslandView::kFrameInterval;
    if (interval <= 0) return;
    m_framePending = true;
    m_clock.after(interval, [self = QPointer(this)] {
        if (!self) return;
        self->m_framePending = false;
        self->update();
    });
}

void PreviewStage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_director.start();
}

void PreviewStage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_director.stop();
}
