#pragma once

#include <vector>

// The enrolled face: one unit-length embedding per accepted enrolment
// sample, in the order they were taken.
struct Enrollment {
    std::vector<std::vector<float>> embeddings;

    // How well `embedding` matches the face: the largest cosine similarity
    // with an enrolled embedding of the same length, so never above 1
    // whatever the vectors' scale; -1 when nothing is enrolled. An enrolled
    // embedding of another length, or a vector of no direction (zero or not a
    // finite number), can't be compared and so never matches.
    float similarity(const std::vector<float>& embedding) const;

    bool operator==(const Enrollment&) const = default;
};
