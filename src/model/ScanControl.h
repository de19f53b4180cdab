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
    // The mirror tab's live picture: the camera on for previews only (from
    // rest, once camera access is granted), and off again. Stopping does
    // nothing to a scan or set-up that took the camera over, and drops a
    // start still waiting for the camera permission.
    virtual void startMirror() = 0;
    virtual void stopMirror() = 0;
};
