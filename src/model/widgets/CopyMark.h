#pragma once

#include <QUuid>

#include <optional>
#include <vector>

// The "Copied" confirmation of the clipboard card as it moves: the row that
// shows it and every recent change of it, each with its frame time. A copy
// brings the mark in (and moves it off another row) with a spring (response
// 0.25 s, damping 0.7); the end of the confirmation takes it away with an
// ease-out of 0.2 s. How far the mark shows on a row is a function of this
// record and a time, so any frame can be drawn offscreen. Changes older than
// kKept seconds before the newest are let go.
class CopyMark {
public:
    struct Step {
        std::optional<QUuid> copied;
        double at = 0;
        bool operator==(const Step&) const = default;
    };

    // A mark that stands still on `copied` (or on no row).
    explicit CopyMark(std::optional<QUuid> copied = std::nullopt, double at = 0)
        : m_steps{Step{.copied = copied, .at = at}} {}

    // The row copied back a moment ago; none when none.
    const std::optional<QUuid>& copied() const { return m_steps.back().copied; }
    const std::vector<Step>& steps() const { return m_steps; }

    // The mark moves to `copied` at frame time `at`; the same row again is
    // no change.
    void set(const std::optional<QUuid>& copied, double at);

    // How far the mark shows on the row `id` at t: 0 gone, 1 shown (the
    // spring overshoots a little on the way in).
    double amount(const QUuid& id, double t) const;
    // Whether every change has come to rest by t.
    bool settled(double t) const;

    static constexpr double kSpringResponse = 0.25;
    static constexpr double kSpringDamping = 0.7;
    static constexpr double kEaseOut = 0.2;
    static constexpr double kKept = 2;

    bool operator==(const CopyMark&) const = default;

private:
    // The share of the way change `step` has gone at t.
    static double progress(const Step& step, double t);

    std::vector<Step> m_steps;
};
