#include "VXActionPageTurn3D.h"

#include <cmath>

#include "VXNode.h"

using vxgriddetail::copyMade;

namespace {

constexpr double kDoublePi = 3.141592653589793;

}  // namespace

VXPageTurn3D* VXPageTurn3D::actionWithSize(vxGridSize gridSize, vxTime d) {
    return vxNewAutoreleased<VXPageTurn3D>([&](VXPageTurn3D* a) { return a->initWithSize(gridSize, d); });
}

VXObject* VXPageTurn3D::copy() {
    return copyMade(this, [&](VXPageTurn3D* a) { return a->initWithSize(gridSize_, duration_); });
}

void VXPageTurn3D::update(vxTime t) {
    VXGrid3D* grid = targetGrid();
    if (!grid) return;

    // The cone's apex on the y axis below the page, dropping faster and
    // faster after the first quarter; its half-angle from PI / 2 (flat) to 0.
    float tt = t - 0.25f;
    if (!(tt > 0.0f)) tt = 0.0f;
    const float ay = -100 - tt * tt * 500;
    const float theta = sqrtf(t) * -vxPIOver2 + vxPIOver2;
    const float sinTheta = sinf(theta);
    const float cosTheta = cosf(theta);

    const vxGridSize size = grid->gridSize();
    for (int i = 0; i <= size.x; i++) {
        for (int j = 0; j <= size.y; j++) {
            const vxGridSize pos = vxg(i, j);
            const vxVertex3F p = grid->originalVertex(pos);

            // The point's distance from the apex, the radius of its circle
            // around the cone and its angle around it.
            const float R = sqrtf(p.x * p.x + (p.y - ay) * (p.y - ay));
            vxVertex3F v;
            if (sinTheta == 0.0f || R == 0.0f) {
                // The cone has closed to its axis (t = 1): every point lies
                // on the left edge at its distance from the apex, the page
                // turned fully over.
                v = vxVertex3F{0.0f, R + ay, 0.5f};
            } else {
                const float r = R * sinTheta;
                const float alpha = asinf(fminf(1.0f, fmaxf(-1.0f, p.x / R)));
                const float beta = alpha / sinTheta;
                const float cosBeta = cosf(beta);

                // Points rolled past the top of the cone collapse onto the
                // axis.
                v.x = static_cast<double>(beta) <= kDoublePi ? r * sinf(beta) : 0.0f;
                v.y = R + ay - (r * (1 - cosBeta) * sinTheta);
                v.z = (r * (1 - cosBeta) * cosTheta) / 7;
                if (v.z < 0.5f) v.z = 0.5f;
            }
            grid->setVertex(pos, v);
        }
    }
}
