// Camera and tween actions: an orbit of plus or minus 90 degrees ending on
// the expected side, the camera read at start, the spherical position never
// NaN, the camera action's reverse, copies; a tween reaching its value,
// reversing and copying, properties by name and an unknown name.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "actionFixture.h"
#include "VXActionCamera.h"
#include "VXActionTween.h"
#include "VXCamera.h"

using namespace actiontest;

namespace {

using CameraTweenTest = ActionFixture;

struct Vec3 {
    float x, y, z;
};

Vec3 eyeOf(VXNode* node) {
    Vec3 v{};
    node->camera()->eyeX(&v.x, &v.y, &v.z);
    return v;
}

TEST_F(CameraTweenTest, OrbitOfNinetyDegreesEndsOnTheExpectedSide) {
    const float zeye = VXCamera::getZEye();
    struct Case {
        float deltaZ, angleX;
        float x, y;  // expected eye, in standard distances
    } cases[] = {
        {90, 0, 1, 0},    // towards +X
        {-90, 0, -1, 0},  // towards -X
        {90, 90, 0, 1},   // towards +Y
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(num(c.deltaZ) + " from angle X " + num(c.angleX));
        VXNode* node = VXNode::node();
        node->onEnter();
        VXOrbitCamera* orbit = VXOrbitCamera::actionWithDuration(1.0f, 1, 0, 0, c.deltaZ, c.angleX, 0);
        node->runAction(orbit);
        tick(0);
        // Angle Z 0: the normal view, the eye on the Z axis.
        Vec3 e = eyeOf(node);
        EXPECT_NEAR(e.x, 0, zeye * 1e-6f);
        EXPECT_EQ(e.z, zeye);
        EXPECT_TRUE(node->camera()->dirty());
        tick(0.5f);
        tick(0.5f);
        EXPECT_EQ(running(node), 0u);
        // Edge-on: in the node's plane, at the standard distance.
        e = eyeOf(node);
        EXPECT_NEAR(e.x, c.x * zeye, zeye * 1e-6f);
        EXPECT_NEAR(e.y, c.y * zeye, zeye * 1e-6f);
        EXPECT_NEAR(e.z, 0, zeye * 1e-6f);
        // The centre and up vector are untouched.
        float cx, cy, cz, ux, uy, uz;
        node->camera()->centerX(&cx, &cy, &cz);
        node->camera()->upX(&ux, &uy, &uz);
        EXPECT_EQ(cx, 0);
        EXPECT_EQ(cz, 0);
        EXPECT_EQ(uy, 1);
        node->onExit();
    }
}

TEST_F(CameraTweenTest, OrbitStartsFromTheCameraAsItIsAtStart) {
    VXNode* node = VXNode::node();
    node->camera()->setCenterX(10, 20, 5);
    node->camera()->setUpX(0, 0, 1);
    VXOrbitCamera* orbit = VXOrbitCamera::actionWithDuration(1.0f, 2, 0, 0, 90, 0, 0);
    orbit->startWithTarget(node);
    EXPECT_EQ(orbit->centerXOrig(), 10);
    EXPECT_EQ(orbit->centerYOrig(), 20);
    EXPECT_EQ(orbit->centerZOrig(), 5);
    EXPECT_EQ(orbit->eyeZOrig(), VXCamera::getZEye());
    EXPECT_EQ(orbit->upZOrig(), 1);
    orbit->update(1.0f);
    Vec3 e = eyeOf(node);
    // Around the recorded centre, at twice the standard distance.
    EXPECT_NEAR(e.x, 10 + 2 * VXCamera::getZEye(), 1e-5f);
    EXPECT_EQ(e.y, 20);
    EXPECT_NEAR(e.z, 5, 1e-5f);
}

TEST_F(CameraTweenTest, SphericalPositionOfTheCamera) {
    VXNode* node = VXNode::node();
    VXOrbitCamera* orbit = VXOrbitCamera::actionWithDuration(1.0f, 1, 0, 0, 0, 0, 0);
    orbit->startWithTarget(node);

    float radius = NAN, zenith = NAN, azimuth = NAN;
    // The restored camera: on the Z axis at the standard distance.
    orbit->sphericalRadius(&radius, &zenith, &azimuth);
    EXPECT_EQ(radius, 1.0f);
    EXPECT_EQ(zenith, 0.0f);
    EXPECT_EQ(azimuth, 0.0f);

    // Behind the node on the -X side, above: the azimuth is measured from +X.
    node->camera()->setEyeX(-3, 3, 0);
    orbit->sphericalRadius(&radius, &zenith, &azimuth);
    EXPECT_NEAR(zenith, 1.5707964f, 1e-6f);
    EXPECT_NEAR(azimuth, 3.1415927f * 0.75f, 1e-5f);
    EXPECT_FLOAT_EQ(radius, std::sqrt(18.0f) / VXCamera::getZEye());

    // Tiny coordinates whose squares lose precision: the length comes out
    // shorter than the coordinate itself, and the quotients pass 1. The
    // angles stay defined.
    const float tiny = 1e-22f;
    ASSERT_GT(tiny / std::sqrt(tiny * tiny), 1.0f);
    node->camera()->setEyeX(0, tiny, 0);
    orbit->sphericalRadius(&radius, &zenith, &azimuth);
    EXPECT_EQ(azimuth, std::asin(1.0f));
    EXPECT_EQ(zenith, std::acos(0.0f));
    node->camera()->setEyeX(0, 0, tiny);
    orbit->sphericalRadius(&radius, &zenith, &azimuth);
    EXPECT_EQ(zenith, 0.0f);
    EXPECT_FALSE(std::isnan(azimuth));
    node->camera()->setEyeX(0, 0, -tiny);
    orbit->sphericalRadius(&radius, &zenith, &azimuth);
    EXPECT_EQ(zenith, std::acos(-1.0f));
    // Eye on the centre: both lengths are replaced by the epsilon.
    node->camera()->setEyeX(0, 0, 0);
    orbit->sphericalRadius(&radius, &zenith, &azimuth);
    EXPECT_EQ(radius, FLT_EPSILON / VXCamera::getZEye());
    EXPECT_FALSE(std::isnan(zenith));
    EXPECT_FALSE(std::isnan(azimuth));
    // Null results are skipped.
    orbit->sphericalRadius(nullptr, nullptr, nullptr);
}

TEST_F(CameraTweenTest, CameraActionReverseHoldsTheSameAction) {
    VXActionCamera* cam = VXActionCamera::actionWithDuration(2.0f);
    auto* r = dynamic_cast<VXReverseTime*>(cam->reverse());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->other(), cam);
    EXPECT_EQ(r->duration(), 2.0f);

    VXOrbitCamera* orbit = VXOrbitCamera::actionWithDuration(1.0f, 1, 0, 0, 90, 0, 0);
    auto* ro = dynamic_cast<VXReverseTime*>(orbit->reverse());
    ASSERT_NE(ro, nullptr);
    EXPECT_EQ(ro->other(), orbit);
    // Played backwards it ends in the normal view.
    VXNode* node = VXNode::node();
    ro->startWithTarget(node);
    ro->update(0);
    EXPECT_NEAR(eyeOf(node).x, VXCamera::getZEye(), 1e-12f);
    ro->update(1);
    EXPECT_NEAR(eyeOf(node).x, 0, 1e-12f);
    EXPECT_NEAR(eyeOf(node).z, VXCamera::getZEye(), 1e-12f);
}

TEST_F(CameraTweenTest, CameraActionsCopy) {
    VXObject* c = VXActionCamera::actionWithDuration(2.0f)->copy();
    ASSERT_NE(dynamic_cast<VXActionCamera*>(c), nullptr);
    EXPECT_EQ(static_cast<VXActionCamera*>(c)->duration(), 2.0f);
    c->release();

    VXOrbitCamera* orbit = VXOrbitCamera::actionWithDuration(3.0f, 1, 2, 30, 40, 50, 60);
    auto* o = dynamic_cast<VXOrbitCamera*>(orbit->copy());
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->duration(), 3.0f);
    EXPECT_EQ(o->radius(), 1);
    EXPECT_EQ(o->deltaRadius(), 2);
    EXPECT_EQ(o->angleZ(), 30);
    EXPECT_EQ(o->deltaAngleZ(), 40);
    EXPECT_EQ(o->angleX(), 50);
    EXPECT_EQ(o->deltaAngleX(), 60);
    o->release();
}

TEST_F(CameraTweenTest, CameraActionAloneOnlyLogs) {
    VXNode* node = VXNode::node();
    VXActionCamera* cam = VXActionCamera::actionWithDuration(1.0f);
    cam->startWithTarget(node);
    VXLogCapture logs;
    cam->update(0.5f);
    EXPECT_TRUE(logs.contains("[Action update]. override me"));
    EXPECT_FALSE(node->camera()->dirty());
}

TEST_F(CameraTweenTest, TweenReachesItsValueAndReverses) {
    VXNode* node = VXNode::node();
    node->onEnter();
    VXActionTween* tween = VXActionTween::actionWithDuration(1.0f, "rotation", 0, 100);
    node->runAction(tween);
    tick(0);
    EXPECT_EQ(node->rotation(), 0.0f);
    tick(0.25f);
    EXPECT_EQ(node->rotation(), 25.0f);
    tick(0.75f);
    EXPECT_EQ(node->rotation(), 100.0f);
    EXPECT_EQ(running(node), 0u);

    auto* back = dynamic_cast<VXActionTween*>(tween->reverse());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->key(), "rotation");
    EXPECT_EQ(back->from(), 100.0f);
    EXPECT_EQ(back->to(), 0.0f);
    EXPECT_EQ(back->duration(), 1.0f);
    node->runAction(back);
    tick(0);
    tick(0.25f);
    EXPECT_EQ(node->rotation(), 75.0f);
    tick(0.75f);
    EXPECT_EQ(node->rotation(), 0.0f);
    node->onExit();
}

TEST_F(CameraTweenTest, TweenCopyRunsOnItsOwn) {
    VXNode* a = VXNode::node();
    VXNode* b = VXNode::node();
    a->onEnter();
    b->onEnter();
    VXActionTween* tween = VXActionTween::actionWithDuration(2.0f, "position.x", 10, 30);
    auto* copy = dynamic_cast<VXActionTween*>(tween->copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->key(), "position.x");
    EXPECT_EQ(copy->duration(), 2.0f);
    a->runAction(tween);
    tick(0);
    tick(1.0f);
    b->runAction(copy);
    copy->release();
    tick(1.0f);  // the original ends; the copy's first step counts no time
    EXPECT_EQ(a->position().x, 30.0f);
    EXPECT_EQ(b->position().x, 10.0f);
    tick(1.0f);
    EXPECT_EQ(b->position().x, 20.0f);
    EXPECT_EQ(a->position().x, 30.0f);
    a->onExit();
    b->onExit();
}

TEST_F(CameraTweenTest, TweensByNameOnNodesAndColours) {
    struct Case {
        const char* key;
        float from, to;
    } cases[] = {
        {"scale", 1, 3}, {"scaleX", 0, 2}, {"skewY", 0, 30}, {"position.y", -5, 5}, {"vertexZ", 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        VXNode* node = VXNode::node();
        VXActionTween* tween = VXActionTween::actionWithDuration(1.0f, c.key, c.from, c.to);
        tween->startWithTarget(node);
        tween->update(0.5f);
        EXPECT_EQ(node->valueForKey(c.key), (c.from + c.to) / 2);
        tween->update(1.0f);
        EXPECT_EQ(node->valueForKey(c.key), c.to);
    }

    // Opacity, on nodes that offer colour and opacity; the float is clamped
    // into a byte.
    ColorNode* colour = ColorNode::make(vxWHITE, 0);
    VXActionTween* fade = VXActionTween::actionWithDuration(1.0f, "opacity", 0, 255);
    fade->startWithTarget(colour);
    fade->update(0.5f);
    EXPECT_EQ(colour->opacity(), 127);
    fade->update(1.0f);
    EXPECT_EQ(colour->opacity(), 255);
    colour->setValueForKey("opacity", 300.0f);
    EXPECT_EQ(colour->opacity(), 255);
    colour->setValueForKey("opacity", -3.0f);
    EXPECT_EQ(colour->opacity(), 0);
    colour->setValueForKey("opacity", NAN);
    EXPECT_EQ(colour->opacity(), 0);
    EXPECT_EQ(colour->valueForKey("opacity"), 0.0f);
}

TEST_F(CameraTweenTest, UnknownPropertyAsserts) {
    VXNode* node = VXNode::node();
    VXActionTween* tween = VXActionTween::actionWithDuration(1.0f, "wobble", 0, 1);
    tween->startWithTarget(node);
    EXPECT_VXASSERT(tween->update(0.5f), "VXNode has no numeric property named 'wobble'");
    // A plain node has no opacity.
    EXPECT_VXASSERT(node->setValueForKey("opacity", 1), "VXNode has no numeric property named 'opacity'");
}

}  // namespace
