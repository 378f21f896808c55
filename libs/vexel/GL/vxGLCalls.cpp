// The call layer's table (vxGLCalls.h) checked as the engine builds: every
// entry's types are those of GL's own declaration of the call, and the
// build read a route for every entry (vxGLRoutes.cmake), counted here by
// the compiler itself. Nothing of this file is left in the program.
#define VX_GL_DIRECT
#define GL_GLEXT_PROTOTYPES 1
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <type_traits>

#include "vxGLCalls.h"
#include "vxGLRoutes.h"

namespace {

#define VX_GL_SAME(ret, name, n, types)                                                            \
    static_assert(std::is_same_v<decltype(&::gl##name), ret(GL_APIENTRY*) VX_GL_PARAMS(n, types)>, \
                  "vxGLCalls.h: the types of gl" #name " are not those GL declares");
#define VX_GL_SAME_LOADED(ret, name, n, types, extension, absent) VX_GL_SAME(ret, name, n, types)
VX_GL_ANSWERED(VX_GL_SAME)
VX_GL_TRACKED(VX_GL_SAME)
VX_GL_PASSED(VX_GL_SAME)
VX_GL_LOADED(VX_GL_SAME_LOADED)
#undef VX_GL_SAME_LOADED
#undef VX_GL_SAME

#define VX_GL_ONE(...) +1
constexpr int kEntries =
    0 VX_GL_ANSWERED(VX_GL_ONE) VX_GL_TRACKED(VX_GL_ONE) VX_GL_PASSED(VX_GL_ONE) VX_GL_LOADED(VX_GL_ONE);
#undef VX_GL_ONE
static_assert(VX_GL_ROUTED == kEntries,
              "vxGLCalls.h: the build read routes for fewer or more calls than the table has entries "
              "(an entry starts a line of its own, indented by spaces, with \"X(return type, Name,\")");

}  // namespace
