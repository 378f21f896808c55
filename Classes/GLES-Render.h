// GLESDebugDraw: the game's drawer of Box2D's debug data. A world that has
// it attached (b2World::SetDebugDraw) and is asked for its debug data
// (b2World::DebugDraw) calls it for every shape, joint, pair box and centre
// of mass its flags ask for; it draws outlines, discs, lines and points with
// OpenGL ES 1.1 client arrays in plain colours, every vertex a Box2D point
// (metres) times `ratio`.
//
// How it draws: a constant colour (glColor4f: the b2Color's red, green and
// blue at alpha 1, whatever alpha it carries; the solid circle's disc at
// half of each and alpha 0.5; a point keeps the colour's alpha) and a
// tightly packed array of 2D float vertices through glVertexPointer,
// so the caller keeps the vertex array enabled and the colour and texture
// arrays and 2D texturing off (the run layer's, the demo layer's and the
// debug sprite's draw do so around b2World::DebugDraw).
//   polygon, solid polygon  a line loop of its vertices (solids are outlines)
//   circle                  a line loop of 16 vertices
//   solid circle            a fan of the same 16 at half colour and alpha
//                           0.5, the loop at full colour, then the radius
//                           along its axis
//   segment                 two-vertex lines (joints draw with them)
//   transform               0.4 m axes: x red, y green (centres of mass)
//   point                   a point of the given size in pixels
#pragma once

#include <box2d/box2d.h>

// Draws the world's debug data (through the drawer attached to it, if any)
// in the drawing state between node draws: 2D texturing and the colour and
// texture-coordinate arrays off for it, on again after; the vertex array
// stays on. A null world draws nothing.
void drawDebugDataOf(b2World* world);

class GLESDebugDraw : public b2Draw {
public:
    // The 16 vertices of a circle.
    static constexpr int kCircleSegments = 16;
    // The length of a transform's axes, metres.
    static constexpr float kAxisScale = 0.4f;

    // Pixels per physics metre.
    explicit GLESDebugDraw(float ratio);
    ~GLESDebugDraw() override = default;

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

    float ratio() const { return ratio_; }

private:
    // The circle's vertices in pixels.
    void circleVertices(const b2Vec2& center, float radius, float out[kCircleSegments * 2]) const;

    float ratio_;
};
