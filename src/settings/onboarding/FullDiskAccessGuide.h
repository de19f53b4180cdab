#pragma once

#include <QIcon>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

// The first-run window's small looping film of how Full Disk Access is given
// by hand, since an application cannot ask for it: a stylised Full Disk
// Access pane, a pointer that clicks "+", an application picker where it
// chooses this application and clicks "Open", the new row's switch turning
// on, and the "Quit & Reopen" question that follows, with a caption naming
// the step. Every frame is a function of the time within the 10-second loop
// and of the size it is drawn at, so any frame can be drawn offscreen; it
// keeps no state. t is in seconds, 0 ≤ t < 10; w and h are in points.
namespace FullDiskAccessGuide {

// Posted on the program's notification centre, with nothing attached, to
// bring up the settings window (the first-run window's "Open Settings").
inline const QString openBrimvaleSettings = QStringLiteral("openBrimvaleSettings");

inline constexpr double kLoop = 10;

// The time within the loop at frame time `frameTime` (seconds since 2001),
// counted in whole milliseconds so that a frame drawn at 2.4 s into the loop
// is at 2.4 exactly and not a hair before it; every guide on screen is in
// the same phase.
double loopTime(double frameTime);

// The step's digit, two blanks and its instruction: "1  Click + under the
// list" before 2.4, "2  Applications → Halvane → Open" from 2.4, "3  Check
// its switch is on" from 5, "4  Click Quit & Reopen" from 7.
QString caption(double t);

// What shows, and when; each threshold is exact, and layers come and go at
// once.
bool plusPressed(double t);  // 1.6 < t < 2.4: the accent behind "+"
bool pickerShown(double t);  // 2.4 ≤ t < 5
bool entryChosen(double t);  // t > 3.2: the picker's entry on the accent
bool openPressed(double t);  // t > 4.4: "Open" on the accent
bool newRowShown(double t);  // t ≥ 5: this application listed
bool switchOn(double t);     // t ≥ 5.8
bool dialogShown(double t);  // t ≥ 7
bool quitPressed(double t);  // t > 8.4: "Quit & Reopen" on the accent
// How far the new row's switch has gone over to on, 0 to 1: it slides with
// an ease-out of 0.25 s from 5.8.
double switchTravel(double t);

// Where the pointer points: eased from key point to key point, starting and
// stopping with zero speed. Before 0 it is at the first key, from 10 at the
// last.
QPointF cursor(double t, double w, double h);
// The pointer symbol's centre: 6 points right of and 8 below its point, so
// that the arrow's tip lands on it.
QPointF pointerCentre(double t, double w, double h);

// Where each part lies in a guide of `size` at t, for the fonts of the
// painter's device. Parts not shown at t are null rectangles.
struct Layout {
    QRectF pane;         // the Full Disk Access pane
    QRectF title;        // its title, inside the padding
    QList<QRectF> rows;  // two placeholder rows, then this application's
    QRectF plus;         // "+" with its padding: what its accent fills
    QRectF minus;        // "−"
    QRectF newSwitch;    // the switch of this application's row
    QRectF picker;       // the application picker
    QRectF heading;      // "Applications"
    QRectF entry;        // this application's entry: what its accent fills
    QRectF open;         // "Open" with its padding
    QRectF dialog;       // "Quit Halvane to finish?"
    QRectF dialogTitle;
    QRectF quit;      // "Quit & Reopen" with its padding
    QRectF later;     // "Later" with its padding
    QPointF pointer;  // the pointer symbol's centre
    QRectF caption;   // the caption's capsule
};
Layout layout(const QPainter& painter, QSizeF size, double t);

// Draws the guide filling `size` from the painter's origin at loop time t,
// with the program's own icon (AppIcon), made afresh for the call.
void paint(QPainter& painter, QSizeF size, double t);
// The same with `icon` as the application's icon; without one, its place
// is a grey placeholder as in the empty rows.
void paint(QPainter& painter, QSizeF size, double t, const QIcon& icon);

}  // namespace FullDiskAccessGuide
