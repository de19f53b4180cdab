#pragma once

#include <QString>

#include <optional>
#include <vector>

// The verdict of a recognition scan, kept frame by frame: the similarities of
// the last scored frames, the best one, and runs of strong frames. A scored
// frame has exactly one face, a quality of at least 0.25 and an embedding,
// seen while an enrolled face is loaded; other frames leave the judge as it
// was, so a blurred frame neither enters the vote nor breaks a run.
class ScanJudge {
public:
    // The vote: `kVotes` of the last `kWindow` scored frames at or above the threshold.
    static constexpr int kWindow = 8;
    static constexpr int kVotes = 5;
    // A frame this similar counts towards a strong run; typing the password
    // needs a run of kStrongRunNeeded.
    static constexpr float kStrong = 0.7f;
    static constexpr int kStrongRunNeeded = 5;
    static constexpr float kMinQuality = 0.25f;

    // What a scan's time-out does.
    enum class TimeoutAction {
        extendForBlink,  // a matched face waits for its blink: 3 s more, once
        fail,            // a face was seen: rejected
        endQuietly,      // no face in the whole scan: no caption, no failure counted
    };

    // Whether a frame counts at all.
    static bool isScored(std::optional<float> quality, bool hasEmbedding, bool enrolled);

    // Takes one scored frame's similarity.
    void score(float similarity);

    // Whether the last scored frames carry the vote at `threshold`.
    bool accepts(float threshold) const;
    // How many of the last scored frames reach `threshold`.
    int votes(float threshold) const;

    const std::vector<float>& recent() const { return m_recent; }
    // -1 before the first scored frame.
    float best() const { return m_best; }
    int strongRun() const { return m_strongRun; }
    int bestStrongRun() const { return m_bestStrongRun; }
    bool isStrongEnough() const { return m_bestStrongRun >= kStrongRunNeeded; }

    // Frames over the seconds they took; 0 when no time passed.
    static double fps(int frames, double seconds);
    static TimeoutAction onTimeout(bool matchedAwaitingBlink, bool extensionUsed, bool sawFace);
    // The line under "Not recognized": paused from the third failure on,
    // else a pointer to the login window's own ways on the lock screen, else
    // the reason itself.
    static QString failureSub(int failures, bool onLockScreen, const QString& reason);

private:
    std::vector<float> m_recent;  // oldest first, at most kWindow
    float m_best = -1;
    int m_strongRun = 0;
    int m_bestStrongRun = 0;
};
