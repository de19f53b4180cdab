#include "ui/paint/TurnedImage.h"

#include "ui/paint/RowBands.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Two premultiplied ARGB pixels side by side in memory, `w` (0…256) parts of
// the second to 256 − w of the first. Both steps of the turn read such
// pairs: two neighbouring source columns of a row, then two neighbouring
// rows of the column blended from them.
#ifdef __SSE2__
// The weights as eight 16-bit lanes, 256 − w under the first pixel's four
// channels and w under the second's.
struct WeightLanes {
    __m128i at[257];
};

const WeightLanes& weightLanes() {
    static const WeightLanes lanes = [] {
        WeightLanes all;
        for (int w = 0; w <= 256; ++w) {
            const auto a = short(256 - w);
            const auto b = short(w);
            all.at[w] = _mm_set_epi16(b, b, b, b, a, a, a, a);
        }
        return all;
    }();
    return lanes;
}

inline quint32 mixPair(const quint32* pair, const __m128i& weights) {
    const __m128i zero = _mm_setzero_si128();
    __m128i both = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair)), zero);
    // 255 · 256 is the largest product and the largest sum: the weights add
    // up to 256, so no lane overflows.
    both = _mm_mullo_epi16(both, weights);
    both = _mm_srli_epi16(_mm_add_epi16(both, _mm_srli_si128(both, 8)), 8);
    return quint32(_mm_cvtsi128_si32(_mm_packus_epi16(both, both)));
}
#endif

// The same for two pixels apart: the red-blue and alpha-green pairs of
// channels each fit one 32-bit product.
inline quint32 mix(quint32 a, quint32 b, quint32 w) {
    const quint32 v = 256 - w;
    const quint32 rb = (((a & 0x00ff00ffu) * v + (b & 0x00ff00ffu) * w) >> 8) & 0x00ff00ffu;
    const quint32 ag = (((a >> 8) & 0x00ff00ffu) * v + ((b >> 8) & 0x00ff00ffu) * w) & 0xff00ff00u;
    return rb | ag;
}

// One device column of the turned face: the two neighbouring source columns
// it blends, and where its rows fall in the source. Rows are stepped in
// fixed point, 16 bits of fraction, so the inner loop does whole-number
// work only.
struct Column {
    int left = 0;           // source column of weight 256 − across; left + 1 has weight across
    quint32 across = 0;     // 0…256
    quint32 covered = 256;  // how much of the device column the face covers, 0…256
    qint64 first = 0;       // source row of the layer's row 0
    qint64 step = 0;        // and its change from one row to the next
    int top = 0;            // layer rows [top, bottom) that touch the face
    int bottom = 0;
};

constexpr double kOne = 65536;

}  // namespace

namespace TurnedImage {

QImage render(const QImage& picture, const Turn& turn, QPoint& origin) {
    origin = {};
    if (picture.isNull() || turn.side <= 0 || turn.scale <= 0 || turn.eye <= 0) return {};
    const double radians = turn.angle * std::numbers::pi / 180;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    if (std::abs(cosine) < 1e-6) return {};
    const double half = turn.side / 2;
    // Depth divisors at the face's two side edges; the eye stands in front
    // of the whole face only when both are positive.
    const double wLeft = 1 - half * sine / turn.eye;
    const double wRight = 1 + half * sine / turn.eye;
    if (wLeft <= 0 || wRight <= 0) return {};

    QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Pairs of columns are read, so a face needs two.
    if (image.width() < 2) image = image.scaled(2, image.height());
    const int width = image.width();
    const int height = image.height();
    const double perPointX = width / turn.side;
    const double perPointY = height / turn.side;
    const double k = turn.scale;

    // The face's side edges on the device, and its bounds a pixel wider all
    // round.
    const double xa = turn.centre.x() + k * (-half * cosine / wLeft);
    const double xb = turn.centre.x() + k * (half * cosine / wRight);
    const double leftEdge = std::min(xa, xb);
    const double rightEdge = std::max(xa, xb);
    const double reach = k * half / std::min(wLeft, wRight);
    const int x0 = int(std::floor(leftEdge)) - 1;
    const int x1 = int(std::ceil(rightEdge)) + 1;
    const int y0 = int(std::floor(turn.centre.y() - reach)) - 1;
    const int y1 = int(std::ceil(turn.centre.y() + reach)) + 1;
    const int columns = x1 - x0;
    const int rows = y1 - y0;
    if (columns <= 0 || rows <= 0) return {};

    // The layer is filled column by column, so it is first made on its side:
    // each device column one run in memory. Written down the picture
    // itself, every pixel of a column lands in another cache line, and with
    // the source rows read beside them that overflows the core's first
    // cache (shared with its sibling thread on a busy machine).
    std::vector<quint32> sideways(std::size_t(columns) * std::size_t(rows), 0);
    const uchar* const bits = image.constBits();
    const qsizetype stride = image.bytesPerLine();
    // One source column pair blended, row −1 and row `height` transparent
    // around it, so the vertical blend reads pairs without a bounds check.
    std::vector<quint32> blended(std::size_t(height) + 2, 0);
#ifdef __SSE2__
    const WeightLanes& lanes = weightLanes();
#endif

    for (int i = 0; i < columns; ++i) {
        // Across, the face's side edges are cut by how much of each device
        // column they cover: turned far, one device column spans many
        // source columns, and sampling alone would leave the edge jagged.
        const double overlap = std::min(x0 + i + 1.0, rightEdge) - std::max(x0 + i + 0.0, leftEdge);
        if (overlap <= 0) continue;
        // The device column's centre, from the face's centre in points, back
        // to the point of the face that lands there.
        const double X = (x0 + i + 0.5 - turn.centre.x()) / k;
        const double d = cosine - X * sine / turn.eye;
        if (d * cosine <= 0) continue;
        Column c;
        c.covered = quint32(std::lround(std::min(1.0, overlap) * 256));
        const double x = std::clamp(X / d, -half, half);
        const double u = std::clamp((x + half) * perPointX - 0.5, 0.0, width - 1.0);
        c.left = std::min(int(u), width - 2);
        c.across = quint32(std::lround((u - c.left) * 256));
        const double w = 1 + x * sine / turn.eye;
        const double step = w * perPointY / k;
        const double first = ((y0 + 0.5 - turn.centre.y()) / k * w + half) * perPointY - 0.5;
        c.first = std::llround(first * kOne);
        c.step = std::llround(step * kOne);
        // Rows whose source row lies within (−1, height).
        c.top = std::max(0, int(std::floor((-1 - first) / step)) - 1);
        c.bottom = std::min(rows, int(std::ceil((height - first) / step)) + 1);
        while (c.top < c.bottom && c.first + c.step * c.top <= -qint64(kOne)) ++c.top;
        while (c.bottom > c.top && c.first + c.step * (c.bottom - 1) >= qint64(height) * qint64(kOne)) --c.bottom;
        if (c.top >= c.bottom) continue;

        // The source rows this column reads, blended across once each.
        const int yFirst = std::max(0, int((c.first + c.step * c.top) >> 16));
        const int yLast = std::min(height - 1, int((c.first + c.step * (c.bottom - 1)) >> 16) + 1);
#ifdef __SSE2__
        const __m128i& across = lanes.at[c.across];
#endif
        for (int y = yFirst; y <= yLast; ++y) {
            const quint32* pair = reinterpret_cast<const quint32*>(bits + stride * y) + c.left;
#ifdef __SSE2__
            blended[std::size_t(y) + 1] = mixPair(pair, across);
#else
            blended[std::size_t(y) + 1] = mix(pair[0], pair[1], c.across);
#endif
        }
        // Then down the column, each row between two blended ones.
        quint32* pixel = sideways.data() + std::size_t(i) * std::size_t(rows) + c.top;
        for (int j = c.top; j < c.bottom; ++j, ++pixel) {
            const qint64 v = c.first + c.step * j;
            const std::size_t y = std::size_t((v >> 16) + 1);  // row −1 is blended[0]
            const auto down = quint32((v >> 8) & 0xff);
#ifdef __SSE2__
            quint32 value = mixPair(blended.data() + y, lanes.at[down]);
#else
            quint32 value = mix(blended[y], blended[y + 1], down);
#endif
            if (c.covered != 256) value = mix(0, value, c.covered);
            *pixel = value;
        }
        // Rows read by this column are overwritten by the next before use,
        // except the transparent rows around the picture, never written.
    }

    // Then stood upright, in tiles small enough that both sides of one stay
    // in the cache.
    QImage layer(columns, rows, QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) return {};
    uchar* const out = layer.bits();
    const qsizetype outStride = layer.bytesPerLine();
    constexpr int kTile = 16;
    for (int j0 = 0; j0 < rows; j0 += kTile) {
        const int j1 = std::min(rows, j0 + kTile);
        for (int i0 = 0; i0 < columns; i0 += kTile) {
            const int i1 = std::min(columns, i0 + kTile);
            for (int j = j0; j < j1; ++j) {
                auto* row = reinterpret_cast<quint32*>(out + outStride * j);
                const quint32* column = sideways.data() + j;
                for (int i = i0; i < i1; ++i) row[i] = column[std::size_t(i) * std::size_t(rows)];
            }
        }
    }
    origin = {x0, y0};
    return layer;
}

bool draw(QPainter& painter, const QImage& image, const QRectF& square, double angle, double eye) {
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || std::abs(device.m11() - device.m22()) > 1e-9)
        return false;
    Turn turn;
    turn.side = square.width();
    turn.angle = angle;
    turn.eye = eye;
    turn.scale = device.m11();
    turn.centre = device.map(square.center());
    QPoint origin;
    const QImage layer = render(image, turn, origin);
    if (layer.isNull()) return true;
    // Placed pixel for pixel: the world transform that makes the device
    // transform a plain shift to the layer's origin.
    painter.save();
    painter.setWorldTransform(QTransform::fromTranslate(origin.x(), origin.y()) * device.inverted() *
                              painter.worldTransform());
    // A placed picture is still blended span by span, one per row: in bands
    // it stays on this thread (see RowBands).
    RowBands::paint(painter, QRectF(0, 0, layer.width(), layer.height()),
                    [&](int) { painter.drawImage(QPoint(0, 0), layer); });
    painter.restore();
    return true;
}

}  // namespace TurnedImage
