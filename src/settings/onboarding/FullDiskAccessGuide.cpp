/*
 * Draws one frame of a looping animation that walks through granting Full Disk Access. A frame
 * follows from the size and the time t in seconds: layoutWith() turns them into rectangles, and
 * the painting functions fill those in. Predicates such as pickerShown() are shared by layout and
 * painting, so a window is drawn just when it has a place. loopTime() folds a running clock into
 * the loop. The pointer's key times and the predicates' thresholds tell one story and have to be
 * changed together.
 */
#include "settings/onboarding/FullDiskAccessGuide.h"

#include "ui/AppIcon.h"
#include "ui/Easing.h"
#include "ui/Palette.h"
#include "ui/paint/ContinuousRect.h"
#include "ui/paint/GaussianBlur.h"
#include "ui/text/TextLine.h"
#include "ui/text/TextMeasurer.h"

#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace FullDiskAccessGuide {

namespace {

const QString kName = QStringLiteral("Halvane");

// The pane and the windows over it: grey levels of white, opaque.
const QColor kPaneFill = QColor::fromRgbF(0.17f, 0.17f, 0.17f);
const QColor kWindowFill = QColor::fromRgbF(0.23f, 0.23f, 0.23f);
const QColor kShadow = QColor::fromRgbF(0, 0, 0, 0.33f);
constexpr double kWindowShadow = 8;
constexpr double kPointerShadow = 2;

QColor grey(double opacity) { return Palette::withOpacity(Palette::systemGrey(), opacity); }

// The pointer's key points, as shares of the guide's size plus points.
struct Key {
    // Seconds into the loop. Times must rise strictly, because cursor() searches them in order and
    // divides by the difference of neighbours.
    double time;
    double xShare, xPoints;
    double yShare, yPoints;
};
constexpr std::array<Key, 11> kKeys{{
    {0, 0.7, 0, 0.25, 0},
    {1.5, 0.19, 18, 0.5, 40},
    {2.6, 0.19, 18, 0.5, 40},
    {3.2, 0.5, -30, 0.5, -8},
    {3.8, 0.5, -30, 0.5, -8},
    {4.4, 0.5, 88, 0.5, 16},
    {5.2, 0.5, 88, 0.5, 16},
    {5.8, 0.81, -14, 0.5, 30},
    {7.2, 0.81, -14, 0.5, 30},
    {8.4, 0.5, 10, 0.5, 4},
    {10, 0.5, 10, 0.5, 4},
}};

// On a guide of 400 × 200 the key at 1.5 lands at 0.19 * 400 + 18 = 94 and 0.5 * 200 + 40 = 140.
QPointF place(const Key& key, double w, double h) {
    return {key.xShare * w + key.xPoints, key.yShare * h + key.yPoints};
}

// Sizes of the parts.
constexpr double kIcon = 16;
constexpr double kRowSpacing = 6;
constexpr double kSwitchWidth = 24;
constexpr double kSwitchHeight = 14;
constexpr double kPickerWidth = 220;
constexpr double kDialogButton = 140;

struct Fonts {
    QFont title;   // 11 semibold
    QFont text;    // 11
    QFont button;  // 11 medium
    QFont plus;    // 13 semibold
    QFont minus;   // 13
    // Declared after the fonts because members are initialised in order of declaration and each
    // height is measured from its font.
    double titleHeight, textHeight, buttonHeight, plusHeight, minusHeight;

    explicit Fonts(const QPainter& painter)
        : title(TextLine::font(painter, 11, QFont::DemiBold)),
          text(TextLine::font(painter, 11, QFont::Normal)),
          button(TextLine::font(painter, 11, QFont::Medium)),
          plus(TextLine::font(painter, 13, QFont::DemiBold)),
          minus(TextLine::font(painter, 13, QFont::Normal)),
          titleHeight(TextLine::height(painter, title)),
          textHeight(TextLine::height(painter, text)),
          buttonHeight(TextLine::height(painter, button)),
          plusHeight(TextLine::height(painter, plus)),
          minusHeight(TextLine::height(painter, minus)) {}
};

double widthOf(const QString& text, const QFont& font) { return TextMeasurer::current().width(text, font); }

const QString& plusText() {
    static const QString text = QStringLiteral("+");
    return text;
}
const QString& minusText() {
    // The minus sign U+2212, not the keyboard's hyphen.
    static const QString text(QChar(0x2212));
    return text;
}

QRectF centredAt(QPointF centre, double width, double height) {
    return {centre.x() - width / 2, centre.y() - height / 2, width, height};
}

// Places every part for time t, working down from the top of each window. The picker's and the
// dialog's rectangles are left unset outside their time, so check pickerShown() or dialogShown()
// before using them.
Layout layoutWith(const Fonts& f, QSizeF size, double t) {
    const double w = size.width();
    const double h = size.height();
    Layout out;

    // The pane: the title padded 8, the rows and the button bar each padded
    // 8 on the sides and 4 above and below.
    const double rowHeight = std::max({kIcon, f.textHeight, kSwitchHeight}) + 8;
    const double barHeight = std::max(f.plusHeight, f.minusHeight) + 8;
    const int rowCount = newRowShown(t) ? 3 : 2;
    const double paneWidth = 0.62 * w;
    const double paneHeight = f.titleHeight + 16 + rowCount * rowHeight + barHeight;
    // Centred, so the third row makes the pane grow both ways: with rows 24 high, its top rises by
    // 12 and its bottom drops by 12 at t = 5.
    out.pane = centredAt({0.5 * w, 0.5 * h - 10}, paneWidth, paneHeight);
    double y = out.pane.top();
    out.title = QRectF(out.pane.left() + 8, y + 8, paneWidth - 16, f.titleHeight);
    y += f.titleHeight + 16;
    // Each rectangle leaves out the row's padding: a row 24 high yields one 16 high, 4 below the
    // row's top.
    for (int i = 0; i < rowCount; ++i, y += rowHeight)
        out.rows.append(QRectF(out.pane.left() + 8, y + 4, paneWidth - 16, rowHeight - 8));
    if (rowCount == 3) {
        const QRectF& row = out.rows.last();
        // row() computes the same rectangle for the switch it draws; the two have to stay equal
        // for this one to match the picture.
        out.newSwitch =
            QRectF(row.right() - kSwitchWidth, row.center().y() - kSwitchHeight / 2, kSwitchWidth, kSwitchHeight);
    }
    const double barMiddle = y + barHeight / 2;
    // The 8 extra points leave room around the sign for the highlight of a press.
    out.plus = QRectF(out.pane.left() + 8, barMiddle - f.plusHeight / 2, widthOf(plusText(), f.plus) + 8, f.plusHeight);
    out.minus =
        QRectF(out.plus.right() + 10, barMiddle - f.minusHeight / 2, widthOf(minusText(), f.minus), f.minusHeight);

    // The picker: a 220-point window padded 10, its parts 4 apart.
    if (pickerShown(t)) {
        const double entryHeight = std::max(kIcon, f.textHeight) + 8;
        const double openHeight = f.buttonHeight + 6;
        // The 20 is the padding above and below. With all text heights at 14 the sum is 20 + 14 +
        // 4 + 24 + 4 + 20 = 86.
        const double pickerHeight = 20 + f.titleHeight + 4 + entryHeight + 4 + openHeight;
        out.picker = centredAt({0.5 * w, 0.5 * h - 6}, kPickerWidth, pickerHeight);
        const double inner = kPickerWidth - 20;
        out.heading = QRectF(out.picker.left() + 10, out.picker.top() + 10, inner, f.titleHeight);
        out.entry = QRectF(out.heading.left(), out.heading.bottom() + 4, inner, entryHeight);
        const double openWidth = widthOf(QStringLiteral("Open"), f.button) + 20;
        out.open = QRectF(out.picker.right() - 10 - openWidth, out.entry.bottom() + 4, openWidth, openHeight);
    }

    // The question: its title over two 140-point buttons, 6 apart, padded 10.
    if (dialogShown(t)) {
        // Widens the dialog for a title longer than the buttons; the buttons keep their width and
        // stay centred.
        const double inner = std::max(widthOf(QStringLiteral("Quit %1 to finish?").arg(kName), f.title), kDialogButton);
        const double quitHeight = f.buttonHeight + 6;
        const double laterHeight = f.textHeight + 6;
        const double dialogHeight = 20 + f.titleHeight + 6 + quitHeight + 6 + laterHeight;
        out.dialog = centredAt({0.5 * w, 0.5 * h}, inner + 20, dialogHeight);
        const double middle = out.dialog.center().x();
        out.dialogTitle = QRectF(out.dialog.left() + 10, out.dialog.top() + 10, inner, f.titleHeight);
        out.quit = QRectF(middle - kDialogButton / 2, out.dialogTitle.bottom() + 6, kDialogButton, quitHeight);
        out.later = QRectF(middle - kDialogButton / 2, out.quit.bottom() + 6, kDialogButton, laterHeight);
    }

    out.pointer = pointerCentre(t, w, h);
    // Sized to the current caption, so the capsule changes width as the steps change while its
    // centre stays 14 above the bottom.
    out.caption = centredAt({0.5 * w, h - 14}, widthOf(caption(t), f.button) + 16, f.buttonHeight + 8);
    return out;
}

// A text centred on `rect`, never cut short: the rect gives the centre and
// the height, the width is the text's own.
void centredText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& colour) {
    // Added on both sides, which leaves the centre where it was: a rectangle 10 wide and 14 high
    // gets 10 + 28 + 40 = 78 on each side and becomes 166 wide.
    const double slack = rect.width() + 2 * rect.height() + 40;
    TextLine::draw(painter, rect.adjusted(-slack, 0, slack, 0), text, font, colour);
}

void fill(QPainter& painter, const QRectF& rect, double radius, const QColor& colour) {
    painter.fillPath(ContinuousRect::path(rect, radius), colour);
}

// The soft shadow of `shape` (drawn at the origin) placed at `topLeft`. A
// shadow is the dearest part of a frame and the same on every frame its
// window shows, so the last few are kept, for each shape and scale.
void shadow(QPainter& painter, const QPainterPath& shape, double radius, QPointF topLeft) {
    struct Kept {
        QPainterPath shape;
        double radius;
        double scale;
        GaussianBlur::Blurred picture;
    };
    // One list per thread, so painting on several threads needs no lock.
    thread_local std::vector<Kept> kept;
    const double dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The root of the determinant is the painter's uniform scale: a painter scaled by 1.5 has a
    // determinant of 2.25, and with a pixel ratio of 2 the picture is kept for scale 3.
    const double scale = dpr * std::sqrt(std::abs(painter.worldTransform().determinant()));
    auto found = std::find_if(kept.begin(), kept.end(), [&](const Kept& k) {
        return k.radius == radius && k.scale == scale && k.shape == shape;
    });
    if (found == kept.end()) {
        // Drops the picture added first, not the one used longest ago, and so holds the list to
        // six.
        if (kept.size() >= 6) kept.erase(kept.begin());
        kept.push_back({shape, radius, scale,
                        GaussianBlur::render(painter, shape.boundingRect(), radius,
                                             [&](QPainter& p) { p.fillPath(shape, kShadow); })});
        // push_back() may have moved the elements, which would leave the earlier iterator
        // dangling.
        found = kept.end() - 1;
    }
    // The picture was rendered for the shape's bounding box, so that box's own offset is added to
    // the wanted position.
    GaussianBlur::place(painter, found->picture, topLeft + shape.boundingRect().topLeft());
}

// A window's rounded rectangle over its soft shadow.
void window(QPainter& painter, const QRectF& rect, double radius) {
    // The shape is built at the origin, not at the window's place, so that a window of the same
    // size finds its kept shadow wherever it stands.
    shadow(painter, ContinuousRect::path(QRectF(QPointF(0, 0), rect.size()), radius), kWindowShadow, rect.topLeft());
    painter.fillPath(ContinuousRect::path(rect, radius), kWindowFill);
}

// The application's icon in `rect`, else the placeholder of the empty rows.
void icon(QPainter& painter, const QRectF& rect, const QIcon* image) {
    if (!image || image->isNull()) {
        fill(painter, rect, 3, grey(0.5));
        return;
    }
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    // Asks for a pixmap at the device's pixel ratio. The draw below takes the whole pixmap as its
    // source, so it fills the rectangle whatever size the icon delivers.
    const QPixmap pixmap = image->pixmap(rect.size().toSize(), scale);
    painter.drawPixmap(rect, pixmap, QRectF(pixmap.rect()));
}

// A list row: icon, name, a flexible space and the switch, `travel` of the
// way from off (0) to on (1).
void row(QPainter& painter, const Fonts& f, const QRectF& rect, const QIcon* image, const QString& name,
         double travel) {
    const double middle = rect.center().y();
    icon(painter, QRectF(rect.left(), middle - kIcon / 2, kIcon, kIcon), image);
    const double nameLeft = rect.left() + kIcon + kRowSpacing;
    const QRectF switchRect(rect.right() - kSwitchWidth, middle - kSwitchHeight / 2, kSwitchWidth, kSwitchHeight);
    // A row without a name gets a grey bar, 70 × 7, in place of the text.
    if (name.isEmpty())
        fill(painter, QRectF(nameLeft, middle - 3.5, 70, 7), 2, grey(0.35));
    else
        TextLine::draw(painter, QRectF(nameLeft, rect.top(), switchRect.left() - kRowSpacing - nameLeft, rect.height()),
                       name, f.text, Qt::white, Qt::AlignLeft);
    const QColor off = grey(0.5);
    const QColor& on = Palette::accent();
    // Colour and knob both follow the same travel, so they change together. Alpha is mixed as well
    // because the off grey is translucent.
    const QColor track = QColor::fromRgbF(
        float(Easing::mix(off.redF(), on.redF(), travel)), float(Easing::mix(off.greenF(), on.greenF(), travel)),
        float(Easing::mix(off.blueF(), on.blueF(), travel)), float(Easing::mix(off.alphaF(), on.alphaF(), travel)));
    fill(painter, switchRect, kSwitchHeight / 2, track);
    // The centre moves 5 either way from the middle. With a radius of 5 in a track 24 wide, that
    // leaves 12 - 5 - 5 = 2 at the end, the same margin as above and below.
    const QPointF knob = switchRect.center() + QPointF(Easing::mix(-5, 5, travel), 0);
    const double knobRadius = kSwitchHeight / 2 - 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob, knobRadius, knobRadius);
}

void pane(QPainter& painter, const Fonts& f, const Layout& at, double t, const QIcon* image) {
    fill(painter, at.pane, 8, kPaneFill);
    TextLine::draw(painter, at.title, QStringLiteral("Full Disk Access"), f.title, Qt::white, Qt::AlignLeft);
    for (int i = 0; i < at.rows.size(); ++i) {
        // The first two rows are nameless placeholders that stay off; index 2 exists once
        // newRowShown() holds and is the application's own row.
        if (i < 2)
            row(painter, f, at.rows[i], nullptr, {}, 0);
        else
            row(painter, f, at.rows[i], image, kName, switchTravel(t));
    }
    // Filled before the sign is drawn, or the highlight would cover it.
    if (plusPressed(t)) fill(painter, at.plus, 3, Palette::accent());
    centredText(painter, at.plus, plusText(), f.plus, Qt::white);
    centredText(painter, at.minus, minusText(), f.minus, Qt::white);
}

void picker(QPainter& painter, const Fonts& f, const Layout& at, double t, const QIcon* image) {
    window(painter, at.picker, 8);
    TextLine::draw(painter, at.heading, QStringLiteral("Applications"), f.title, Qt::white, Qt::AlignLeft);
    if (entryChosen(t)) fill(painter, at.entry, 4, Palette::accent());
    const QRectF inside = at.entry.adjusted(4, 4, -4, -4);
    icon(painter, QRectF(inside.left(), inside.center().y() - kIcon / 2, kIcon, kIcon), image);
    const double nameLeft = inside.left() + kIcon + kRowSpacing;
    TextLine::draw(painter, QRectF(nameLeft, inside.top(), inside.right() - nameLeft, inside.height()), kName, f.text,
                   Qt::white, Qt::AlignLeft);
    fill(painter, at.open, 4, openPressed(t) ? Palette::accent() : grey(0.4));
    centredText(painter, at.open, QStringLiteral("Open"), f.button, Qt::white);
}

void reopen(QPainter& painter, const Fonts& f, const Layout& at, double t) {
    window(painter, at.dialog, 10);
    centredText(painter, at.dialogTitle, QStringLiteral("Quit %1 to finish?").arg(kName), f.title, Qt::white);
    fill(painter, at.quit, 5, quitPressed(t) ? Palette::accent() : grey(0.4));
    centredText(painter, at.quit, QStringLiteral("Quit & Reopen"), f.button, Qt::white);
    fill(painter, at.later, 5, grey(0.4));
    centredText(painter, at.later, QStringLiteral("Later"), f.text, Qt::white);
}

// The pointer arrow, 12 × 16 points with its tip at the origin, so that
// centred 6 right of and 8 below a point its tip is on the point.
const QPainterPath& arrow() {
    // Built once and shared, so each frame passes the same path and shadow() finds its kept
    // picture.
    static const QPainterPath shape = [] {
        QPainterPath path;
        path.moveTo(0, 0);
        path.lineTo(0, 14.2);
        path.lineTo(3.4, 11.1);
        path.lineTo(5.7, 16);
        path.lineTo(8.1, 14.9);
        path.lineTo(5.9, 10.2);
        path.lineTo(10.4, 10.2);
        path.closeSubpath();
        return path;
    }();
    return shape;
}

void pointer(QPainter& painter, QPointF centre) {
    // Undoes the offset that pointerCentre() adds, which puts the tip on the point cursor() gave.
    const QPointF tip = centre - QPointF(6, 8);
    shadow(painter, arrow(), kPointerShadow, tip);
    painter.fillPath(arrow().translated(tip), Qt::white);
}

void captionCapsule(QPainter& painter, const Fonts& f, const Layout& at, double t) {
    fill(painter, at.caption, at.caption.height() / 2, Palette::accent());
    centredText(painter, at.caption, caption(t), f.button, Qt::white);
}

}  // namespace

// Counts in whole milliseconds and folds any time, negative ones included, into the loop. In C++
// the remainder keeps the sign, so the loop is added and the remainder taken again: for a loop of
// 10000 ms, -250 becomes 9750.
double loopTime(double frameTime) {
    constexpr qint64 loop = qint64(kLoop * 1000);
    const qint64 ms = std::llround(frameTime * 1000);
    return double((ms % loop + loop) % loop) / 1000.0;
}

// Tested from the last step back, so the first match is the current one: 6 fails the test for 7,
// passes the one for 5 and gives step 3.
QString caption(double t) {
    if (t >= 7) return QStringLiteral("4  Click Quit & Reopen");
    if (t >= 5) return QStringLiteral("3  Check its switch is on");
    if (t >= 2.4) return QStringLiteral("2  Applications → %1 → Open").arg(kName);
    return QStringLiteral("1  Click + under the list");
}

// The press ends at 2.4, the moment pickerShown() starts, so the window seems to answer the click.
bool plusPressed(double t) { return t > 1.6 && t < 2.4; }
bool pickerShown(double t) { return t >= 2.4 && t < 5; }
// Has no end of its own: it stays true after the picker has closed and means something only while
// pickerShown() holds. The same goes for openPressed().
bool entryChosen(double t) { return t > 3.2; }
bool openPressed(double t) { return t > 4.4; }
bool newRowShown(double t) { return t >= 5; }
bool switchOn(double t) { return t >= 5.8; }
bool dialogShown(double t) { return t >= 7; }
bool quitPressed(double t) { return t > 8.4; }

// Zero until switchOn() holds, then eased from the time passed since. The 5.8 subtracted here is
// the threshold in switchOn() and also the key at which the pointer arrives, so the three belong
// together.
double switchTravel(double t) {
    if (!switchOn(t)) return 0;
    return Easing::cubicBezier(t - 5.8, 0.25, 0, 0, 0.58, 1);
}

// Where the pointer's tip is at time t: held at the first key before the path starts, at the last
// one from its time on, and eased between two keys otherwise.
QPointF cursor(double t, double w, double h) {
    if (t < kKeys.front().time) return place(kKeys.front(), w, h);
    // Finds the first key later than t. At exactly 3.2 that is the key at 3.8, so the stretch
    // starts from the one at 3.2; the check above ensures that there is a key before it.
    const auto next =
        std::upper_bound(kKeys.begin(), kKeys.end(), t, [](double time, const Key& key) { return time < key.time; });
    if (next == kKeys.end()) return place(kKeys.back(), w, h);
    const Key& from = *(next - 1);
    const double s = (t - from.time) / (next->time - from.time);
    // Starts and ends each move at zero speed. At t = 2.75, between 2.6 and 3.2, s is 0.25 and e
    // is 0.0625 * 2.5 = 0.156, so the pointer has covered about a sixth of the way.
    const double e = s * s * (3 - 2 * s);
    const QPointF p0 = place(from, w, h);
    return p0 + e * (place(*next, w, h) - p0);
}

// The arrow's box is 12 × 16, so its centre lies 6 right of and 8 below its tip.
QPointF pointerCentre(double t, double w, double h) { return cursor(t, w, h) + QPointF(6, 8); }

// Gives the same rectangles that paint() uses for this painter, size and time, without drawing.
Layout layout(const QPainter& painter, QSizeF size, double t) { return layoutWith(Fonts(painter), size, t); }

void paint(QPainter& painter, QSizeF size, double t) { paint(painter, size, t, AppIcon::icon()); }

// Draws from back to front: the pane, then the picker or the dialog, whose times do not overlap,
// then the pointer above them and the caption last. The painter's state is restored at the end.
void paint(QPainter& painter, QSizeF size, double t, const QIcon& image) {
    const Fonts fonts(painter);
    const Layout at = layoutWith(fonts, size, t);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QPainterPath outline = ContinuousRect::path(QRectF(QPointF(0, 0), size), 12);
    // Intersects with the clip the caller may have set instead of replacing it, and cuts parts
    // that reach past the rounded outline.
    painter.setClipPath(outline, Qt::IntersectClip);
    painter.fillPath(outline, QColor::fromRgbF(0, 0, 0, 0.35f));
    pane(painter, fonts, at, t, &image);
    if (pickerShown(t)) picker(painter, fonts, at, t, &image);
    if (dialogShown(t)) reopen(painter, fonts, at, t);
    pointer(painter, at.pointer);
    captionCapsule(painter, fonts, at, t);
    painter.restore();
}

}  // namespace FullDiskAccessGuide
