#include "media/artwork/ArtworkImages.h"

#include "base/LogText.h"
#include "base/ScanLog.h"
#include "base/WebTransfer.h"
#include "media/artwork/CoverDecoder.h"
#include "model/media/ArtworkPalette.h"
#include "platform/Clock.h"
#include "platform/files/SafeFile.h"

#include <QNetworkReply>
#include <QPointer>
#include <QThread>

namespace {

// The URL's last path component as the log names it: the last segment of the
// path ("/" for a bare root, nothing for no path at all).
QString lastPathComponent(const QUrl& url) {
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty()) return {};
    const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
    return segments.isEmpty() ? QStringLiteral("/") : segments.last();
}

}  // namespace

ArtworkImages::ArtworkImages(Clock& clock, QObject* parent) : ArtworkImages(clock, Options{}, parent) {}

ArtworkImages::ArtworkImages(Clock& clock, Options options, QObject* parent)
    : QObject(parent), m_clock(clock), m_options(std::move(options)), m_web(this) {
    if (!m_options.decode) m_options.decode = CoverDecoder::decode;
    if (!m_options.sample)
        m_options.sample = [](const QByteArray& bytes) {
            return CoverDecoder::decodeWithin(bytes, ArtworkPalette::kSampleSide);
        };
    m_decoders.setMaxThreadCount(2);
}

ArtworkImages::~ArtworkImages() {
    // Downloads still running must not call back into a half-destroyed cache.
    for (QNetworkReply* reply : m_web.findChildren<QNetworkReply*>()) {
        reply->disconnect();
        reply->abort();
    }
    m_decoders.waitForDone();
}

std::optional<QImage> ArtworkImages::image(const QUrl& url) const {
    const auto found = m_images.constFind(url);
    if (found == m_images.cend()) return std::nullopt;
    return *found;
}

std::optional<QImage> ArtworkImages::sample(const QUrl& url) const {
    const auto found = m_samples.constFind(url);
    if (found == m_samples.cend()) return std::nullopt;
    return *found;
}

void ArtworkImages::whenLoaded(const QUrl& url, std::function<void(bool stored)> done) {
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_images.contains(url)) {
        QPointer<ArtworkImages> self(this);
        m_clock.onMain([self, url, done = std::move(done)] {
            if (!self) return;
            // Dropped meanwhile: it loads again, as a view's cover would.
            if (!self->m_images.contains(url)) return self->whenLoaded(url, done);
            done(true);
        });
        return;
    }
    m_waiting[url].append(std::move(done));
    load(url);
}

void ArtworkImages::load(const QUrl& url) {
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_images.contains(url) || m_inFlight.contains(url)) return;
    m_inFlight.insert(url);
    attempt(url, 1);
}

void ArtworkImages::attempt(const QUrl& url, int number) {
    if (!CoverDecoder::isFetchable(url)) {
        ScanLog::write(QStringLiteral("artwork: attempt %1 failed — unsupported address \"%2\"")
                           .arg(number)
                           .arg(url.toString(QUrl::FullyEncoded)));
        failed(url, number);
        return;
    }
    if (url.isLocalFile()) return readFile(url, number);
    // The program's one download rule: an endless answer is cut off at the
    // size limit, a drip at the deadline, a redirect out of bounds refused.
    const WebTransfer::Limits limits{CoverDecoder::kMaxBytes, m_options.transferTimeout, kDeadline};
    QPointer<ArtworkImages> self(this);
    WebTransfer::start(m_web, {"GET", url, {}, {}}, limits, m_clock, ScanLog::write,
                       [self, url, number](const WebTransfer::Answer& answer) {
                           if (self) self->answered(url, number, answer);
                       });
}

// A cover on this machine is read off the main thread and never through the
// network layer, which would open a FIFO or a device at that path and wait on
// it for good: such a file is refused, like one too large to be a cover.
void ArtworkImages::readFile(const QUrl& url, int number) {
    offMain([this, decode = m_options.decode, sample = m_options.sample, url, number] {
        const SafeFile::Read file = SafeFile::readOwn(url.toLocalFile(), CoverDecoder::kMaxBytes);
        if (file.status != SafeFile::Read::Status::Read) {
            const QString problem =
                file.status == SafeFile::Read::Status::Missing ? QStringLiteral("no such file") : file.problem;
            QMetaObject::invokeMethod(
                this,
                [this, url, number, problem] {
                    ScanLog::write(
                        QStringLiteral("artwork: attempt %1 failed — %2").arg(number).arg(LogText::oneLine(problem)));
                    failed(url, number);
                },
                Qt::QueuedConnection);
            return;
        }
        // Already on the pool: decoded right here, a file being a whole answer.
        const QImage image = decode(file.bytes);
        const Decoded decoded{image, image.isNull() ? QImage() : sample(file.bytes)};
        QMetaObject::invokeMethod(
            this,
            [this, url, number, length = file.bytes.size(), decoded] { this->decoded(url, number, length, decoded); },
            Qt::QueuedConnection);
    });
}

void ArtworkImages::decode(const QUrl& url, int number, const QByteArray& body, bool whole) {
    offMain([this, decode = m_options.decode, sample = m_options.sample, body, url, number, whole] {
        const QImage image = decode(body);
        const Decoded decoded{image, whole && !image.isNull() ? sample(body) : QImage()};
        // The destructor waits for this task, so the cache is still there to
        // take the hop, which runs on its (main) thread; a cache destroyed
        // before the hop runs drops it with its other queued events.
        QMetaObject::invokeMethod(
            this, [this, url, number, length = body.size(), decoded] { this->decoded(url, number, length, decoded); },
            Qt::QueuedConnection);
    });
}

void ArtworkImages::offMain(std::function<void()> task) {
    if (m_options.inTurn) return task();
    m_decoders.start(std::move(task));
}

void ArtworkImages::answered(const QUrl& url, int number, const WebTransfer::Answer& answer) {
    const QString name = LogText::oneLine(lastPathComponent(url));
    if (answer.failure == WebTransfer::Answer::Failure::tooLarge) {
        ScanLog::write(QStringLiteral("artwork: %1 bytes that aren't an image — %2").arg(answer.size).arg(name));
        failed(url, number);
        return;
    }
    // An HTTP answer with any status still carries a body worth trying; only
    // a transfer that brought no answer at all is a failed attempt.
    if (!answer.reached()) {
        ScanLog::write(
            QStringLiteral("artwork: attempt %1 failed — %2").arg(number).arg(LogText::oneLine(answer.problem)));
        failed(url, number);
        return;
    }
    if (answer.status != 200) ScanLog::write(QStringLiteral("artwork: HTTP %1 for %2").arg(answer.status).arg(name));

    decode(url, number, answer.body, answer.status == 200);
}

void ArtworkImages::decoded(const QUrl& url, int number, qint64 length, const Decoded& decoded) {
    if (!decoded.image.isNull()) {
        store(url, decoded);
        return;
    }
    ScanLog::write(QStringLiteral("artwork: %1 bytes that aren't an image — %2")
                       .arg(length)
                       .arg(LogText::oneLine(lastPathComponent(url))));
    failed(url, number);
}

void ArtworkImages::failed(const QUrl& url, int number) {
    if (number == 1) {
        QPointer<ArtworkImages> self(this);
        m_clock.after(kRetryWait, [self, url] {
            if (self) self->attempt(url, 2);
        });
        return;
    }
    ScanLog::write(QStringLiteral("artwork: gave up on ") + url.toString(QUrl::FullyEncoded));
    m_inFlight.remove(url);
    emit loadEnded(url, false);
    ended(url, false);
}

void ArtworkImages::store(const QUrl& url, const Decoded& decoded) {
    QList<QUrl> changed{url};
    m_images.insert(url, decoded.image);
    if (!decoded.sample.isNull()) m_samples.insert(url, decoded.sample);
    m_order.append(url);
    if (m_order.size() > kLimit) {
        const QUrl oldest = m_order.takeFirst();
        m_images.remove(oldest);
        m_samples.remove(oldest);
        changed.append(oldest);
    }
    m_inFlight.remove(url);
    emit imagesChanged(changed);
    emit loadEnded(url, true);
    ended(url, true);
}

void ArtworkImages::ended(const QUrl& url, bool stored) {
    const QList<std::function<void(bool)>> waiting = m_waiting.take(url);
    for (const auto& done : waiting) done(stored);
}
