// The perspective and look-at matrices that desktop GL takes from its
// utility library, for OpenGL ES 1.1, which has neither. Both multiply the
// current GL matrix, in single precision.
#pragma once

#include "vxGL.h"

namespace vexel {

// A perspective frustum: `fovy` is the vertical field of view in degrees,
// `aspect` width over height, and the near and far planes are distances.
void gluPerspective(float fovy, float aspect, float zNear, float zFar);

// The viewing transform of an eye at `eye` looking at `center`, with `up` as
// the upward direction. Vectors of length 0 stay unnormalised (so an eye at
// the centre collapses everything to one point instead of failing).
void gluLookAt(float eyeX, float eyeY, float eyeZ, float centerX, float centerY, float centerZ, float upX, float upY,
               float upZ);

// The default 3D projection over a surface of `width` x `height` pixels:
// the viewport, a 60 degree perspective (near 0.5, far 1500) and an eye at
// `zEye` above the surface's centre, looking straight down at it. Leaves
// the model-view matrix current.
void loadPerspectiveProjection(float width, float height, float zEye);

}  // namespace vexel
