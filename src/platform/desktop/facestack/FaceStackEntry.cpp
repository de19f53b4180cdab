// The module's one entry: the program finds it by name once it has opened
// the module, and reaches everything else through the table it returns.

#include "platform/desktop/facestack/OpenCvFaceStack.h"

extern "C" __attribute__((visibility("default"))) FaceStack* brimvale_face_stack() {
    return &OpenCvFaceStack::shared();
}
