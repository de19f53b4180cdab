#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

#include "lockscreen/LockScreenStyle.h"

class Clock;
class QPainter;

// The pictures the cover wallpaper puts on the desktop: a black canvas with
// the old cover blurred and darkened, the new cover blurred and faded in by
// the progress t, and in front a sharp square copy of the new cover with
// rounded corners. While the lock screen's backdrop draws its own style above
// the lock screen (the wash), the picture is only a background that suits
// that style and carries no square.
//
// What is drawn is first a plan (layers, rectangles, alphas), pure data; the
// painter carries it out. Composing, blurring and encoding are pure and safe
// on any thread; writing and sweeping touch the cache folder.
namespace WallpaperPicture {

// The cross-fade: 12 steps at progress i / 13, at 0.35 of the screen's
// pixels, reusing blurs of radius 21; the final picture blurs at radius 60.
inline constexpr int kSteps = 12;
inline constexpr double kStepScale = 0.35;
inline constexpr double kStepRadius = 21;
inline constexpr double kFinalRadius = 60;
inline constexpr double kStepPause = 0.04;
// The old layer's darkening, in every mode.
inline constexpr double kOldDarkening = 0.34;
// The sharp square: its side against the picture's height, its corners against its side.
inline constexpr double kSquareSide = 0.42;
inline constexpr double kCornerRadius = 0.045;
// A cover's longest side once decoded, in pixels: a cover from a web page
// may be enormous, and everything past this only costs the blur time.
inline constexpr int kMaxCoverSide = 1024;
// A cover's bytes beyond this are not taken.
inline constexpr qint64 kMaxCoverBytes = 16 * 1024 * 1024;
// How many picture files the cache folder keeps.
inline constexpr int kKeptFiles = 6;

// The two facts of a call that make it a wash, and the style it suits.
struct Wash {
    bool locked = false;
    bool backdrop = false;
    LockScreenStyle style = LockScreenStyle::constellation;
    bool on() const { return locked && backdrop; }
};

// Which picture a layer draws.
enum class Source { none, cover, coverBlurred, oldBlurred };

// One layer of a picture, back to front. Rectangles have their origin at the
// picture's lower-left corner, y up.
struct Layer {
    enum class Kind {
        black,     // the whole picture filled with black at `alpha`
        filling,   // `source` covering the picture, centred, at `alpha`
        gradient,  // black from `alpha` at the bottom to `topAlpha` at the top
        square,    // `source` stretched into `rect`, clipped to corners of `cornerRadius`, at `alpha`
    };
    Kind kind = Kind::black;
    Source source = Source::none;
    double alpha = 1;
    double topAlpha = 0;
    QRectF rect;
    double cornerRadius = 0;
    bool operator==(const Layer&) const = default;
};

// The layers of a picture of `size` at progress `t`; `hasOld` when there is
// an old (blurred) cover to fade from.
QList<Layer> plan(QSizeF size, double t, bool hasOld, const Wash& wash);

// The pictures a plan's layers name.
struct Pictures {
    QImage cover;
    QImage coverBlurred;
    QImage oldBlurred;
};
// Carries out `layers` over a picture of `size` (in the painter's units).
void paint(QPainter& painter, QSizeF size, const QList<Layer>& layers, const Pictures& pictures);

// Draws `image` covering `size` completely, centred, scaled by the larger of
// the two ratios, at `alpha`; the overflow is cut off by the picture's edges.
void drawFilling(QPainter& painter, const QImage& image, QSizeF size, double alpha);

// `image` blurred by `radius` (a radius reads as twice the standard
// deviation), its edges clamped so they do not fade, cropped to the image's
// own extent. Wide blurs are worked at a reduced scale. None for a null image.
std::optional<QImage> blur(const QImage& image, double radius);

struct Inputs {
    QImage cover;                        // the sharp new cover
    std::optional<QImage> coverBlurred;  // given for cross-fade steps
    std::optional<QImage> old;           // the cover shown before
    std::optional<QImage> oldBlurred;
    QSize size;                    // pixels
    double t = 1;                  // progress
    double radius = kFinalRadius;  // for a missing blurred copy
    Wash wash;
};
// One picture of `inputs.size`: none when the new cover cannot be blurred or
// the size is empty.
std::optional<QImage> compose(const Inputs& inputs);

// A downloaded cover's bytes as an image no larger than kMaxCoverSide on its
// longest side; a null image when they are not an image or are too many.
QImage decode(const QByteArray& bytes);
// The picture as PNG; none when it cannot be encoded.
std::optional<QByteArray> encode(const QImage& picture);

// ~/Library/Caches/Brimvale.
QString folder();
// "wallpaper-<frame>-<UUID>.png", the UUID new and upper-case.
QString fileName(int frame);
// Writes `png` into `folder` under the name for `frame` and gives its
// address; none, with the reason in `problem`, when the file could not be
// written whole (a full disk): no desktop is ever pointed at a missing
// picture. When `sweeping`, the folder is swept keeping the new file.
std::optional<QUrl> write(const QString& folder, const QByteArray& png, int frame, bool sweeping,
                          QString* problem = nullptr);
// Leaves only the kKeptFiles newest "wallpaper-*.png" regular files of
// `folder` (never `keeping`); symbolic links and anything else are left alone.
void sweep(const QString& folder, const QString& keeping);

// What a download brought: whether an answer came, its HTTP status (0 for
// a file) and its body, or the cover already decoded (by the program's one
// image cache, which the island's views share), taken as it is.
struct Fetched {
    bool reached = false;
    int status = 0;
    QByteArray body;
    QImage cover = QImage();
};
// Starts downloading `url`; `done` runs once, on any thread, with what came.
using Fetch = std::function<void(const QUrl& url, std::function<void(const Fetched&)> done)>;
// Whether what came is a cover: any file, or an HTTP answer of 200 alone.
bool acceptable(const QUrl& url, const Fetched& fetched);
// Downloads the cover at `url` through `fetch` and decodes it off the main
// thread (unless it came decoded); `done` runs on the main thread with the
// cover, or none when the download failed, was refused or is no image.
void load(const Fetch& fetch, Clock& clock, const QUrl& url, std::function<void(std::optional<QImage>)> done);

}  // namespace WallpaperPicture
