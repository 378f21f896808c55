/*
 * Swings the eye of a node's camera over a sphere while the centre stays put. Starting records
 * where the camera stands, and each update then works out the eye afresh from the progress and the
 * recorded centre, so no rounding error builds up from frame to frame. An orbit therefore has to
 * be started before it is updated: the start also turns the first angles into radians. The camera
 * is looked up through the target on every call.
 */
#include "VXActionCamera.h"

#include <cfloat>
#include <cmath>

#include "VXCamera.h"
#include "VXNode.h"
#include "vxNumbers.h"

namespace {

// The inverse sine and cosine are defined on [-1, 1] only. Rounding in the
// lengths (or a length that underflowed) can put a quotient just outside;
// it is brought back so the angles never become NaN. A NaN quotient (from
// infinite coordinates) becomes -1.
float clampUnit(float v) { return fminf(fmaxf(v, -1.0f), 1.0f); }

}  // namespace

// ---------------------------------------------------------------------------
// VXActionCamera

VXActionCamera* VXActionCamera::actionWithDuration(vxTime d) {
    return vxNewAutoreleased<VXActionCamera>([d](VXActionCamera* a) { return a->initWithDuration(d); });
}

VXObject* VXActionCamera::copy() {
    VX_REQUIRE_EXACT_CLASS(VXActionCamera, "copy");
    vxTime d = duration_;
    return vxNewInitialized<VXActionCamera>([d](VXActionCamera* a) { return a->initWithDuration(d); });
}

// The cast gives null for a null target as well as for one that isn't a node, so callers must test
// the result, also once stop() has cleared the target.
VXCamera* VXActionCamera::targetCamera() const {
    VXNode* node = dynamic_cast<VXNode*>(target_);
    return node ? node->camera() : nullptr;
}

void VXActionCamera::startWithTarget(VXObject* target) {
    // This must come first: targetCamera() reads target_, which the interval's start sets.
    VXActionInterval::startWithTarget(target);
    VXCamera* camera = targetCamera();
    if (!camera) return;
    camera->centerX(&centerXOrig_, &centerYOrig_, &centerZOrig_);
    camera->eyeX(&eyeXOrig_, &eyeYOrig_, &eyeZOrig_);
    camera->upX(&upXOrig_, &upYOrig_, &upZOrig_);
}

VXFiniteTimeAction* VXActionCamera::reverse() { return VXReverseTime::actionWithAction(this); }

// ---------------------------------------------------------------------------
// VXOrbitCamera

VXOrbitCamera* VXOrbitCamera::actionWithDuration(vxTime t, float radius, float deltaRadius, float angleZ,
                                                 float deltaAngleZ, float angleX, float deltaAngleX) {
    return vxNewAutoreleased<VXOrbitCamera>([&](VXOrbitCamera* a) {
        return a->initWithDuration(t, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX);
    });
}

bool VXOrbitCamera::initWithDuration(vxTime t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                     float angleX, float deltaAngleX) {
    if (!VXActionInterval::initWithDuration(t)) return false;
    radius_ = radius;
    deltaRadius_ = deltaRadius;
    angleZ_ = angleZ;
    deltaAngleZ_ = deltaAngleZ;
    angleX_ = angleX;
    deltaAngleX_ = deltaAngleX;
    // The sweeps are converted once here, while the start angles are converted on each start.
    radDeltaZ_ = deltaAngleZ * vxRadiansPerDegree;
    radDeltaX_ = deltaAngleX * vxRadiansPerDegree;
    return true;
}

VXObject* VXOrbitCamera::copy() {
    VX_REQUIRE_EXACT_CLASS(VXOrbitCamera, "copy");
    return vxNewInitialized<VXOrbitCamera>([this](VXOrbitCamera* a) {
        return a->initWithDuration(duration_, radius_, deltaRadius_, angleZ_, deltaAngleZ_, angleX_, deltaAngleX_);
    });
}

void VXOrbitCamera::startWithTarget(VXObject* target) {
    VXActionCamera::startWithTarget(target);
    radZ_ = angleZ_ * vxRadiansPerDegree;
    radX_ = angleX_ * vxRadiansPerDegree;
}

void VXOrbitCamera::update(vxTime t) {
    VXCamera* camera = targetCamera();
    if (!camera) return;

    // The result is absolute, so calls with the same t give the same eye. With radius 1, angle Z
    // going from 0 to 90 and angle X 0, t = 0 puts the eye straight in front of the centre at +Z,
    // and t = 1 puts it at the same distance along +X, edge-on.
    float r = (radius_ + deltaRadius_ * t) * VXCamera::getZEye();
    float za = radZ_ + radDeltaZ_ * t;
    float xa = radX_ + radDeltaX_ * t;

    float i = sinf(za) * cosf(xa) * r + centerXOrig_;
    float j = sinf(za) * sinf(xa) * r + centerYOrig_;
    float k = cosf(za) * r + centerZOrig_;

    camera->setEyeX(i, j, k);
}

void VXOrbitCamera::sphericalRadius(float* newRadius, float* zenith, float* azimuth) {
    VXCamera* camera = targetCamera();
    if (!camera) return;

    float ex, ey, ez, cx, cy, cz;
    camera->eyeX(&ex, &ey, &ez);
    camera->centerX(&cx, &cy, &cz);

    float x = ex - cx;
    float y = ey - cy;
    float z = ez - cz;

    float r = sqrtf(x * x + y * y + z * z);
    float s = sqrtf(x * x + y * y);
    // Keeps the divisions below defined. An eye straight in front of the centre has x and y 0, so
    // y / s is 0 and the azimuth comes out as 0.
    if (s == 0.0f) s = FLT_EPSILON;
    if (r == 0.0f) r = FLT_EPSILON;

    if (zenith) *zenith = acosf(clampUnit(z / r));
    if (azimuth) {
        // The arc sine covers just -90 to 90 degrees, so an eye on the -X side is mirrored: x =
        // -1, y = 0 gives a = 0 and an azimuth of pi.
        float a = asinf(clampUnit(y / s));
        *azimuth = x < 0 ? vxPI - a : a;
    }
    if (newRadius) *newRadius = r / VXCamera::getZEye();
}
