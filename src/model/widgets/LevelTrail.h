#pragma once

#include "model/widgets/LevelHUD.h"

#include <vector>

// The level records a card has shown since it appeared, each with the frame
// time it arrived; the last is the one shown now. A level card's glide and
// its content transitions are functions of this record and a time, so every
// display and every snapshot draws the same moment alike. Records that came
// more than kKept seconds before the newest are let go: every motion drawn
// from them has ended by then.
class LevelTrail {
public:
    struct Step {
        LevelHUD hud;
        double at = 0;
        bool operator==(const Step&) const = default;
    };

    // A card that stands still at `hud` (as a card that has just appeared).
    explicit LevelTrail(LevelHUD hud = {}, double at = 0) : m_steps{Step{.hud = std::move(hud), .at = at}} {}

    // The record shown now.
    const LevelHUD& shown() const { return m_steps.back().hud; }
    // Oldest first; the first is where the card started, every later one a
    // change.
    const std::vector<Step>& steps() const { return m_steps; }

    // A change to `hud` at frame time `at`; the same record again is no change.
    void add(const LevelHUD& hud, double at);

    static constexpr double kKept = 2;

    bool operator==(const LevelTrail&) const = default;

private:
    std::vector<Step> m_steps;
};
