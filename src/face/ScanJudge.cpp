/*
 * Turns similarities into a verdict by a sliding vote and a run of strong frames; score() filters
 * nothing, so frames must pass isScored() first.
 */
#include "face/ScanJudge.h"

#include <algorithm>

bool ScanJudge::isScored(std::optional<float> quality, bool hasEmbedding, bool enrolled) {
    return quality && *quality >= kMinQuality && hasEmbedding && enrolled;
}

void ScanJudge::score(float similarity) {
    m_recent.push_back(similarity);
    // One in, at most one out: a single erase keeps the window at its limit.
    if (m_recent.size() > size_t(kWindow)) m_recent.erase(m_recent.begin());
    m_best = std::max(m_best, similarity);
    // Similarities 0.72, 0.71, 0.6 make the run 1, 2, 0; the best run stays 2.
    m_strongRun = similarity >= kStrong ? m_strongRun + 1 : 0;
    m_bestStrongRun = std::max(m_bestStrongRun, m_strongRun);
}

int ScanJudge::votes(float threshold) const {
    return int(std::count_if(m_recent.begin(), m_recent.end(), [threshold](float s) { return s >= threshold; }));
}

// Five votes are needed even before the window fills, so four frames can't pass.
bool ScanJudge::accepts(float threshold) const { return votes(threshold) >= kVotes; }

double ScanJudge::fps(int frames, double seconds) { return seconds > 0 ? frames / seconds : 0; }

ScanJudge::TimeoutAction ScanJudge::onTimeout(bool matchedAwaitingBlink, bool extensionUsed, bool sawFace) {
    // Once the extension is used, a match still without its blink falls through to sawFace.
    if (matchedAwaitingBlink && !extensionUsed) return TimeoutAction::extendForBlink;
    return sawFace ? TimeoutAction::fail : TimeoutAction::endQuietly;
}

QString ScanJudge::failureSub(int failures, bool onLockScreen, const QString& reason) {
    if (failures >= 3) return QStringLiteral("Face unlock paused until next unlock");
    return onLockScreen ? QStringLiteral("Use Touch ID or your password") : reason;
}
