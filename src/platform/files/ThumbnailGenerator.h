#pragma once

#include <QImage>
#include <QSize>
#include <QUrl>

#include <functional>
#include <optional>

// Makes a preview of a file: the best picture of it that fits `pixels`,
// never larger than the file's own picture. The answer comes once, on a
// thread of the generator's (never the caller's stack); a file that cannot
// be previewed (not a picture, unreadable, gone) answers none.
class ThumbnailGenerator {
public:
    using Answer = std::function<void(std::optional<QImage> preview)>;

    virtual ~ThumbnailGenerator() = default;

    virtual void generate(const QUrl& file, QSize pixels, Answer answer) = 0;
};
