/*
 * Draws the tab row and hands each button's area, with its click action, to the caller's hit
 * regions. Fewer than two sections give no width, no drawing and no regions, so layout and
 * painting agree. A click and a direct select both end in the model's setSection; the tab drawn
 * selected is the one given at construction, so a new choice shows once a row is made with it.
 */
#include "island/IslandTabs.h"

#include "model/IslandModel.h"
#include "ui/HitRegions.h"
#include "ui/Palette.h"
#include "ui/SymbolButton.h"

namespace {
constexpr double kSpacing = 4;
constexpr double kUnselectedOpacity = 0.4;
constexpr double kPlateOpacity = 0.16;
}  // namespace

IslandTabs::IslandTabs(IslandModel& model, QList<IslandSection> sections, IslandSection current)
    : m_model(model), m_sections(std::move(sections)), m_current(current) {}

QString IslandTabs::symbol(IslandSection section) {
    switch (section) {
    case IslandSection::music: return QStringLiteral("music.note");
    case IslandSection::files: return QStringLiteral("tray.full.fill");
    case IslandSection::calendar: return QStringLiteral("calendar");
    case IslandSection::notifications: return QStringLiteral("bell.fill");
    case IslandSection::timer: return QStringLiteral("timer");
    case IslandSection::clipboard: return QStringLiteral("doc.on.clipboard");
    case IslandSection::mirror: return QStringLiteral("person.crop.circle");
    }
    return {};
}

double IslandTabs::width() const {
    if (!isShown()) return 0;
    const auto n = double(m_sections.size());
    // No gap follows the last tab: three tabs take 22 × 3 + 4 × 2 = 74 points.
    return SymbolButton::kWidth * n + kSpacing * (n - 1);
}

void IslandTabs::paint(QPainter& painter, QPointF origin, double height, HitRegions* hits) const {
    if (!isShown()) return;
    double x = origin.x();
    for (const auto section : m_sections) {
        const QRectF button(x, origin.y(), SymbolButton::kWidth, height);
        const bool selected = section == m_current;
        const QColor colour = selected ? Palette::text() : Palette::withOpacity(Palette::text(), kUnselectedOpacity);
        SymbolButton::draw(painter, button, symbol(section), colour, selected ? kPlateOpacity : 0);
        if (hits) {
            // The click action holds the model, not this row, so a region may outlive the row but
            // not the model.
            IslandModel* model = &m_model;
            hits->add({"tab." + IslandSections::rawValue(section), button, IslandSections::title(section),
                       [model, section] { model->setSection(section); }});
        }
        x += SymbolButton::kWidth + kSpacing;
    }
}

void IslandTabs::select(IslandSection section) const { m_model.setSection(section); }
