/*
 * Keeps a look-at view and multiplies it into the current GL matrix on request. The setters store
 * values and raise the dirty flag that locate tests, and restore lowers it again, so a restored
 * camera leaves the matrix alone.
 */
#include "VXCamera.h"

#include "GL/vxGLU.h"
#include "Support/vxMacros.h"

bool VXCamera::init() {
    restore();
    return true;
}

void VXCamera::restore() {
    eyeX_ = eyeY_ = 0.0f;
    eyeZ_ = getZEye();

    centerX_ = centerY_ = centerZ_ = 0.0f;

    upX_ = 0.0f;
    upY_ = 1.0f;
    upZ_ = 0.0f;

    dirty_ = false;
}

// Tiny but not zero: with the eye exactly on the center, the look-at would have no viewing
// direction.
float VXCamera::getZEye() { return 1.1920929e-07f; }

void VXCamera::setEyeX(float eyeX, float eyeY, float eyeZ) {
    eyeX_ = eyeX * __vxContentScaleFactor;
    eyeY_ = eyeY * __vxContentScaleFactor;
    // At a scale factor of 2, a z of 10 is stored as 20, and eyeX divides it back to 10.
    eyeZ_ = eyeZ * __vxContentScaleFactor;
    dirty_ = true;
}

void VXCamera::setCenterX(float centerX, float centerY, float centerZ) {
    centerX_ = centerX * __vxContentScaleFactor;
    centerY_ = centerY * __vxContentScaleFactor;
    centerZ_ = centerZ * __vxContentScaleFactor;
    dirty_ = true;
}

void VXCamera::setUpX(float upX, float upY, float upZ) {
    // Not scaled, because the up vector is a direction and its length doesn't affect the look-at.
    upX_ = upX;
    upY_ = upY;
    upZ_ = upZ;
    dirty_ = true;
}

void VXCamera::eyeX(float* eyeX, float* eyeY, float* eyeZ) const {
    if (eyeX) *eyeX = eyeX_ / __vxContentScaleFactor;
    if (eyeY) *eyeY = eyeY_ / __vxContentScaleFactor;
    if (eyeZ) *eyeZ = eyeZ_ / __vxContentScaleFactor;
}

void VXCamera::centerX(float* centerX, float* centerY, float* centerZ) const {
    if (centerX) *centerX = centerX_ / __vxContentScaleFactor;
    if (centerY) *centerY = centerY_ / __vxContentScaleFactor;
    if (centerZ) *centerZ = centerZ_ / __vxContentScaleFactor;
}

void VXCamera::upX(float* upX, float* upY, float* upZ) const {
    if (upX) *upX = upX_;
    if (upY) *upY = upY_;
    if (upZ) *upZ = upZ_;
}

void VXCamera::locate() {
    if (dirty_) vexel::gluLookAt(eyeX_, eyeY_, eyeZ_, centerX_, centerY_, centerZ_, upX_, upY_, upZ_);
}

std::string VXCamera::description() const {
    return vxFormat("<%@ = %08X | center = (%.2f,%.2f,%.2f)>", className(), vxAddr(this), centerX_, centerY_, centerZ_);
}
