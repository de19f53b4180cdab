#pragma once

#include <QString>

class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

// The pieces the first-run permission pages share: the page's stack, its
// title, the explanation under it, the header row with a badge, and the
// divider above the rows.
namespace OnboardingPageParts {

inline constexpr double kTitlePoints = 15;
inline constexpr double kExplanationPoints = 12;

// A leading-aligned vertical stack over `page`, its views `spacing` apart.
QVBoxLayout* stack(QWidget& page, int spacing);
// The title, 15 pt semibold.
QLabel* title(const QString& text);
// The explanation: 12 pt in the secondary colour, wrapping.
QLabel* explanation(const QString& text);
// A header row: the title at the leading edge, `badge` at the trailing one,
// both centred vertically.
QHBoxLayout* header(const QString& text, QWidget* badge);
QFrame* divider();

}  // namespace OnboardingPageParts
