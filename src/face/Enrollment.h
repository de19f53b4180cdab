#pragma once

#include <vector>

// The enrolled face: one unit-length embedding per accepted enrolment
// sample, in the order they were taken.
struct Enrollment {
    std::vector<std::vector<float>> embeddings;

    // How well `embedding` matches the face: the largest dot product with an
    // enrolled embedding over their common length (the cosine similarity, as
    // both have unit length), summed in order in single precision; -1 when
    // nothing is enrolled.
    float similarity(const std::vector<float>& embedding) const;

    bool operator==(const Enrollment&) const = default;
};
