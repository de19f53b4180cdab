#include "face/Enrollment.h"

#include <algorithm>
#include <cmath>

namespace {

// Summed in double precision: the squares of floats near their largest
// value would overflow a float.
template <class A, class B>
double dot(const A& a, const B& b) {
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i) sum += double(a[i]) * double(b[i]);
    return sum;
}

}  // namespace

float Enrollment::similarity(const std::vector<float>& embedding) const {
    float best = -1.0f;
    const double length = std::sqrt(dot(embedding, embedding));
    for (const auto& enrolled : embeddings) {
        if (enrolled.size() != embedding.size()) continue;
        const double cosine = dot(enrolled, embedding) / (std::sqrt(dot(enrolled, enrolled)) * length);
        // A zero or endless vector gives no finite cosine.
        if (!std::isfinite(cosine)) continue;
        best = std::max(best, float(std::clamp(cosine, -1.0, 1.0)));
    }
    return best;
}
