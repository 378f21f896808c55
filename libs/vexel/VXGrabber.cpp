#include "VXGrabber.h"

#include "VXTexture2D.h"

bool VXGrabber::init() {
    fb_.generate();
    return true;
}

void VXGrabber::grab(VXTexture2D* texture) {
    if (!texture || !fb_.attach(texture->name())) vxRaise("Frame Grabber", "Could not attach texture to framebuffer");
}

void VXGrabber::beforeRender(VXTexture2D* texture) {
    (void)texture;
    fb_.begin();
    // Without an object of its own nothing is redirected: the frame buffer
    // bound now is not the grabber's to clear.
    if (!fb_.name()) return;
    GLfloat clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
}

void VXGrabber::afterRender(VXTexture2D* texture) {
    (void)texture;
    fb_.end();
}
