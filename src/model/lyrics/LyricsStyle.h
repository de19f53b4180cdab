#pragma once

// How the scrolling lyrics are laid out, a plain value compared field by
// field. The expanded music card passes island().
struct LyricsStyle {
    double width = 430;            // the card's width for the lyrics; the view takes the width it is offered
    double rowHeight = 36;         // one line's row, and the scroll step
    double activeSize = 16;        // font size of the sung line
    double inactiveSize = 13.5;    // font size of every other line
    double blurPerRow = 0.7;       // blur radius added per row of distance beyond the first
    double scrollDuration = 0.45;  // seconds the scroll to a new line takes
    double viewHeight = 110;       // height of the whole view
    double sweepSoftness = 26;     // kept for the card; the view lights whole words

    bool operator==(const LyricsStyle&) const = default;

    // The island's style: 430, 36, 16, 13.5, 0.7, 0.45, 110, 26.
    static LyricsStyle island() { return {}; }
};
