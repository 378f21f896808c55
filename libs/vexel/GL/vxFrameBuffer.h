// A frame-buffer object whose colour target is a texture: the one piece
// that the grid's grabber and the render texture share to redirect drawing
// into a texture and back.
//
// The view draws into a frame buffer of its own, so nothing here assumes
// frame buffer 0: begin() remembers whatever is bound and end() binds it
// again. attach() leaves the binding it found in force whatever happens,
// and on failure deletes what it made, so a caller that refuses the target
// has nothing to clean up.
//
//   vxTextureFrameBuffer fb;
//   if (!fb.attach(texture->name())) ...refuse...
//   fb.begin();   ...draw...   fb.end();
#pragma once

#include "vxGL.h"

// The frame buffer bound now (0 where frame-buffer objects are missing). A
// view drawn straight into its window's surface has that surface bound in
// place of its frame buffer, and it is answered by the view's frame
// buffer's name, which binds it again.
GLint vxBoundFrameBuffer();

class vxTextureFrameBuffer {
public:
    vxTextureFrameBuffer() = default;
    vxTextureFrameBuffer(const vxTextureFrameBuffer&) = delete;
    vxTextureFrameBuffer& operator=(const vxTextureFrameBuffer&) = delete;
    ~vxTextureFrameBuffer() { destroy(); }

    // Makes the frame-buffer object's name, once; false where the context
    // has no frame-buffer objects.
    bool generate();
    // Makes the object if need be and attaches level 0 of the 2D texture
    // `texture` as colour attachment 0. True when the frame buffer is then
    // complete; otherwise the object is deleted. The binding in force before
    // is in force after, on both paths.
    bool attach(GLuint texture);

    // Remembers the bound frame buffer and binds this one.
    void begin();
    // Binds the frame buffer remembered by begin().
    void end();

    // Deletes the object (nothing when there is none).
    void destroy();

    GLuint name() const { return fbo_; }
    // The frame buffer begin() found bound.
    GLint previous() const { return previous_; }

private:
    GLuint fbo_ = 0;
    GLint previous_ = 0;
};
