#include "SettledFrames.h"
#include "base/Formatters.h"
#include "calendar/CalendarCards.h"
#include "model/IslandModel.h"
#include "support/TestCards.h"
#include "support/TestHost.h"
#include "support/TestModel.h"
#include "ui/FrameTime.h"

#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

const NotchGeometry kGridNotch{200, 38, true};

// The hovered island on the calendar tab, its titles measured with the
// machine's fonts, as the program measures them.
struct GridWorld {
    TestHost env;
    TestModel model{env, IslandModel::Role::preview};
    TestCards cards;
    CalendarCards calendar{cards, model, {env.clock(), env.defaults(), env.host().workspace()}};
    QTimeZone zone{"Europe/Berlin"};
    double t0 = 0;

    GridWorld() {
        Formatters::setTimeZone("Europe/Berlin");
        model.setShowsCalendar(true);
        model.setSection(IslandSection::calendar);
        model.setHoveredDisplay(1);
        model.setIsHovered(true);
    }

    // Days from `first`, each with `events` timed events of long titles.
    QList<AgendaDay> days(QDate first, int count, int events) const {
        QList<AgendaDay> list;
        for (int i = 0; i < count; ++i) {
            const QDate date = first.addDays(i);
            AgendaDay day{date.startOfDay(zone), {}};
            for (int e = 0; e < events; ++e) {
                const QDateTime start(date, QTime(8 + e, 30), zone);
                day.events.append({QStringLiteral("e%1-%2").arg(i).arg(e),
                                   QStringLiteral("Quarterly planning with the design team %1").arg(e), start,
                                   start.addSecs(2700), e == 0, std::nullopt, std::nullopt});
            }
            list.append(day);
        }
        return list;
    }

    void show(CalendarScope scope, QList<AgendaDay> grid) {
        model.setAgenda(grid.first().events);
        model.setCalendarScope(scope);
        model.setCalendarDays(std::move(grid));
        t0 = FrameTime::now(env.clock());
    }
};

// Seven days of six events each: three chips, a more-row, wrapped titles.
void weekGridFrame(benchmark::State& state) {
    GridWorld w;
    w.show(CalendarScope::week, w.days(QDate(2026, 12, 14), 7, 6));
    paintSettledFrames(state, w.model, kGridNotch, w.cards, w.t0);
}
BENCHMARK(weekGridFrame)->Unit(benchmark::kMicrosecond);

void monthGridFrame(benchmark::State& state) {
    GridWorld w;
    w.show(CalendarScope::month, w.days(QDate(2026, 12, 1), 31, 2));
    paintSettledFrames(state, w.model, kGridNotch, w.cards, w.t0);
}
BENCHMARK(monthGridFrame)->Unit(benchmark::kMicrosecond);

// 365 days of three events each, tallied for every frame.
void yearGridFrame(benchmark::State& state) {
    GridWorld w;
    w.show(CalendarScope::year, w.days(QDate(2026, 1, 1), 365, 3));
    paintSettledFrames(state, w.model, kGridNotch, w.cards, w.t0);
}
BENCHMARK(yearGridFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
