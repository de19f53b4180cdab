#pragma once

#include "platform/files/ThumbnailGenerator.h"

class Clock;

// This desktop's previews: the file decoded by Qt's image readers at the
// size asked for (the reader scales while it decodes, so a large photo never
// sits in memory whole), on the clock's background queue. Anything Qt cannot
// read as a picture answers none.
class ImageReaderThumbnails final : public ThumbnailGenerator {
public:
    explicit ImageReaderThumbnails(Clock& clock) : m_clock(clock) {}

    void generate(const QUrl& file, QSize pixels, Answer answer) override;

    // The decoding itself, on the calling thread.
    static std::optional<QImage> decode(const QString& path, QSize pixels);

private:
    Clock& m_clock;
};
