/*
 * Builds the engine's 3D camera by multiplying matrices onto the current GL stack: the projection
 * gets the frustum, the model-view the eye's transform.
 */
#include "vxGLU.h"

#include <cmath>

#include "vxGL.h"
#include "vxNumbers.h"

namespace vexel {

void loadPerspectiveProjection(float width, float height, float zEye) {
    glViewport(0, 0, vxgl::sizeOf(width), vxgl::sizeOf(height));
    glMatrixMode(GL_PROJECTION);
    // Both helpers multiply rather than replace, so without each reset a repeated call would
    // compound the previous matrices.
    glLoadIdentity();
    gluPerspective(60.0f, width / height, 0.5f, 1500.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(width / 2, height / 2, zEye, width / 2, height / 2, 0.0f, 0.0f, 1.0f, 0.0f);
}

void gluPerspective(float fovy, float aspect, float zNear, float zFar) {
    // Dividing by 360 halves the angle while converting to radians: 60 degrees gives tan(30°) *
    // 0.5, about 0.289, at the near plane.
    const float ymax = std::tan(fovy * vxPI / 360.0f) * zNear;
    const float ymin = -ymax;
    const float xmin = ymin * aspect;
    const float xmax = ymax * aspect;
    glFrustumf(xmin, xmax, ymin, ymax, zNear, zFar);
}

namespace {

void normalise(float v[3]) {
    const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len != 0.0f) {
        v[0] /= len;
        v[1] /= len;
        v[2] /= len;
    }
}

void cross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

void gluLookAt(float eyeX, float eyeY, float eyeZ, float centerX, float centerY, float centerZ, float upX, float upY,
               float upZ) {
    float z[3] = {eyeX - centerX, eyeY - centerY, eyeZ - centerZ};
    normalise(z);
    const float up[3] = {upX, upY, upZ};
    float x[3];
    // An up vector parallel to the view direction gives a zero x, and then a zero y.
    cross(up, z, x);
    float y[3];
    cross(z, x, y);  // from x before it is normalised
    normalise(x);
    normalise(y);
    // GL reads columns first, so the axes become the rotation's rows.
    const GLfloat m[16] = {
        x[0], y[0], z[0], 0.0f,  //
        x[1], y[1], z[1], 0.0f,  //
        x[2], y[2], z[2], 0.0f,  //
        0.0f, 0.0f, 0.0f, 1.0f,
    };
    glMultMatrixf(m);
    // Multiplied last, so it applies to vertices first: the eye moves to the origin before the
    // rotation.
    glTranslatef(-eyeX, -eyeY, -eyeZ);
}

}  // namespace vexel
