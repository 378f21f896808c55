// The per-node look-at camera. A node makes its camera on first request; the
// camera is applied (locate) only once one of its setters made it dirty.
// Eye and center are kept in pixels and given and read in points; the up
// vector is kept as given.
#pragma once

#include <string>

#include "Support/vxObject.h"

class VXCamera : public VXObject {
public:
    VXCamera() = default;

    // Base initialisation, then restore().
    virtual bool init();
    // Eye (0, 0, getZEye()), center (0, 0, 0), up (0, 1, 0), not dirty.
    void restore();
    // The standard eye distance: 2^-23, the single-precision epsilon.
    static float getZEye();

    // In points; stored times the content scale factor. Each makes the
    // camera dirty.
    void setEyeX(float eyeX, float eyeY, float eyeZ);
    void setCenterX(float centerX, float centerY, float centerZ);
    // Stored as given; makes the camera dirty.
    void setUpX(float upX, float upY, float upZ);

    // The eye and center in points, the up vector as stored. Null
    // out-arguments are skipped.
    void eyeX(float* eyeX, float* eyeY, float* eyeZ) const;
    void centerX(float* centerX, float* centerY, float* centerZ) const;
    void upX(float* upX, float* upY, float* upZ) const;

    bool dirty() const { return dirty_; }
    void setDirty(bool dirty) { dirty_ = dirty; }

    // When dirty: multiplies the current GL matrix by the look-at of the
    // stored eye, center and up; else nothing. Never clears the flag.
    void locate();

    // "<VXCamera = 0x... | center = (x,y,z)>" with the stored center.
    std::string description() const override;

protected:
    ~VXCamera() override = default;

private:
    float eyeX_ = 0.0f, eyeY_ = 0.0f, eyeZ_ = 0.0f;
    float centerX_ = 0.0f, centerY_ = 0.0f, centerZ_ = 0.0f;
    float upX_ = 0.0f, upY_ = 0.0f, upZ_ = 0.0f;
    bool dirty_ = false;
};
