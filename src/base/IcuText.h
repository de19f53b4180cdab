#pragma once

#include <QString>

#include <unicode/unistr.h>

// ICU's UTF-16 text as a QString (both are UTF-16: a plain copy).
inline QString fromIcu(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}
