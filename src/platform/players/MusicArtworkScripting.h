#pragma once

#include "platform/players/ScriptingValue.h"

#include <optional>

// One artwork of a Music track. Each read sends an Apple event and blocks;
// none when the artwork does not answer or answers with nothing.
class MusicArtworkScripting {
public:
    virtual ~MusicArtworkScripting() = default;

    virtual std::optional<ScriptingValue> rawData() = 0;
    virtual std::optional<ScriptingValue> data() = 0;
};
