// Camera actions: interval actions that move the look-at camera every node
// owns (made on first request by the node). VXActionCamera records the
// target's camera when it starts; VXOrbitCamera moves the camera's eye along
// a sphere around the recorded centre, the way the flip transitions turn a
// scene edge-on.
#pragma once

#include "VXIntervalAction.h"

class VXCamera;

class VXActionCamera : public VXActionInterval {
public:
    static VXActionCamera* actionWithDuration(vxTime d);

    // Same class, same duration.
    VXObject* copy() override;
    // The interval start, then the target's camera (made on demand) is read:
    // centre and eye in points, the up vector as stored. A target that is
    // not a node has no camera; the fields stay as they were.
    void startWithTarget(VXObject* target) override;
    // A reverse-time action around this very action (not a copy).
    VXFiniteTimeAction* reverse() override;

    float centerXOrig() const { return centerXOrig_; }
    float centerYOrig() const { return centerYOrig_; }
    float centerZOrig() const { return centerZOrig_; }
    float eyeZOrig() const { return eyeZOrig_; }
    float upZOrig() const { return upZOrig_; }

    VXActionCamera() = default;

protected:
    ~VXActionCamera() override = default;

    // The target's camera, or null when the target is not a node.
    VXCamera* targetCamera() const;

    float centerXOrig_ = 0.0f;
    float centerYOrig_ = 0.0f;
    float centerZOrig_ = 0.0f;
    float eyeXOrig_ = 0.0f;
    float eyeYOrig_ = 0.0f;
    float eyeZOrig_ = 0.0f;
    float upXOrig_ = 0.0f;
    float upYOrig_ = 0.0f;
    float upZOrig_ = 0.0f;
};

// Moves the eye on a sphere around the recorded centre. Radii are in units of
// the camera's standard eye distance (VXCamera::getZEye()); angle Z is the
// angle from the Z axis (0: the normal view, 90: edge-on), angle X the angle
// in the X-Y plane from the X axis (0 towards +X, 90 towards +Y), both in
// degrees.
class VXOrbitCamera : public VXActionCamera {
public:
    static VXOrbitCamera* actionWithDuration(vxTime t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                             float angleX, float deltaAngleX);
    virtual bool initWithDuration(vxTime t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                                  float angleX, float deltaAngleX);

    // Same class, duration and six values.
    VXObject* copy() override;
    // The camera action's start, then the start angles in radians.
    void startWithTarget(VXObject* target) override;
    // Sets the eye for progress t; the centre and up vector stay.
    void update(vxTime t) override;
    // The target camera's present eye in the orbit's terms: the radius (in
    // standard eye distances), zenith and azimuth (radians). Null
    // out-arguments are skipped; without a node target nothing is written.
    void sphericalRadius(float* newRadius, float* zenith, float* azimuth);

    float radius() const { return radius_; }
    float deltaRadius() const { return deltaRadius_; }
    float angleZ() const { return angleZ_; }
    float deltaAngleZ() const { return deltaAngleZ_; }
    float angleX() const { return angleX_; }
    float deltaAngleX() const { return deltaAngleX_; }

    VXOrbitCamera() = default;

protected:
    ~VXOrbitCamera() override = default;
    using VXActionInterval::initWithDuration;

    float radius_ = 0.0f;
    float deltaRadius_ = 0.0f;
    float angleZ_ = 0.0f;
    float deltaAngleZ_ = 0.0f;
    float angleX_ = 0.0f;
    float deltaAngleX_ = 0.0f;
    float radZ_ = 0.0f;
    float radDeltaZ_ = 0.0f;
    float radX_ = 0.0f;
    float radDeltaX_ = 0.0f;
};
