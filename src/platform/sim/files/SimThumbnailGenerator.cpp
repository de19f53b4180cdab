/*
 * Parks each request with its callback until release() or fail() answers the oldest one for that
 * file; a failure reaches the callback as an empty optional. Requests for the same file therefore
 * need one answer each.
 */
#include "platform/sim/files/SimThumbnailGenerator.h"

void SimThumbnailGenerator::generate(const QUrl& file, QSize pixels, Answer answer) {
    m_requests.append({file, pixels});
    m_held.append({file, std::move(answer)});
}

bool SimThumbnailGenerator::release(const QUrl& file, const QImage& preview) { return answer(file, preview); }

bool SimThumbnailGenerator::fail(const QUrl& file) { return answer(file, std::nullopt); }

bool SimThumbnailGenerator::answer(const QUrl& file, std::optional<QImage> preview) {
    for (qsizetype i = 0; i < m_held.size(); ++i) {
        if (m_held[i].file != file) continue;
        const Answer answer = std::move(m_held[i].answer);
        // Removed before the call, since the callback may ask for another preview and change
        // m_held.
        m_held.removeAt(i);
        answer(std::move(preview));
        return true;
    }
    return false;
}
