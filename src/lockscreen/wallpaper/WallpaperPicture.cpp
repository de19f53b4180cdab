/*
 * Turns cover art into wallpaper pictures and keeps a small folder of them as PNG files. load()
 * brings a cover in: it checks the answer to a fetch, decodes it in the background if needed and
 * hands it over on the main thread. compose() then blurs whatever did not come blurred, has plan()
 * list the layers for the progress and style, and lets paint() draw them back to front on an
 * opaque canvas. encode() and write() are left to the caller, and write() may finish with sweep().
 * Plans hold y-up rectangles, while the painter works y-down.
 */
#include "lockscreen/wallpaper/WallpaperPicture.h"

#include "lockscreen/LockStyle.h"
#include "platform/Clock.h"
#include "platform/files/SafeFile.h"
#include "ui/paint/GaussianBlur.h"
#include "ui/paint/ImageBytes.h"

#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QUuid>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace WallpaperPicture {

namespace {

// Beyond this many pixels of standard deviation a blur is worked smaller:
// a picture this soft loses nothing to the smaller scale.
constexpr double kSoftestWorkSigma = 3;

// Flips a y-up rectangle into the painter's y-down space: the distance from the bottom becomes one
// from the top. In a picture 1000 high, a rectangle at y 100 and 200 high lands at 1000 - 100 -
// 200 = 700.
QRectF uprightSquare(const QRectF& r, double height) {
    return QRectF(r.x(), height - r.y() - r.height(), r.width(), r.height());
}

const QImage& pictureOf(Source source, const Pictures& pictures) {
    // Static because the function returns a reference: a layer without a source still needs an
    // image that outlives the call. Callers see it as null and draw nothing.
    static const QImage none;
    switch (source) {
    case Source::cover: return pictures.cover;
    case Source::coverBlurred: return pictures.coverBlurred;
    case Source::oldBlurred: return pictures.oldBlurred;
    case Source::none: break;
    }
    return none;
}

}  // namespace

QList<Layer> plan(QSizeF size, double t, bool hasOld, const Wash& wash) {
    using K = Layer::Kind;
    const auto layer = [](K kind, Source source, double alpha) {
        Layer l;
        l.kind = kind;
        l.source = source;
        l.alpha = alpha;
        return l;
    };
    QList<Layer> layers{layer(K::black, Source::none, 1)};
    const LockStyle& row = LockStyle::of(wash.style);
    if (wash.on()) {
        // This style hides the covers altogether, so the black canvas is the whole plan and t has
        // no effect.
        if (row.wash == LockStyle::Wash::black) return layers;
        // The sharp cover fills the picture here, at full strength whatever t is: this branch
        // returns before the old cover and the fade are reached.
        if (row.wash == LockStyle::Wash::poster) {
            layers.append(layer(K::filling, Source::cover, 1));
            Layer gradient = layer(K::gradient, Source::none, 0.75);
            gradient.topAlpha = 0.1;
            layers.append(gradient);
            return layers;
        }
    }
    // The old cover and its darkening do not depend on t. The new layers fade in over them, and at
    // t = 1 the opaque new cover hides both.
    if (hasOld) {
        layers.append(layer(K::filling, Source::oldBlurred, 1));
        layers.append(layer(K::black, Source::none, kOldDarkening));
    }
    // The new cover's darkening grows with the cover itself. Without a wash, t = 0.5 gives the
    // cover alpha 0.5 and the black above it 0.17.
    const double darkening = wash.on() ? row.veil : 0.34;
    layers.append(layer(K::filling, Source::coverBlurred, t));
    layers.append(layer(K::black, Source::none, darkening * t));
    if (!wash.on()) {
        // Sized from the height alone and centred. A 2000 x 1000 picture gets a side of 420 at
        // (790, 290) with corners of 18.9.
        const double side = kSquareSide * size.height();
        Layer square = layer(K::square, Source::cover, t);
        square.rect = QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side);
        square.cornerRadius = kCornerRadius * side;
        layers.append(square);
    }
    return layers;
}

void drawFilling(QPainter& painter, const QImage& image, QSizeF size, double alpha) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return;
    const double w = image.width(), h = image.height();
    // The larger ratio leaves no bare strip. A 1000 x 1000 image on 1600 x 1000 is scaled by 1.6
    // to 1600 x 1600 and starts at y = -300, losing 300 at the top and at the bottom.
    const double scale = std::max(size.width() / w, size.height() / h);
    const QRectF target((size.width() - w * scale) / 2, (size.height() - h * scale) / 2, w * scale, h * scale);
    // Multiplied into the painter's own opacity and put back afterwards, so one layer's alpha does
    // not carry over to the next.
    const double opacity = painter.opacity();
    painter.setOpacity(opacity * alpha);
    painter.drawImage(target, image);
    painter.setOpacity(opacity);
}

void paint(QPainter& painter, QSizeF size, const QList<Layer>& layers, const Pictures& pictures) {
    const QRectF whole(QPointF(0, 0), size);
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Layer& layer : layers) {
        switch (layer.kind) {
        case Layer::Kind::black: painter.fillRect(whole, QColor::fromRgbF(0, 0, 0, float(layer.alpha))); break;
        case Layer::Kind::filling: drawFilling(painter, pictureOf(layer.source, pictures), size, layer.alpha); break;
        case Layer::Kind::gradient: {
            // Runs from the bottom edge to the top: in painter coordinates the bottom is y =
            // height, so stop 0 takes the layer's alpha and stop 1 its topAlpha.
            QLinearGradient gradient(QPointF(0, size.height()), QPointF(0, 0));
            gradient.setColorAt(0, QColor::fromRgbF(0, 0, 0, float(layer.alpha)));
            gradient.setColorAt(1, QColor::fromRgbF(0, 0, 0, float(layer.topAlpha)));
            painter.fillRect(whole, gradient);
            break;
        }
        case Layer::Kind::square: {
            const QImage& image = pictureOf(layer.source, pictures);
            // Nothing to draw, and the brush scale below would divide by a width of zero.
            if (image.isNull()) break;
            const QRectF square = uprightSquare(layer.rect, size.height());
            // The cover stretched into the square as the brush, so the
            // rounded corners come out smooth.
            QBrush brush(image);
            // The scale acts on the image's pixels first and the move comes after, so pixel (0, 0)
            // lands on the square's corner. A 600-pixel cover in a 420 square is scaled by 0.7.
            // The two axes scale separately, so a cover that is not square is stretched.
            brush.setTransform(QTransform::fromTranslate(square.x(), square.y())
                                   .scale(square.width() / image.width(), square.height() / image.height()));
            // Keeps this layer's pen, brush and opacity from reaching the layers drawn after it.
            painter.save();
            painter.setOpacity(painter.opacity() * layer.alpha);
            painter.setPen(Qt::NoPen);
            painter.setBrush(brush);
            painter.drawRoundedRect(square, layer.cornerRadius, layer.cornerRadius);
            painter.restore();
            break;
        }
        }
    }
    painter.restore();
}

std::optional<QImage> blur(const QImage& image, double radius) {
    if (image.isNull()) return std::nullopt;
    QImage work = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (work.isNull()) return std::nullopt;
    const double sigma = GaussianBlur::sigma(radius);
    // Written so that a NaN also ends here: without a positive deviation the converted image is
    // returned unblurred.
    if (!(sigma > 0)) return work;
    // Radius 60 means a deviation of 30, so the work is done at 3 / 30 = 0.1 of the size: a
    // 1024-pixel side shrinks to 102. Each side keeps at least one pixel, so a very thin image
    // does not vanish.
    const double scale = sigma > kSoftestWorkSigma ? kSoftestWorkSigma / sigma : 1.0;
    if (scale < 1)
        work = work.scaled(std::max(1, int(std::lround(work.width() * scale))),
                           std::max(1, int(std::lround(work.height() * scale))), Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation);
    // The deviation follows the width really reached, not the scale asked for, since rounding
    // moves it a little: 30 * 102 / 1024 is 2.99.
    GaussianBlur::blur(work, sigma * work.width() / image.width(), GaussianBlur::Edges::clamped);
    if (scale < 1) work = work.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Scaling gives a null image when memory runs out; that is reported as no blur rather than
    // passed on.
    if (work.isNull()) return std::nullopt;
    return work;
}

std::optional<QImage> compose(const Inputs& inputs) {
    if (inputs.size.isEmpty() || inputs.cover.isNull()) return std::nullopt;
    // A blurred copy handed in is used as it is and the radius is then ignored. This lets
    // cross-fade steps share one blur instead of repeating it per step.
    const std::optional<QImage> coverBlurred =
        inputs.coverBlurred && !inputs.coverBlurred->isNull() ? inputs.coverBlurred : blur(inputs.cover, inputs.radius);
    if (!coverBlurred) return std::nullopt;
    std::optional<QImage> oldBlurred = inputs.oldBlurred;
    // Unlike the new cover, the old one is optional: if its blur fails, the picture is composed
    // without it, and hasOld keeps its layers out of the plan.
    if ((!oldBlurred || oldBlurred->isNull()) && inputs.old) oldBlurred = blur(*inputs.old, inputs.radius);
    const bool hasOld = oldBlurred && !oldBlurred->isNull();
    // Opaque: the canvas starts black, and the PNG needs no alpha.
    QImage picture(inputs.size, QImage::Format_RGB32);
    if (picture.isNull()) return std::nullopt;
    QPainter painter(&picture);
    const QSizeF size(inputs.size);
    paint(painter, size, plan(size, inputs.t, hasOld, inputs.wash),
          {inputs.cover, *coverBlurred, hasOld ? *oldBlurred : QImage()});
    // Painting must end before the image is moved into the result, as the painter would otherwise
    // still be active on it.
    painter.end();
    return picture;
}

QImage decode(const QByteArray& bytes) { return ImageBytes::decode(bytes, kMaxCoverSide, kMaxCoverBytes); }

std::optional<QByteArray> encode(const QImage& picture) { return ImageBytes::encodePng(picture); }

QString folder() { return QDir::homePath() + QStringLiteral("/Library/Caches/Brimvale"); }

// sweep() depends on this shape: it matches the "wallpaper-" prefix and reads the frame number
// back from between the first two hyphens. The new UUID gives each write its own path, even for a
// repeated frame.
QString fileName(int frame) {
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return QStringLiteral("wallpaper-%1-%2.png").arg(frame).arg(uuid);
}

std::optional<QUrl> write(const QString& folder, const QByteArray& png, int frame, bool sweeping, QString* problem) {
    const QString path = folder + u'/' + fileName(frame);
    // The result is not checked here: without a folder the replace below fails and reports the
    // problem.
    QDir().mkpath(folder);
    if (!SafeFile::replace(path, png, problem)) return std::nullopt;
    // Reached only once the new file is in place, so a failed write costs no older picture.
    if (sweeping) sweep(folder, path);
    return QUrl::fromLocalFile(path);
}

// Collects the matching regular files, orders them newest first and removes those past the first
// kKeptFiles. A missing folder is nothing to do.
void sweep(const QString& folder, const QString& keeping) {
    QDir dir(folder);
    if (!dir.exists()) return;
    struct Entry {
        QString path;
        qint64 modified;  // nanoseconds; the distant past when unknown
    };
    std::vector<Entry> entries;
    const QStringList names = dir.entryList(
        {QStringLiteral("wallpaper-*")}, QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive, QDir::Name);
    for (const QString& name : names) {
        // The filter above also lets through names such as "wallpaper-1.png.tmp"; the last suffix
        // must be exactly "png".
        if (QFileInfo(name).suffix() != QLatin1String("png")) continue;
        const QString path = dir.filePath(name);
        // Regular files only, looked at themselves: a link is never followed
        // nor removed, a FIFO or device never touched.
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        entries.push_back({path, qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec});
    }
    if (entries.size() <= size_t(kKeptFiles)) return;
    // Listed newest number first, so files written within one tick of the
    // file system's clock still leave the latest pictures in place.
    const auto number = [](const QString& path) { return QFileInfo(path).fileName().section(u'-', 1, 1).toLongLong(); };
    std::stable_sort(entries.begin(), entries.end(),
                     [&number](const Entry& a, const Entry& b) { return number(a.path) > number(b.path); });
    // The main order, by time. It has to run second and be stable, so that files with equal times
    // keep the number order from the sort above.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.modified > b.modified; });
    // Both paths are cleaned before comparing, so a doubled slash in the folder cannot get the new
    // file removed.
    const QString kept = QDir::cleanPath(keeping);
    // With 8 files, the entries at 6 and 7 go. If one of them is the file to keep, it stays as a
    // seventh.
    for (size_t i = kKeptFiles; i < entries.size(); ++i)
        if (QDir::cleanPath(entries[i].path) != kept) QFile::remove(entries[i].path);
}

bool acceptable(const QUrl& url, const Fetched& fetched) {
    if (!fetched.reached) return false;
    // A file carries no HTTP status (it is 0), so having been reached is enough.
    if (url.isLocalFile()) return true;
    return fetched.status == 200;
}

void load(const Fetch& fetch, Clock& clock, const QUrl& url, std::function<void(std::optional<QImage>)> done) {
    const QString scheme = url.scheme().toLower();
    if (!fetch || !(url.isLocalFile() || scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        // A refused address is answered through the clock like the other outcomes, so the caller
        // has one path to handle.
        clock.onMain([done = std::move(done)] { done(std::nullopt); });
        return;
    }
    // The clock is held by plain pointer across both hops, so it must outlive the download.
    Clock* hops = &clock;
    fetch(url, [hops, url, done = std::move(done)](const Fetched& fetched) {
        if (acceptable(url, fetched) && !fetched.cover.isNull())
            return hops->onMain([cover = fetched.cover, done] { done(cover); });
        const bool taken = acceptable(url, fetched);
        // An answer that is not accepted goes on with an empty body, which decodes to no image and
        // so ends in none. The body is copied because `fetched` is only a reference for the length
        // of this callback.
        QByteArray body = taken ? fetched.body : QByteArray();
        hops->inBackground([hops, body = std::move(body), done] {
            QImage cover = decode(body);
            hops->onMain([cover = std::move(cover), done] {
                // A null image becomes none, so `done` never receives an optional holding a null
                // picture.
                if (cover.isNull()) return done(std::nullopt);
                done(cover);
            });
        });
    });
}

}  // namespace WallpaperPicture
