#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QUrl>

#include "base/WebTransfer.h"

#include <functional>
#include <optional>

class Clock;
class QNetworkReply;

// The one in-memory cache of cover images, shared by everything that shows a
// cover: the cover views, the palette, the lock screen's views and the
// wallpaper. It downloads a cover at most once at a time and keeps the 40
// stored last, dropping the first stored first (drawing a cover never makes
// it younger); a stored cover is never fetched again until it has been
// dropped. With each cover that came whole (a file, or an HTTP 200) it keeps
// the small sample its palette is taken from, made from the same bytes.
//
// Its state lives on the main thread. The cache owns every download: a view
// that goes away only stops watching, and the download still ends for every
// other view. Bodies are decoded on a background thread pool.
//
// Every download follows the program's one rule (WebTransfer): the size cap,
// the quiet spell, the overall deadline and redirects held to the endpoint rule.
//
// Failures: a download is tried twice, 0.4 s apart on the clock; each failed
// attempt and the final "gave up" are written to the log, nothing else is
// reported and nothing remembers the failure, so a later load() tries again.
// A non-200 answer is logged but its body is still taken when it is an image.
class ArtworkImages : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Longest quiet spell in a transfer before the attempt fails.
        double transferTimeout = 15;
        // Bytes to image, run on a background thread; a null image means "not an image".
        std::function<QImage(const QByteArray&)> decode;
        // Bytes to the palette's sample, on the same thread; by default at
        // most ArtworkPalette::kSampleSide pixels a side.
        std::function<QImage(const QByteArray&)> sample = {};
        // Reading and decoding run at once on the main thread rather than on
        // the cache's own threads (their answer still comes in a later
        // turn): for a virtual clock, so that a recorded run shows a cover
        // and its palette at the same moments every time.
        bool inTurn = false;
    };

    static constexpr int kLimit = 40;
    static constexpr double kRetryWait = 0.4;
    // How long one attempt may take, whole, however steadily its bytes come.
    static constexpr double kDeadline = 30;

    // `clock` times the wait between the two attempts.
    explicit ArtworkImages(Clock& clock, QObject* parent = nullptr);
    ArtworkImages(Clock& clock, Options options, QObject* parent = nullptr);
    // Waits for decodes in progress; downloads still running are dropped.
    ~ArtworkImages() override;

    // The stored covers; announced by imagesChanged().
    const QHash<QUrl, QImage>& images() const { return m_images; }
    // The cover stored for `url`, if any.
    std::optional<QImage> image(const QUrl& url) const;
    // The sample of the stored cover for its palette; none when no cover is
    // stored or it did not come whole (a file, or an HTTP 200).
    std::optional<QImage> sample(const QUrl& url) const;
    // URLs whose download runs now.
    const QSet<QUrl>& inFlight() const { return m_inFlight; }
    // The keys of images() in the order they were stored, oldest first.
    const QList<QUrl>& order() const { return m_order; }

    // Downloads and stores the cover at `url` (http, https or a local file of
    // this user's) unless it is stored or already on its way: callers may ask
    // as often as they like. Returns at once; main thread.
    void load(const QUrl& url);
    // Runs `done` once `url`'s cover is stored (true) or given up on
    // (false), on the main thread in a later turn: soon for a stored cover,
    // otherwise when the load() it starts or joins ends. Main thread.
    void whenLoaded(const QUrl& url, std::function<void(bool stored)> done);

signals:
    // Covers were stored or dropped: `urls` are those whose entry changed.
    void imagesChanged(const QList<QUrl>& urls);
    // A load() ended, with the cover stored or given up on.
    void loadEnded(const QUrl& url, bool stored);

private:
    void attempt(const QUrl& url, int number);
    void readFile(const QUrl& url, int number);
    // Runs `task` off the main thread (or at once, inTurn); the task
    // reaches the cache only through a queued hop.
    void offMain(std::function<void()> task);
    struct Decoded {
        QImage image;
        QImage sample;  // null unless the answer came whole
    };
    // The task that decodes `body` on the pool and hands it back.
    void decode(const QUrl& url, int number, const QByteArray& body, bool whole);
    void answered(const QUrl& url, int number, const WebTransfer::Answer& answer);
    void decoded(const QUrl& url, int number, qint64 length, const Decoded& decoded);
    void failed(const QUrl& url, int number);
    void store(const QUrl& url, const Decoded& decoded);
    // Tells those waiting for `url` how its load ended.
    void ended(const QUrl& url, bool stored);

    Clock& m_clock;
    Options m_options;
    QNetworkAccessManager m_web;
    // Declared after what its tasks reach, so it is drained first on destruction.
    QThreadPool m_decoders;
    QHash<QUrl, QImage> m_images;
    QHash<QUrl, QImage> m_samples;  // of the covers that came whole
    QSet<QUrl> m_inFlight;
    QList<QUrl> m_order;
    QHash<QUrl, QList<std::function<void(bool)>>> m_waiting;
};
