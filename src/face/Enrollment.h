#pragma once

#include "platform/session/WipingAllocator.h"

#include <vector>

// An enrolled embedding: its memory is overwritten when it is freed, so a
// face leaves no copy behind in memory once the scan or the store is done
// with it.
using Embedding = std::vector<float, WipingAllocator<float>>;

// The enrolled face: one unit-length embedding per accepted enrolment
// sample, in the order they were taken.
struct Enrollment {
    std::vector<Embedding> embeddings;

    // How well `embedding` matches the face: the largest cosine similarity
    // with an enrolled embedding of the same length, so never above 1
    // whatever the vectors' scale; -1 when nothing is enrolled. An enrolled
    // embedding of another length, or a vector of no direction (zero or not a
    // finite number), can't be compared and so never matches.
    float similarity(const std::vector<float>& embedding) const;

    bool operator==(const Enrollment&) const = default;
};
