#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

// A value a player hands out untyped (a Music artwork's raw data): plain
// bytes, an Apple event descriptor, an image, a reference to an object that
// must be fetched to get its value, or a value of some other type.
struct ScriptingValue {
    struct Descriptor {
        QByteArray data;  // the descriptor's bytes
    };
    struct Reference {
        // Fetches the referred value; none when it has none. Sends an Apple
        // event, so it blocks like any other scripting call.
        std::function<std::optional<ScriptingValue>()> get;
    };
    struct Other {
        QString typeName;  // the value's type, unqualified
    };
    std::variant<QByteArray, Descriptor, QImage, Reference, Other> content;
};
