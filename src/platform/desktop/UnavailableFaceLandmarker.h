#pragma once

#include "platform/FaceLandmarker.h"

// A landmarker that can't run here (its module or model is missing): every
// detection fails with the reason, and no face is ever found.
class UnavailableFaceLandmarker final : public FaceLandmarker {
public:
    explicit UnavailableFaceLandmarker(QString reason) : m_reason(std::move(reason)) {}

    Detection detect(const FrameBuffer&, bool) override { return {m_reason, {}}; }
    std::optional<float> quality(const FrameBuffer&, const DetectedFace&) override { return std::nullopt; }

private:
    QString m_reason;
};
