#include "face/Enrollment.h"

#include <algorithm>

float Enrollment::similarity(const std::vector<float>& embedding) const {
    float best = -1.0f;
    bool any = false;
    for (const auto& enrolled : embeddings) {
        const size_t common = std::min(enrolled.size(), embedding.size());
        float dot = 0.0f;
        for (size_t i = 0; i < common; ++i) dot += enrolled[i] * embedding[i];
        best = any ? std::max(best, dot) : dot;
        any = true;
    }
    return best;
}
