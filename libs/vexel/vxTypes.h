// The engine's small value types: colours, vertices, texture coordinates,
// quads, blend functions and grid sizes.
#pragma once

#include <cstdint>

#include "Support/CGGeometry.h"
#include "Support/vxObject.h"

struct vxColor3B {
    uint8_t r = 0, g = 0, b = 0;
};
inline vxColor3B vxc3(uint8_t r, uint8_t g, uint8_t b) { return vxColor3B{r, g, b}; }
inline bool operator==(vxColor3B a, vxColor3B b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
inline bool operator!=(vxColor3B a, vxColor3B b) { return !(a == b); }

// The colour as a texture with premultiplied alpha needs it at an opacity:
// each channel times opacity / 255, truncated.
inline vxColor3B vxc3Premultiplied(vxColor3B c, uint8_t opacity) {
    return vxColor3B{static_cast<uint8_t>(c.r * opacity / 255), static_cast<uint8_t>(c.g * opacity / 255),
                     static_cast<uint8_t>(c.b * opacity / 255)};
}

static const vxColor3B vxWHITE = {255, 255, 255};
static const vxColor3B vxYELLOW = {255, 255, 0};
static const vxColor3B vxBLUE = {0, 0, 255};
static const vxColor3B vxGREEN = {0, 255, 0};
static const vxColor3B vxRED = {255, 0, 0};
static const vxColor3B vxMAGENTA = {255, 0, 255};
static const vxColor3B vxBLACK = {0, 0, 0};
static const vxColor3B vxORANGE = {255, 127, 0};
static const vxColor3B vxGRAY = {166, 166, 166};

struct vxColor4B {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};
inline vxColor4B vxc4(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return vxColor4B{r, g, b, a}; }
inline bool operator==(vxColor4B a, vxColor4B b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
inline bool operator!=(vxColor4B a, vxColor4B b) { return !(a == b); }

struct vxColor4F {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

struct vxVertex2F {
    float x = 0.0f, y = 0.0f;
};
struct vxVertex3F {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};
struct vxTex2F {
    float u = 0.0f, v = 0.0f;
};

// One vertex of a textured quad, and a quad of four in the order top-left,
// bottom-left, top-right, bottom-right.
struct vxV3F_C4B_T2F {
    vxVertex3F vertices;
    vxColor4B colors;
    vxTex2F texCoords;
};
struct vxV3F_C4B_T2F_Quad {
    vxV3F_C4B_T2F tl;
    vxV3F_C4B_T2F bl;
    vxV3F_C4B_T2F tr;
    vxV3F_C4B_T2F br;
};

struct vxV2F_C4B_T2F {
    vxVertex2F vertices;
    vxColor4B colors;
    vxTex2F texCoords;
};
struct vxV2F_C4B_T2F_Quad {
    vxV2F_C4B_T2F bl;
    vxV2F_C4B_T2F br;
    vxV2F_C4B_T2F tl;
    vxV2F_C4B_T2F tr;
};

// A quad of plain 3D vertices (grid effects).
struct vxQuad3 {
    vxVertex3F bl;
    vxVertex3F br;
    vxVertex3F tl;
    vxVertex3F tr;
};

// A source and a destination blend factor (GL enums).
struct vxBlendFunc {
    uint32_t src = 0;
    uint32_t dst = 0;
};

// Columns and rows of a grid effect.
struct vxGridSize {
    int x = 0;
    int y = 0;
};
inline vxGridSize vxg(int x, int y) { return vxGridSize{x, y}; }
