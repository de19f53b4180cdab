#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <functional>
#include <optional>

class Clock;
class ThumbnailGenerator;

// The previews of shelved files, shared by every chip: at most 60, the one
// stored first going first (a lookup does not renew it, and taking a file
// off the shelf keeps its preview). Each file is asked for once at a time;
// a failed request stores nothing, so the file can be asked for again.
// Main thread only: the generator's answers are moved here before they
// touch the cache, and an answer that arrives after the cache is gone is
// dropped.
class Thumbnails : public QObject {
    Q_OBJECT
public:
    // The main screen's scale factor (pixels per point); none without a main screen.
    using ScreenScale = std::function<std::optional<double>()>;

    static constexpr int kLimit = 60;

    // `scale` defaults to Qt's primary screen.
    Thumbnails(ThumbnailGenerator& generator, Clock& clock, ScreenScale scale = {}, QObject* parent = nullptr);

    // The cached preview, its device pixel ratio the main screen's scale at
    // the time it arrived; a null image when there is none.
    QImage image(const QUrl& file) const { return m_images.value(file); }
    // Asks for a preview `side` points square unless one is cached or asked for.
    void load(const QUrl& file, double side);
    bool isLoading(const QUrl& file) const { return m_loading.contains(file); }
    // The cached files, the one stored first first.
    const QList<QUrl>& order() const { return m_order; }
    // Puts a preview in the cache, where the generator's answers go: a new
    // file goes last in the eviction order, a replaced one keeps its place.
    void store(const QImage& image, const QUrl& file);

signals:
    // A preview was stored or evicted.
    void changed();

private:
    double scale() const;

    ThumbnailGenerator& m_generator;
    Clock& m_clock;
    ScreenScale m_scale;
    QHash<QUrl, QImage> m_images;
    QSet<QUrl> m_loading;
    QList<QUrl> m_order;
};
