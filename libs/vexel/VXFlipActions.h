// The instant actions that mirror a sprite: VXFlipX and VXFlipY set the
// target sprite's horizontal or vertical mirroring when they start. Each
// reverses into the same class with the negated flag.
#pragma once

#include "VXInstantAction.h"

class VXFlipX : public VXActionInstant {
public:
    VXFlipX() = default;

    static VXFlipX* actionWithFlipX(bool x);
    virtual bool initWithFlipX(bool x);

    // A new, unstarted VXFlipX with the same flag (tag -1).
    VXObject* copy() override;
    // The base start, then the target sprite's setFlipX (other targets are
    // left alone).
    void startWithTarget(VXObject* target) override;
    // A new VXFlipX with the negated flag.
    VXFiniteTimeAction* reverse() override;

    bool flipX() const { return flipX_; }

protected:
    ~VXFlipX() override = default;

    bool flipX_ = false;
};

class VXFlipY : public VXActionInstant {
public:
    VXFlipY() = default;

    static VXFlipY* actionWithFlipY(bool y);
    virtual bool initWithFlipY(bool y);

    VXObject* copy() override;
    void startWithTarget(VXObject* target) override;
    // A new VXFlipY with the negated flag.
    VXFiniteTimeAction* reverse() override;

    bool flipY() const { return flipY_; }

protected:
    ~VXFlipY() override = default;

    bool flipY_ = false;
};
