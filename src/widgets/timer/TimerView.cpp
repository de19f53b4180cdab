/*
 * Draws the timer card and registers the regions that make it respond to clicks and scrolls.
 * addTo() ties one shared view to the card registry; paint() then shows either the setter, when
 * the content has no timer, or the running countdown. Wheels, tabs and the AM/PM button write
 * settings, and the settings' change signal brings the redraw, while the start, set, preset, pause
 * and close buttons call the controller. The view itself keeps just what must survive between
 * paints: the scroll travel gathered for each wheel and the scroll position of the preset strip.
 */
#include "widgets/timer/TimerView.h"

#include "base/ClockStyle.h"
#include "base/SettingsKeys.h"
#include "model/CardRegistry.h"
#include "model/widgets/TimerControl.h"
#include "platform/UserDefaults.h"
#include "ui/FrameTime.h"
#include "ui/HitRegions.h"
#include "ui/Palette.h"
#include "ui/Symbols.h"
#include "ui/paint/ContinuousRect.h"
#include "ui/paint/RowBands.h"
#include "ui/text/TextLine.h"
#include "ui/text/TextMeasurer.h"
#include "widgets/timer/TimerSettings.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// At two redraws a second, the drawn countdown trails the clock by about half a second at most.
constexpr double kRunningRedraw = 0.5;
constexpr double kStackSpacing = 8;
constexpr double kRowSpacing = 6;
constexpr double kCircle = 40;
constexpr double kCircleSpacing = 8;
constexpr int kCirclesPerRow = 7;
// Rows of a band for the circles and capsules: a row along the top or the
// bottom of an antialiased round shape makes a span for every pixel of its
// rim, so Qt would hand a whole one to its thread pool; sixteen rows of an
// 80-pixel circle (40 points at twice the density) stay under its limit
// (RowBands).
constexpr int kRimRows = 16;

const QString kAlarmMode = QStringLiteral("alarm");
const QString kTimerMode = QStringLiteral("timer");

QColor white(double opacity) { return Palette::withOpacity(Qt::white, opacity); }

void capsule(QPainter& painter, const QRectF& rect, const QColor& fill) {
    // An unselected tab asks for opacity 0, so no path is built for it.
    if (fill.alphaF() <= 0) return;
    const QPainterPath path = ContinuousRect::path(rect, rect.height() / 2);
    RowBands::paint(
        painter, rect, [&](int) { painter.fillPath(path, fill); }, kRimRows);
}

void circle(QPainter& painter, const QRectF& rect, const QColor& fill) {
    QPainterPath path;
    path.addEllipse(rect);
    RowBands::paint(
        painter, rect, [&](int) { painter.fillPath(path, fill); }, kRimRows);
}

double widthOf(const QString& text, const QFont& font) { return TextMeasurer::current().width(text, font); }

// A region that does nothing without a controller, as every button of a preview.
void addButton(HitRegions* hits, const QString& name, const QRectF& rect, std::function<void()> action) {
    // There may be no region list to fill, in which case the button is drawn without being
    // clickable.
    if (hits) hits->add({name, rect, {}, std::move(action)});
}

// Steps the stored value of one wheel, wrapping it in 0…modulus−1.
qint64 wrapped(qint64 value, qint64 modulus) { return ((value % modulus) + modulus) % modulus; }

}  // namespace

// The paint closure shares ownership of the view, so the view lives as long as the registry keeps
// the closure, and every paint meets the same scroll state. `defaults` is held by reference and
// has to outlive both.
void TimerView::addTo(CardRegistry& cards, UserDefaults& defaults) {
    auto view = std::make_shared<TimerView>(defaults);
    cards.add<IslandContent::Timer>([view](QPainter& painter, const IslandContent::Timer& content, const QRectF& slot,
                                           double t,
                                           HitRegions* hits) { view->paint(painter, content, slot, t, hits); });
    cards.addTimeline<IslandContent::Timer>(
        [](const IslandContent::Timer& content, double t) { return redrawInterval(content, t); });
    // cards.lifetime() is the context object: Qt drops the connection when it is destroyed, so the
    // captured `cards` is not used after that. A new setting that changes how the setter looks has
    // to be added to these keys, or the card keeps its old picture until something else redraws
    // it.
    QObject::connect(&defaults, &UserDefaults::changed, cards.lifetime(), [&cards](const QString& key) {
        if (Settings::timerMode.is(key) || Settings::timerCustom.is(key) || Settings::alarmHour.is(key) ||
            Settings::alarmMinute.is(key) || Settings::timerPresets.is(key) || Settings::clockStyle.is(key))
            cards.redraw();
    });
}

// Gives 0 where the picture does not change with time: with no timer, a paused one or a finished
// one. Done is judged at the frame's own time, the same test that running() uses.
double TimerView::redrawInterval(const IslandContent::Timer& content, double t) {
    if (!content.timer || content.timer->paused || content.timer->isDone(FrameTime::toDateTime(t))) return 0;
    return kRunningRedraw;
}

int TimerView::shownHour(int hour, bool twentyFour) {
    if (twentyFour) return hour;
    // In twelve-hour form 0 and 12 both show as 12, and 19 shows as 7.
    const int h = hour % 12;
    return h == 0 ? 12 : h;
}

// Moves one part of a length in seconds and leaves the other two alone. Hours stop at 0 and 23,
// while minutes and seconds wrap without a carry: from 0:59:58 a minute step up gives 0:00:58, and
// a seconds step, worth 5, gives 0:59:03.
qint64 TimerView::stepped(qint64 custom, Wheel wheel, int step) {
    const qint64 h = custom / 3600, m = (custom % 3600) / 60, s = custom % 60;
    switch (wheel) {
    case Wheel::hours: return std::clamp<qint64>(h + step, 0, 23) * 3600 + m * 60 + s;
    case Wheel::minutes: return h * 3600 + wrapped(m + step, 60) * 60 + s;
    case Wheel::seconds: return h * 3600 + m * 60 + wrapped(s + 5 * step, 60);
    }
    return custom;
}

void TimerView::paint(QPainter& painter, const IslandContent::Timer& content, const QRectF& slot, double t,
                      HitRegions* hits) {
    const QRectF area = slot.adjusted(kPadding, 0, -kPadding, 0);
    // The save and restore pair keeps the antialiasing hint from leaking into whatever is painted
    // next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (content.timer)
        running(painter, *content.timer, content.control, area, t, hits);
    else
        setter(painter, content.control, area, hits);
    painter.restore();
}

void TimerView::setter(QPainter& painter, TimerControl* control, const QRectF& area, HitRegions* hits) {
    const QString mode = Settings::timerMode.read(m_defaults, kTimerMode);
    // Any stored text other than "alarm" brings up the timer setter; if it is not "timer" either,
    // neither tab is highlighted.
    const bool alarm = mode == kAlarmMode;
    double y = area.top();
    y += tabs(painter, mode, QPointF(area.left(), y), hits) + kStackSpacing;

    const double unitHeight = TextLine::height(painter, TextLine::font(painter, 8, QFont::Medium));
    // The height of a wheel's arrow column as wheel() lays it out, 13 points for each arrow around
    // the unit, and at least the 28 points of the action button. Change it together with those
    // two.
    const double rowHeight = std::max(13 + unitHeight + 13, 28.0);
    const QRectF row(area.left(), y, area.width(), rowHeight);
    if (alarm)
        alarmSetter(painter, control, row, hits);
    else
        timerSetter(painter, control, row, hits);
    y += rowHeight + kStackSpacing;
    // The strip belongs to the timer alone, since its circles start a length and not a time of
    // day.
    if (!alarm) presetStrip(painter, control, QRectF(area.left(), y, area.width(), kPresetArea), hits);
}

// Draws the two mode tabs from left to right and returns their height, from which setter() places
// the next row.
double TimerView::tabs(QPainter& painter, const QString& mode, QPointF at, HitRegions* hits) {
    const QFont font = TextLine::font(painter, 11, QFont::DemiBold);
    const double height = TextLine::height(painter, font) + 6;
    double x = at.x();
    const struct {
        QString title;
        QString tag;
    } tabs[] = {{QStringLiteral("Timer"), kTimerMode}, {QStringLiteral("Alarm"), kAlarmMode}};
    for (const auto& tab : tabs) {
        const bool selected = mode == tab.tag;
        const QRectF rect(x, at.y(), widthOf(tab.title, font) + 20, height);
        capsule(painter, rect, white(selected ? 0.16 : 0));
        TextLine::draw(painter, rect, tab.title, font, Palette::withOpacity(Palette::text(), selected ? 1 : 0.5));
        // The settings are captured by pointer, so the action depends on them and not on this
        // view.
        UserDefaults* defaults = &m_defaults;
        const QString tag = tab.tag;
        addButton(hits, "timer.tab." + tab.tag, rect, [defaults, tag] { Settings::timerMode.write(*defaults, tag); });
        x = rect.right() + 4;
    }
    return height;
}

// Draws one number with its arrows and unit, registers its three regions and returns the right
// edge, where the caller goes on. `name` identifies both the regions and the wheel's gathered
// scroll travel, so it has to be unique to the wheel and the same at every paint.
double TimerView::wheel(QPainter& painter, double x, const QRectF& row, const QString& text, const QString& unit,
                        const QString& name, std::function<void(int)> step, HitRegions* hits) {
    const QFont numberFont = TextLine::font(painter, 22, QFont::DemiBold);
    const QFont unitFont = TextLine::font(painter, 8, QFont::Medium);
    // Numbers narrower than 30 points share one width, so the parts to the right do not shift as
    // digits change.
    const double numberWidth = std::max(30.0, widthOf(text, numberFont));
    const double numberHeight = TextLine::height(painter, numberFont);
    const QRectF number(x, row.center().y() - numberHeight / 2, numberWidth, numberHeight);
    // The text gets 4 points of slack on each side; the scroll region below keeps the tighter box.
    TextLine::drawLarge(painter, number.adjusted(-4, 0, 4, 0), text, numberFont, Palette::text());

    const double unitHeight = TextLine::height(painter, unitFont);
    const double columnWidth = std::max(22.0, widthOf(unit, unitFont));
    const double columnX = number.right() + 2;
    // Centres the column on the row: with a unit 10 points high the column is 36 high and starts
    // 18 above the centre.
    const double columnTop = row.center().y() - (13 + unitHeight + 13) / 2;
    const QRectF up(columnX + (columnWidth - 22) / 2, columnTop, 22, 13);
    const QRectF unitRect(columnX, columnTop + 13, columnWidth, unitHeight);
    const QRectF down(up.left(), unitRect.bottom(), 22, 13);
    const QColor arrowColour = Palette::withOpacity(Palette::text(), 0.7);
    Symbols::draw(painter, QStringLiteral("chevron.up"), up.center(), 9, arrowColour, QFont::Bold);
    TextLine::draw(painter, unitRect.adjusted(-4, 0, 4, 0), unit, unitFont,
                   Palette::withOpacity(Palette::text(), 0.55));
    Symbols::draw(painter, QStringLiteral("chevron.down"), down.center(), 9, arrowColour, QFont::Bold);

    // Looked up by name so that travel short of a full step survives the redraw; the first paint
    // creates the entry.
    auto& stepper = m_steppers[name];
    // Renewed at every paint, because the timer wheels' step functions carry the length that was
    // drawn.
    stepper.setStep(step);
    if (hits) {
        // The region keeps this address, so the entry must stay in place for as long as the region
        // can receive scrolls.
        ScrollStepper* scroller = &stepper;
        hits->add({name, number, {}, {}, [scroller](const ScrollInput& input) { scroller->scrolled(input); }});
        // The arrows call the step directly and leave the gathered scroll travel alone.
        hits->add({name + ".up", up, {}, [step] { step(1); }});
        hits->add({name + ".down", down, {}, [step] { step(-1); }});
    }
    return columnX + columnWidth;
}

// Lays the button out leftwards from `right`, 16 points of padding on each side of the title, and
// returns its left edge.
double TimerView::actionButton(QPainter& painter, double right, const QRectF& row, const QString& title, bool enabled,
                               const QString& name, std::function<void()> action, HitRegions* hits) {
    const QFont font = TextLine::font(painter, 12, QFont::DemiBold);
    const QRectF rect(right - widthOf(title, font) - 32, row.center().y() - 14, widthOf(title, font) + 32, 28);
    painter.save();
    // Multiplied into the current opacity, so a card that is itself fading keeps its fade: 0.5
    // with a disabled button gives 0.2.
    painter.setOpacity(painter.opacity() * (enabled ? 1 : 0.4));
    capsule(painter, rect, Palette::accent());
    TextLine::draw(painter, rect, title, font, Qt::white);
    painter.restore();
    // A disabled button keeps its region but gets a function that does nothing. An empty
    // std::function would throw if it were called.
    addButton(hits, name, rect, enabled ? std::move(action) : std::function<void()>([] {}));
    return rect.left();
}

void TimerView::timerSetter(QPainter& painter, TimerControl* control, const QRectF& row, HitRegions* hits) {
    const qint64 custom = Settings::timerCustom.read(m_defaults, 300);
    // 3725 seconds splits into 1 h, 2 min and 5 s.
    const qint64 h = custom / 3600, m = (custom % 3600) / 60, s = custom % 60;
    UserDefaults* defaults = &m_defaults;
    // Each step works from the values drawn now, so the steps one scroll
    // delivers before the card redraws count once.
    const auto stepper = [defaults, custom](Wheel which) {
        // The closure holds the whole length, not just its own part, because stepped() has to put
        // the other two parts back unchanged.
        return [defaults, custom, which](int d) { Settings::timerCustom.write(*defaults, stepped(custom, which, d)); };
    };
    const auto two = [](qint64 v) { return QString::asprintf("%02lld", v); };
    double x = row.left();
    x = wheel(painter, x, row, two(h), QStringLiteral("hr"), QStringLiteral("timer.hours"), stepper(Wheel::hours),
              hits) +
        kRowSpacing;
    x = wheel(painter, x, row, two(m), QStringLiteral("min"), QStringLiteral("timer.minutes"), stepper(Wheel::minutes),
              hits) +
        kRowSpacing;
    wheel(painter, x, row, two(s), QStringLiteral("sec"), QStringLiteral("timer.seconds"), stepper(Wheel::seconds),
          hits);
    // A length of zero dims the button and takes away its action, so an empty countdown cannot be
    // started from here.
    actionButton(
        painter, row.right(), row, QStringLiteral("Start"), custom > 0, QStringLiteral("timer.start"),
        [control, custom] {
            // The controller takes minutes: 90 seconds is passed as 1.5, which start() turns back
            // into 90.
            if (control) control->start(double(custom) / 60.0);
        },
        hits);
}

void TimerView::alarmSetter(QPainter& painter, TimerControl* control, const QRectF& row, HitRegions* hits) {
    const qint64 hour = Settings::alarmHour.read(m_defaults, 7);
    const qint64 minute = Settings::alarmMinute.read(m_defaults, 0);
    const bool twentyFour = ClockStyle::uses24Hour(m_defaults);
    UserDefaults* defaults = &m_defaults;
    // Each step reads the stored value afresh, so every step counts.
    const auto hourStep = [defaults](int d) {
        // Wrapping keeps the hour in the day: a step up from 23 gives 0, and a step down from 0
        // gives 23. The hour does not move when the minute wheel wraps.
        Settings::alarmHour.write(*defaults, wrapped(Settings::alarmHour.read(*defaults, 7) + d, 24));
    };
    const auto minuteStep = [defaults](int d) {
        Settings::alarmMinute.write(*defaults, wrapped(Settings::alarmMinute.read(*defaults, 0) + d, 60));
    };
    // The 12-hour text takes the hour into 0 to 23 first, because shownHour() expects an hour of
    // the day.
    const QString hourText =
        twentyFour ? QString::asprintf("%02lld", hour) : QString::number(shownHour(int(wrapped(hour, 24)), false));
    double x = wheel(painter, row.left(), row, hourText, QStringLiteral("hour"), QStringLiteral("alarm.hour"), hourStep,
                     hits) +
               kRowSpacing;
    const QFont colonFont = TextLine::font(painter, 22, QFont::DemiBold);
    const double colonWidth = widthOf(QStringLiteral(":"), colonFont);
    TextLine::draw(painter, QRectF(x - 2, row.top(), colonWidth + 4, row.height()), QStringLiteral(":"), colonFont,
                   Palette::text());
    x += colonWidth + kRowSpacing;
    x = wheel(painter, x, row, QString::asprintf("%02lld", minute), QStringLiteral("min"),
              QStringLiteral("alarm.minute"), minuteStep, hits) +
        kRowSpacing;
    // The AM/PM button exists just for the 12-hour clock, where the number alone does not tell 7
    // from 19.
    if (!twentyFour) {
        const QRectF ampm(x, row.center().y() - 13, 36, 26);
        capsule(painter, ampm, white(0.12));
        TextLine::draw(painter, ampm, hour > 11 ? QStringLiteral("PM") : QStringLiteral("AM"),
                       TextLine::font(painter, 12, QFont::DemiBold), Palette::text());
        addButton(hits, QStringLiteral("alarm.ampm"), ampm, [defaults] {
            // Twelve hours on, modulo 24, flips the half of the day and keeps the number shown: 7
            // becomes 19, and 19 becomes 7.
            Settings::alarmHour.write(*defaults, wrapped(Settings::alarmHour.read(*defaults, 7) + 12, 24));
        });
    }
    actionButton(
        painter, row.right(), row, QStringLiteral("Set"), true, QStringLiteral("alarm.set"),
        [control, defaults] {
            // Without a controller the button leaves the stored time untouched too.
            if (!control) return;
            // A stored time out of range would find no alarm instant:
            // bring it into the day first, and keep what is set.
            const auto h = int(wrapped(Settings::alarmHour.read(*defaults, 7), 24));
            const auto m = int(wrapped(Settings::alarmMinute.read(*defaults, 0), 60));
            Settings::alarmHour.write(*defaults, h);
            Settings::alarmMinute.write(*defaults, m);
            control->alarm(h, m);
        },
        hits);
}

// Lays the presets out in rows of seven inside a clipped area that scrolls when the rows do not
// fit. The scroll position lives in the view, and the circles, their click regions and the
// indicator are all derived from it.
void TimerView::presetStrip(QPainter& painter, TimerControl* control, const QRectF& area, HitRegions* hits) {
    const QList<double> presets = TimerSettings::presets(m_defaults);
    // Division rounded up: 7 presets take one row, 8 take two.
    const auto rows = (presets.size() + kCirclesPerRow - 1) / kCirclesPerRow;
    // Gaps lie between rows only, so two rows take 40 + 8 + 40 = 88 points.
    const double contentHeight = double(rows) * kCircle + double(std::max<qsizetype>(rows - 1, 0)) * kCircleSpacing;
    const double maxScroll = std::max(0.0, contentHeight - area.height());
    // Held in range at each paint, because the list may have become shorter since the last scroll.
    m_presetScroll = std::clamp(m_presetScroll, 0.0, maxScroll);
    // When every row fits, no scroll region is added.
    if (hits && maxScroll > 0) {
        // The handler writes straight into the view's field, so the view has to outlive the
        // region.
        double* scroll = &m_presetScroll;
        // The glide after a trackpad scroll still moves the strip, unlike on the wheels, where
        // ScrollStepper drops momentum.
        hits->add({QStringLiteral("timer.presets"), area, {}, {}, [scroll, maxScroll](const ScrollInput& input) {
                       if (input.momentum && !input.precise) return;
                       // Up (a positive delta) brings earlier rows back; a notch is a row.
                       const double by = input.precise ? input.deltaY : input.deltaY * (kCircle + kCircleSpacing);
                       *scroll = std::clamp(*scroll - by, 0.0, maxScroll);
                   }});
    }

    const QFont numberFont = TextLine::font(painter, 14, QFont::DemiBold);
    const QFont unitFont = TextLine::font(painter, 8.5, QFont::Medium);
    const double numberHeight = TextLine::height(painter, numberFont);
    const double unitHeight = TextLine::height(painter, unitFont);
    painter.save();
    // Cuts off circles that are partly scrolled out, and intersecting keeps a clip the caller may
    // have set.
    painter.setClipRect(area, Qt::IntersectClip);
    for (qsizetype i = 0; i < presets.size(); ++i) {
        const double m = presets[i];
        const double x = area.left() + double(i % kCirclesPerRow) * (kCircle + kCircleSpacing);
        const double y = area.top() - m_presetScroll + double(i / kCirclesPerRow) * (kCircle + kCircleSpacing);
        const QRectF rect(x, y, kCircle, kCircle);
        // Rows scrolled fully out of view get neither a drawing nor a region.
        if (!rect.intersects(area)) continue;
        circle(painter, rect, white(0.12));
        const auto [number, unit] = TimerSettings::label(m);
        // The number and unit are centred as one block; the 1 taken off matches the point by which
        // the unit is moved up into the number's line.
        const double stackTop = rect.center().y() - (numberHeight + unitHeight - 1) / 2;
        TextLine::draw(painter, QRectF(rect.left(), stackTop, kCircle, numberHeight), number, numberFont,
                       Palette::text());
        TextLine::draw(painter, QRectF(rect.left(), stackTop + numberHeight - 1, kCircle, unitHeight), unit, unitFont,
                       Palette::withOpacity(Palette::text(), 0.65));
        // Cropped to the visible area, so the hidden part of a circle takes no clicks outside the
        // strip.
        addButton(hits, "timer.preset." + QString::number(m), rect.intersected(area), [control, m] {
            if (control) control->start(m);
        });
    }
    painter.restore();
    if (maxScroll > 0) {
        // The scroll indicator: where the visible row sits in the strip.
        const double length = area.height() * area.height() / contentHeight;
        // The indicator's length is the visible share of the content, and its position the share
        // of the scroll range used. With an area of 40 points and 88 of content it is about 18
        // long, and halfway through the scroll it sits about 11 below the top.
        const double top = area.top() + (area.height() - length) * (m_presetScroll / maxScroll);
        capsule(painter, QRectF(area.right() - 3, top, 3, length), white(0.35));
    }
}

// Draws the countdown as a row of icon, title and buttons above a progress bar. The buttons are
// placed first, from the right, because the title gets the width they leave.
void TimerView::running(QPainter& painter, const IslandTimer& timer, TimerControl* control, const QRectF& area,
                        double t, HitRegions* hits) {
    const QDateTime now = FrameTime::toDateTime(t);
    // Taken from the frame's time and not from the controller's ringing state, so the card can
    // turn to its finished look before the next watch tick rings.
    const bool done = timer.isDone(now);
    const double rowHeight = 26;
    const QRectF row(area.left(), area.top(), area.width(), rowHeight);
    double x = row.left();
    if (timer.isAlarm && !done) {
        const double side = Symbols::side(13);
        Symbols::draw(painter, QStringLiteral("alarm.fill"), QPointF(x + side / 2, row.center().y()), 13,
                      Palette::accent(), QFont::DemiBold);
        x += side + 10;
    }

    // The buttons from the trailing edge: close always, pause or play while running.
    const QColor symbolColour = Palette::withOpacity(Palette::text(), 0.8);
    // Returns its left edge, so that the next button can be placed 10 points further left.
    const auto button = [&](double right, const QString& symbol, const QString& name, std::function<void()> action) {
        const QRectF rect(right - 26, row.center().y() - 13, 26, 26);
        circle(painter, rect, white(0.12));
        Symbols::draw(painter, symbol, rect.center(), 11, symbolColour, QFont::DemiBold);
        addButton(hits, name, rect, std::move(action));
        return rect.left();
    };
    double right = button(row.right(), QStringLiteral("xmark"), QStringLiteral("timer.close"), [control] {
        if (control) control->cancel();
    });
    // A finished countdown has nothing to pause, so its title gains this button's room.
    if (!done)
        right = button(right - 10, timer.paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"),
                       QStringLiteral("timer.pause"), [control] {
                           if (control) control->togglePause();
                       });

    const QString title =
        done ? (timer.isAlarm ? QStringLiteral("Alarm") : QStringLiteral("Time's up")) : timer.label(now);
    const QFont titleFont = TextLine::font(painter, done ? 17 : 22, QFont::DemiBold);
    // On a very narrow card the buttons may leave less than nothing; the width then stays at zero
    // instead of turning the rectangle inside out.
    TextLine::drawLarge(painter, QRectF(x, row.top(), std::max(0.0, right - 10 - x), rowHeight), title, titleFont,
                        done ? Palette::accent() : Palette::text(), Qt::AlignLeft);

    const QRectF bar(area.left(), row.bottom() + kStackSpacing, area.width(), 4);
    capsule(painter, bar, white(0.15));
    const double filled = timer.progress(now) * bar.width();
    // With no progress yet there is nothing to fill, and the bare track is left showing.
    if (filled > 0)
        capsule(painter, QRectF(bar.left(), bar.top(), filled, bar.height()),
                done ? Palette::accent() : Palette::withOpacity(Palette::text(), 0.85));
}
