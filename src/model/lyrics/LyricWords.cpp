#include "model/lyrics/LyricWords.h"

#include <QTextBoundaryFinder>

#include <array>

namespace {

// Grapheme clusters in a word. A short word borrows a stack buffer for the
// finder's attributes, as this runs for each word of a line on every frame.
int userPerceivedLength(QStringView word) {
    std::array<unsigned char, 64> buffer;
    const bool fits = word.size() + 1 <= qsizetype(buffer.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, word.data(), word.size(), fits ? buffer.data() : nullptr,
                               fits ? qsizetype(buffer.size()) : 0);
    int count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

}  // namespace

LyricWords::LyricWords(const QString& text) {
    // Each word first holds the weight of the words before it, then that sum's share of the total.
    int total = 0;
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype to = text.indexOf(u' ', from);
        if (to < 0) to = text.size();
        if (to > from) {
            const QStringView piece = QStringView(text).sliced(from, to - from);
            words.append(Word{piece.toString(), double(total)});
            total += userPerceivedLength(piece) + 1;
        }
        from = to + 1;
    }
    for (auto& word : words) word.start /= total;
}

int LyricWords::litCount(double progress) const {
    double p = progress / 0.92;
    if (p > 1) p = 1;
    int lit = 0;
    // Starts ascend, so the lit words are a prefix. A NaN progress lights none.
    while (lit < words.size() && words[lit].start <= p) ++lit;
    return lit;
}
