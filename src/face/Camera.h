#pragma once

// The camera of the face scan. So far only which camera to use; the capture
// pipeline comes with face unlock.
class Camera {
public:
    enum class Source { builtIn, iPhone };
};
