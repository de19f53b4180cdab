#pragma once

#include "platform/files/ThumbnailGenerator.h"

#include <QList>

// Previews as a test hands them out: every request is recorded and held
// until the test releases it with a picture or fails it.
class SimThumbnailGenerator final : public ThumbnailGenerator {
public:
    struct Request {
        QUrl file;
        QSize pixels;
    };

    void generate(const QUrl& file, QSize pixels, Answer answer) override;

    // Every request made so far, answered or not, in order.
    const QList<Request>& requests() const { return m_requests; }
    // Answers the oldest held request for `file`; false when none is held.
    bool release(const QUrl& file, const QImage& preview);
    bool fail(const QUrl& file);

private:
    bool answer(const QUrl& file, std::optional<QImage> preview);

    struct Held {
        QUrl file;
        Answer answer;
    };
    QList<Request> m_requests;
    QList<Held> m_held;
};
