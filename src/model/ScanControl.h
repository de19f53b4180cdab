#pragma once

// What the island's face views ask of face unlock. A request the face
// subsystem cannot serve (no face model, no camera) is dropped there; the
// views learn of it through the model's phase.
class ScanControl {
public:
    virtual ~ScanControl() = default;

    // Starts a face scan; `onLockScreen` when it unlocks the session.
    virtual void startScan(bool onLockScreen) = 0;
    // Starts enrolling the user's face.
    virtual void startEnrollment() = 0;
};
