/*
 * Turns Box2D's debug callbacks into immediate OpenGL ES draws. Each callback scales its points
 * from metres to pixels in a local array, sets the current colour and draws; the compound shapes
 * reuse the simpler ones. The drawing state set up around the world's pass is what lets that
 * single colour apply.
 */
#include "GLES-Render.h"

#include <cmath>

#include "GL/vxGL.h"

namespace {

// One colour for every vertex of the next primitive: the colour's red,
// green and blue (times `shade`) at `alpha`, whatever alpha it carries.
void setColor(const b2Color& c, float shade = 1.0f, float alpha = 1.0f) {
    glColor4f(c.r * shade, c.g * shade, c.b * shade, alpha);
}

// The vertices are read during glDrawArrays, so callers may pass local arrays; the pointer left
// behind goes stale, and the next draw must set its own. The count is in vertices, not floats.
void drawArray(GLenum mode, const float* vertices, int count) {
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glDrawArrays(mode, 0, count);
}

}  // namespace

void drawDebugDataOf(b2World* world) {
    if (!world) return;
    glDisable(GL_TEXTURE_2D);
    // While the colour array is enabled it overrides glColor4f, and the arrays would still point
    // at an earlier draw's data.
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    world->DebugDraw();
    // Switched on without checking the earlier state, so a caller that had these off finds them on
    // afterwards.
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

GLESDebugDraw::GLESDebugDraw(float ratio) : b2Draw(), ratio_(ratio) {}

void GLESDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    // A polygon has at most the library's limit of vertices; a longer list is
    // cut there rather than overrun the array.
    if (!vertices || vertexCount <= 0) return;
    const int count = vertexCount < b2_maxPolygonVertices ? vertexCount : b2_maxPolygonVertices;
    float scaled[b2_maxPolygonVertices * 2];
    for (int i = 0; i < count; ++i) {
        // x and y alternate: vertex 3 fills slots 6 and 7.
        scaled[i * 2] = vertices[i].x * ratio_;
        scaled[i * 2 + 1] = vertices[i].y * ratio_;
    }
    setColor(color);
    drawArray(GL_LINE_LOOP, scaled, count);
}

void GLESDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    // Outlined like any polygon: no fill.
    DrawPolygon(vertices, vertexCount, color);
}

void GLESDebugDraw::circleVertices(const b2Vec2& center, float radius, float out[kCircleSegments * 2]) const {
    // 2 pi / 16, added up vertex by vertex.
    constexpr float kIncrement = 0.3926991f;
    float theta = 0.0f;
    for (int i = 0; i < kCircleSegments; ++i) {
        // With centre (1, 2), radius 0.5 and ratio 32, vertex 0 is (48, 64) and vertex 4, a
        // quarter turn on, is about (32, 80). The first vertex is not repeated at the end, since
        // the line loop closes itself.
        const b2Vec2 v = center + radius * b2Vec2(std::cos(theta), std::sin(theta));
        out[i * 2] = v.x * ratio_;
        out[i * 2 + 1] = v.y * ratio_;
        theta += kIncrement;
    }
}

void GLESDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    float vertices[kCircleSegments * 2];
    circleVertices(center, radius, vertices);
    setColor(color);
    drawArray(GL_LINE_LOOP, vertices, kCircleSegments);
}

void GLESDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) {
    float vertices[kCircleSegments * 2];
    circleVertices(center, radius, vertices);
    // The disc goes first so that the outline lies on top. Its fan starts from a rim vertex rather
    // than the centre, which still fills the shape because it is convex.
    setColor(color, 0.5f, 0.5f);
    drawArray(GL_TRIANGLE_FAN, vertices, kCircleSegments);
    setColor(color);
    drawArray(GL_LINE_LOOP, vertices, kCircleSegments);
    DrawSegment(center, center + radius * axis, color);
}

void GLESDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    const float vertices[4] = {p1.x * ratio_, p1.y * ratio_, p2.x * ratio_, p2.y * ratio_};
    setColor(color);
    drawArray(GL_LINES, vertices, 2);
}

void GLESDebugDraw::DrawTransform(const b2Transform& xf) {
    const b2Vec2 p1 = xf.p;
    // Stays in metres, as DrawSegment does the scaling; at ratio 32 an axis is 12.8 pixels long.
    DrawSegment(p1, p1 + kAxisScale * xf.q.GetXAxis(), b2Color(1.0f, 0.0f, 0.0f));
    DrawSegment(p1, p1 + kAxisScale * xf.q.GetYAxis(), b2Color(0.0f, 1.0f, 0.0f));
}

void GLESDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
    const float vertex[2] = {p.x * ratio_, p.y * ratio_};
    glColor4f(color.r, color.g, color.b, color.a);
    // OpenGL rejects a point size of zero or less, so such sizes become 1.
    glPointSize(size > 0.0f ? size : 1.0f);
    drawArray(GL_POINTS, vertex, 1);
    // The size is context state; going back to the default keeps it from reaching later points.
    glPointSize(1.0f);
}
