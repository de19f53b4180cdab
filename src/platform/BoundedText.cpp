/*
 * Cuts text to a bounded number of UTF-16 units, leaving shorter text untouched.
 */
#include "platform/BoundedText.h"

namespace BoundedText {

QString cut(QString text, qsizetype most) {
    if (most <= 0) return {};
    if (text.size() <= most) return text;
    // With `most` 5 and a high surrogate at index 4, four units stay, so no half pair is left.
    text.truncate(text.at(most - 1).isHighSurrogate() ? most - 1 : most);
    // Truncating keeps the old capacity; this releases the memory of a long original.
    text.squeeze();
    return text;
}

QString player(QString text) { return cut(std::move(text), kPlayerChars); }

}  // namespace BoundedText
