/*
 * Turns a pixel outline into a Box2D polygon in metres, dividing each coordinate by ptm_ratio.
 */
#include "TabletShapes.h"

#include "GameState.h"

b2PolygonShape unscaledPolygonOfOutline(const RunOutline& outline) {
    b2Vec2 vertices[b2_maxPolygonVertices];
    // Points past b2_maxPolygonVertices are dropped, since the array holds no more.
    const int count = outline.count < b2_maxPolygonVertices ? outline.count : b2_maxPolygonVertices;
    const float ptm = static_cast<float>(ptm_ratio);
    for (int i = 0; i < count; ++i) vertices[i].Set(outline.points[i][0] / ptm, outline.points[i][1] / ptm);
    b2PolygonShape shape;
    shape.Set(vertices, count);
    return shape;
}
