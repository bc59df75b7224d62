#pragma once
// OpenGL ES 3.0: the mobile API, which Mesa's llvmpipe also renders without a GPU.
#include <GLES3/gl3.h>
