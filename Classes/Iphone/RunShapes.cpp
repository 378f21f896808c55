/*
 * Converts an outline to a Box2D polygon, the shorter overload supplying the device's scale
 * factors.
 */
#include "RunShapes.h"

#include "GameState.h"

b2PolygonShape polygonOfOutline(const RunOutline& outline, float fx, float fy) {
    b2Vec2 vertices[b2_maxPolygonVertices];
    // Points beyond the array's size are dropped; kCornOutline's eight just fit Box2D's default
    // limit.
    const int count = outline.count < b2_maxPolygonVertices ? outline.count : b2_maxPolygonVertices;
    const float ptm = static_cast<float>(ptm_ratio);
    for (int i = 0; i < count; ++i) {
        vertices[i].Set(outline.points[i][0] * fx / ptm, outline.points[i][1] * fy / ptm);
    }
    b2PolygonShape shape;
    shape.Set(vertices, count);
    return shape;
}

b2PolygonShape polygonOfOutline(const RunOutline& outline) { return polygonOfOutline(outline, g_fx, g_fy); }
