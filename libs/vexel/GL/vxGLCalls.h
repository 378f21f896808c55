// The OpenGL ES 1.1 functions the engine calls, each listed once. Every one
// goes through the engine's call layer (vxGLState.h) by a macro of its gl
// name, which the build writes from these lists (vxGLRoutes.h, written by
// vxGLRoutes.cmake). An entry starts a line of its own:
//
//   X(return type, name without "gl", number of parameters, (parameter types))
//
// and a loaded call's has two more columns: the extension it comes from, as
// the extension string names it, and what its stand-in returns while that
// extension is absent.
//
// The first three lists are linked against: GL's library has them all (the
// core of ES 1.1 with its one required extension call,
// glPointSizePointerOES). The fourth is loaded at run time
// (vxGLExtensions.h). Made from the lists: the declarations of namespace
// vxgl, the bodies of the passed calls (vxGLState.cpp), the loaded calls'
// pointers, stand-ins, trampolines and loading (vxGLExtensions.cpp), and
// the routes. The build stops where the routes it read are not one an
// entry, or where an entry's types are not those of GL's own declaration
// (vxGLCalls.cpp).
#pragma once

// The matrix calls the layer answers from its stacks on the CPU, with the
// errors and queries of them (vxGLState.cpp: each reaches GL only where the
// layer has no stack to act on or no answer of its own).
#define VX_GL_ANSWERED(X)                                                        \
    X(void, Frustumf, 6, (GLfloat, GLfloat, GLfloat, GLfloat, GLfloat, GLfloat)) \
    X(void, Frustumx, 6, (GLfixed, GLfixed, GLfixed, GLfixed, GLfixed, GLfixed)) \
    X(void, GetBooleanv, 2, (GLenum, GLboolean*))                                \
    X(GLenum, GetError, 0, ())                                                   \
    X(void, GetFixedv, 2, (GLenum, GLfixed*))                                    \
    X(void, GetFloatv, 2, (GLenum, GLfloat*))                                    \
    X(void, GetIntegerv, 2, (GLenum, GLint*))                                    \
    X(void, LoadIdentity, 0, ())                                                 \
    X(void, LoadMatrixf, 1, (const GLfloat*))                                    \
    X(void, LoadMatrixx, 1, (const GLfixed*))                                    \
    X(void, MatrixMode, 1, (GLenum))                                             \
    X(void, MultMatrixf, 1, (const GLfloat*))                                    \
    X(void, MultMatrixx, 1, (const GLfixed*))                                    \
    X(void, Orthof, 6, (GLfloat, GLfloat, GLfloat, GLfloat, GLfloat, GLfloat))   \
    X(void, Orthox, 6, (GLfixed, GLfixed, GLfixed, GLfixed, GLfixed, GLfixed))   \
    X(void, PopMatrix, 0, ())                                                    \
    X(void, PushMatrix, 0, ())                                                   \
    X(void, Rotatef, 4, (GLfloat, GLfloat, GLfloat, GLfloat))                    \
    X(void, Rotatex, 4, (GLfixed, GLfixed, GLfixed, GLfixed))                    \
    X(void, Scalef, 3, (GLfloat, GLfloat, GLfloat))                              \
    X(void, Scalex, 3, (GLfixed, GLfixed, GLfixed))                              \
    X(void, Translatef, 3, (GLfloat, GLfloat, GLfloat))                          \
    X(void, Translatex, 3, (GLfixed, GLfixed, GLfixed))

// The calls the layer passes to GL, after settling, and tracks: the state
// that decides whether a self-drawn sprite may be queued (vxGLState.cpp).
#define VX_GL_TRACKED(X)                      \
    X(void, ActiveTexture, 1, (GLenum))       \
    X(void, ClientActiveTexture, 1, (GLenum)) \
    X(void, Disable, 1, (GLenum))             \
    X(void, DisableClientState, 1, (GLenum))  \
    X(void, Enable, 1, (GLenum))              \
    X(void, EnableClientState, 1, (GLenum))

// The calls the layer passes to GL after settling, and nothing else.
#define VX_GL_PASSED(X)                                                                                                \
    X(void, AlphaFunc, 2, (GLenum, GLfloat))                                                                           \
    X(void, AlphaFuncx, 2, (GLenum, GLfixed))                                                                          \
    X(void, BindBuffer, 2, (GLenum, GLuint))                                                                           \
    X(void, BindTexture, 2, (GLenum, GLuint))                                                                          \
    X(void, BlendFunc, 2, (GLenum, GLenum))                                                                            \
    X(void, BufferData, 4, (GLenum, GLsizeiptr, const void*, GLenum))                                                  \
    X(void, BufferSubData, 4, (GLenum, GLintptr, GLsizeiptr, const void*))                                             \
    X(void, Clear, 1, (GLbitfield))                                                                                    \
    X(void, ClearColor, 4, (GLfloat, GLfloat, GLfloat, GLfloat))                                                       \
    X(void, ClearColorx, 4, (GLfixed, GLfixed, GLfixed, GLfixed))                                                      \
    X(void, ClearDepthf, 1, (GLfloat))                                                                                 \
    X(void, ClearDepthx, 1, (GLfixed))                                                                                 \
    X(void, ClearStencil, 1, (GLint))                                                                                  \
    X(void, ClipPlanef, 2, (GLenum, const GLfloat*))                                                                   \
    X(void, ClipPlanex, 2, (GLenum, const GLfixed*))                                                                   \
    X(void, Color4f, 4, (GLfloat, GLfloat, GLfloat, GLfloat))                                                          \
    X(void, Color4ub, 4, (GLubyte, GLubyte, GLubyte, GLubyte))                                                         \
    X(void, Color4x, 4, (GLfixed, GLfixed, GLfixed, GLfixed))                                                          \
    X(void, ColorMask, 4, (GLboolean, GLboolean, GLboolean, GLboolean))                                                \
    X(void, ColorPointer, 4, (GLint, GLenum, GLsizei, const void*))                                                    \
    X(void, CompressedTexImage2D, 8, (GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, const void*))           \
    X(void, CompressedTexSubImage2D, 9, (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLsizei, const void*)) \
    X(void, CopyTexImage2D, 8, (GLenum, GLint, GLenum, GLint, GLint, GLsizei, GLsizei, GLint))                         \
    X(void, CopyTexSubImage2D, 8, (GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei))                       \
    X(void, CullFace, 1, (GLenum))                                                                                     \
    X(void, DeleteBuffers, 2, (GLsizei, const GLuint*))                                                                \
    X(void, DeleteTextures, 2, (GLsizei, const GLuint*))                                                               \
    X(void, DepthFunc, 1, (GLenum))                                                                                    \
    X(void, DepthMask, 1, (GLboolean))                                                                                 \
    X(void, DepthRangef, 2, (GLfloat, GLfloat))                                                                        \
    X(void, DepthRangex, 2, (GLfixed, GLfixed))                                                                        \
    X(void, DrawArrays, 3, (GLenum, GLint, GLsizei))                                                                   \
    X(void, DrawElements, 4, (GLenum, GLsizei, GLenum, const void*))                                                   \
    X(void, Finish, 0, ())                                                                                             \
    X(void, Flush, 0, ())                                                                                              \
    X(void, Fogf, 2, (GLenum, GLfloat))                                                                                \
    X(void, Fogfv, 2, (GLenum, const GLfloat*))                                                                        \
    X(void, Fogx, 2, (GLenum, GLfixed))                                                                                \
    X(void, Fogxv, 2, (GLenum, const GLfixed*))                                                                        \
    X(void, FrontFace, 1, (GLenum))                                                                                    \
    X(void, GenBuffers, 2, (GLsizei, GLuint*))                                                                         \
    X(void, GenTextures, 2, (GLsizei, GLuint*))                                                                        \
    X(void, GetBufferParameteriv, 3, (GLenum, GLenum, GLint*))                                                         \
    X(void, GetClipPlanef, 2, (GLenum, GLfloat*))                                                                      \
    X(void, GetClipPlanex, 2, (GLenum, GLfixed*))                                                                      \
    X(void, GetLightfv, 3, (GLenum, GLenum, GLfloat*))                                                                 \
    X(void, GetLightxv, 3, (GLenum, GLenum, GLfixed*))                                                                 \
    X(void, GetMaterialfv, 3, (GLenum, GLenum, GLfloat*))                                                              \
    X(void, GetMaterialxv, 3, (GLenum, GLenum, GLfixed*))                                                              \
    X(void, GetPointerv, 2, (GLenum, void**))                                                                          \
    X(const GLubyte*, GetString, 1, (GLenum))                                                                          \
    X(void, GetTexEnvfv, 3, (GLenum, GLenum, GLfloat*))                                                                \
    X(void, GetTexEnviv, 3, (GLenum, GLenum, GLint*))                                                                  \
    X(void, GetTexEnvxv, 3, (GLenum, GLenum, GLfixed*))                                                                \
    X(void, GetTexParameterfv, 3, (GLenum, GLenum, GLfloat*))                                                          \
    X(void, GetTexParameteriv, 3, (GLenum, GLenum, GLint*))                                                            \
    X(void, GetTexParameterxv, 3, (GLenum, GLenum, GLfixed*))                                                          \
    X(void, Hint, 2, (GLenum, GLenum))                                                                                 \
    X(GLboolean, IsBuffer, 1, (GLuint))                                                                                \
    X(GLboolean, IsEnabled, 1, (GLenum))                                                                               \
    X(GLboolean, IsTexture, 1, (GLuint))                                                                               \
    X(void, LightModelf, 2, (GLenum, GLfloat))                                                                         \
    X(void, LightModelfv, 2, (GLenum, const GLfloat*))                                                                 \
    X(void, LightModelx, 2, (GLenum, GLfixed))                                                                         \
    X(void, LightModelxv, 2, (GLenum, const GLfixed*))                                                                 \
    X(void, Lightf, 3, (GLenum, GLenum, GLfloat))                                                                      \
    X(void, Lightfv, 3, (GLenum, GLenum, const GLfloat*))                                                              \
    X(void, Lightx, 3, (GLenum, GLenum, GLfixed))                                                                      \
    X(void, Lightxv, 3, (GLenum, GLenum, const GLfixed*))                                                              \
    X(void, LineWidth, 1, (GLfloat))                                                                                   \
    X(void, LineWidthx, 1, (GLfixed))                                                                                  \
    X(void, LogicOp, 1, (GLenum))                                                                                      \
    X(void, Materialf, 3, (GLenum, GLenum, GLfloat))                                                                   \
    X(void, Materialfv, 3, (GLenum, GLenum, const GLfloat*))                                                           \
    X(void, Materialx, 3, (GLenum, GLenum, GLfixed))                                                                   \
    X(void, Materialxv, 3, (GLenum, GLenum, const GLfixed*))                                                           \
    X(void, MultiTexCoord4f, 5, (GLenum, GLfloat, GLfloat, GLfloat, GLfloat))                                          \
    X(void, MultiTexCoord4x, 5, (GLenum, GLfixed, GLfixed, GLfixed, GLfixed))                                          \
    X(void, Normal3f, 3, (GLfloat, GLfloat, GLfloat))                                                                  \
    X(void, Normal3x, 3, (GLfixed, GLfixed, GLfixed))                                                                  \
    X(void, NormalPointer, 3, (GLenum, GLsizei, const void*))                                                          \
    X(void, PixelStorei, 2, (GLenum, GLint))                                                                           \
    X(void, PointParameterf, 2, (GLenum, GLfloat))                                                                     \
    X(void, PointParameterfv, 2, (GLenum, const GLfloat*))                                                             \
    X(void, PointParameterx, 2, (GLenum, GLfixed))                                                                     \
    X(void, PointParameterxv, 2, (GLenum, const GLfixed*))                                                             \
    X(void, PointSize, 1, (GLfloat))                                                                                   \
    X(void, PointSizePointerOES, 3, (GLenum, GLsizei, const void*))                                                    \
    X(void, PointSizex, 1, (GLfixed))                                                                                  \
    X(void, PolygonOffset, 2, (GLfloat, GLfloat))                                                                      \
    X(void, PolygonOffsetx, 2, (GLfixed, GLfixed))                                                                     \
    X(void, ReadPixels, 7, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))                                    \
    X(void, SampleCoverage, 2, (GLfloat, GLboolean))                                                                   \
    X(void, SampleCoveragex, 2, (GLclampx, GLboolean))                                                                 \
    X(void, Scissor, 4, (GLint, GLint, GLsizei, GLsizei))                                                              \
    X(void, ShadeModel, 1, (GLenum))                                                                                   \
    X(void, StencilFunc, 3, (GLenum, GLint, GLuint))                                                                   \
    X(void, StencilMask, 1, (GLuint))                                                                                  \
    X(void, StencilOp, 3, (GLenum, GLenum, GLenum))                                                                    \
    X(void, TexCoordPointer, 4, (GLint, GLenum, GLsizei, const void*))                                                 \
    X(void, TexEnvf, 3, (GLenum, GLenum, GLfloat))                                                                     \
    X(void, TexEnvfv, 3, (GLenum, GLenum, const GLfloat*))                                                             \
    X(void, TexEnvi, 3, (GLenum, GLenum, GLint))                                                                       \
    X(void, TexEnviv, 3, (GLenum, GLenum, const GLint*))                                                               \
    X(void, TexEnvx, 3, (GLenum, GLenum, GLfixed))                                                                     \
    X(void, TexEnvxv, 3, (GLenum, GLenum, const GLfixed*))                                                             \
    X(void, TexImage2D, 9, (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*))               \
    X(void, TexParameterf, 3, (GLenum, GLenum, GLfloat))                                                               \
    X(void, TexParameterfv, 3, (GLenum, GLenum, const GLfloat*))                                                       \
    X(void, TexParameteri, 3, (GLenum, GLenum, GLint))                                                                 \
    X(void, TexParameteriv, 3, (GLenum, GLenum, const GLint*))                                                         \
    X(void, TexParameterx, 3, (GLenum, GLenum, GLfixed))                                                               \
    X(void, TexParameterxv, 3, (GLenum, GLenum, const GLfixed*))                                                       \
    X(void, TexSubImage2D, 9, (GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*))            \
    X(void, VertexPointer, 4, (GLint, GLenum, GLsizei, const void*))                                                   \
    X(void, Viewport, 4, (GLint, GLint, GLsizei, GLsizei))

// The calls loaded at run time: each a pointer, vxgl::GenFramebuffersOES
// for glGenFramebuffersOES, to GL's entry point where the extension string
// names the extension and the entry point resolves, else to a stand-in that
// logs once and returns the last column; until the first call loads them,
// to a trampoline that does (vxGLExtensions.h).
#define VX_GL_LOADED(X)                                                                                               \
    X(void, BindFramebufferOES, 2, (GLenum, GLuint), "GL_OES_framebuffer_object", void())                             \
    X(void, BindRenderbufferOES, 2, (GLenum, GLuint), "GL_OES_framebuffer_object", void())                            \
    X(GLenum, CheckFramebufferStatusOES, 1, (GLenum), "GL_OES_framebuffer_object",                                    \
      GLenum(GL_FRAMEBUFFER_UNSUPPORTED_OES))                                                                         \
    X(void, DeleteFramebuffersOES, 2, (GLsizei, const GLuint*), "GL_OES_framebuffer_object", void())                  \
    X(void, DeleteRenderbuffersOES, 2, (GLsizei, const GLuint*), "GL_OES_framebuffer_object", void())                 \
    X(void, FramebufferRenderbufferOES, 4, (GLenum, GLenum, GLenum, GLuint), "GL_OES_framebuffer_object", void())     \
    X(void, FramebufferTexture2DOES, 5, (GLenum, GLenum, GLenum, GLuint, GLint), "GL_OES_framebuffer_object", void()) \
    X(void, GenFramebuffersOES, 2, (GLsizei, GLuint*), "GL_OES_framebuffer_object", void())                           \
    X(void, GenRenderbuffersOES, 2, (GLsizei, GLuint*), "GL_OES_framebuffer_object", void())                          \
    X(void, GenerateMipmapOES, 1, (GLenum), "GL_OES_framebuffer_object", void())                                      \
    X(void, GetRenderbufferParameterivOES, 3, (GLenum, GLenum, GLint*), "GL_OES_framebuffer_object", void())          \
    X(void, RenderbufferStorageOES, 4, (GLenum, GLenum, GLsizei, GLsizei), "GL_OES_framebuffer_object", void())       \
    X(void, DiscardFramebufferEXT, 3, (GLenum, GLsizei, const GLenum*), "GL_EXT_discard_framebuffer", void())         \
    X(void, RenderbufferStorageMultisampleAPPLE, 5, (GLenum, GLsizei, GLenum, GLsizei, GLsizei),                      \
      "GL_APPLE_framebuffer_multisample", void())                                                                     \
    X(void, ResolveMultisampleFramebufferAPPLE, 0, (), "GL_APPLE_framebuffer_multisample", void())

// A parameter list of n parameters of the given types, and its arguments.
#define VX_GL_PARAMS(n, types) VX_GL_PARAMS_##n types
// Needs the count alone, because the argument names are fixed: VX_GL_ARGS(2) becomes VX_GL_ARGS_2
// and then (p1, p2). The count is pasted before it could be expanded, so it has to arrive as a
// plain digit. A list entry's own count does, since it has already been put in place of n when
// this macro is scanned; a constant or a macro name given here directly would paste into a name
// that doesn't exist.
#define VX_GL_ARGS(n) VX_GL_ARGS_##n
// An entry without parameters still writes (), and those parentheses are what invoke this macro:
// VX_GL_PARAMS_0 () gives (), which in C++ declares a function taking nothing. A count of 0 beside
// a list that does hold a type is rejected by the preprocessor, as this macro accepts no argument.
#define VX_GL_PARAMS_0() ()
// The name is put after the type, so a type has to be one that a name can simply follow: const
// GLfloat* gives (const GLfloat* p1). An array or function pointer type spelled out would not fit,
// as its name belongs in the middle; it would need a typedef. A count of 1 with an empty list gets
// through the preprocessor, as one empty argument, but leaves (p1) with no such type, which the
// compiler refuses.
#define VX_GL_PARAMS_1(t1) (t1 p1)
// The whole parenthesised list travels through an entry as one argument, since commas inside
// parentheses don't separate macro arguments. It is split here, once VX_GL_PARAMS has set it
// behind the pasted name: AlphaFunc's 2, (GLenum, GLfloat) becomes VX_GL_PARAMS_2 (GLenum,
// GLfloat) and then (GLenum p1, GLfloat p2).
#define VX_GL_PARAMS_2(t1, t2) (t1 p1, t2 p2)
// From here on an entry's count has to match its list exactly: a count of 3 with two types, or
// with four, is a preprocessor error at that entry, since the macro takes three arguments. Commas
// are what separate the types, not spaces, so const GLfloat* in Lightfv is one of the three and
// gives const GLfloat* p3.
#define VX_GL_PARAMS_3(t1, t2, t3) (t1 p1, t2 p2, t3 p3)
// Each parameter carries its own type, even where a call repeats one: Color4ub becomes (GLubyte
// p1, GLubyte p2, GLubyte p3, GLubyte p4). The names may stand in a function pointer type as well
// as in a definition; they are no part of the type, so vxGLCalls.cpp can compare the result with
// GL's own declaration, whatever that calls its parameters.
#define VX_GL_PARAMS_4(t1, t2, t3, t4) (t1 p1, t2 p2, t3 p3, t4 p4)
// The longest list among the loaded calls has five types. Their extension name and absent value
// are separate columns of the entry and never reach this macro: FramebufferTexture2DOES gives
// (GLenum p1, GLenum p2, GLenum p3, GLuint p4, GLint p5), where p4 is the texture and p5 the level
// that vxTextureFrameBuffer::attach() passes.
#define VX_GL_PARAMS_5(t1, t2, t3, t4, t5) (t1 p1, t2 p2, t3 p3, t4 p4, t5 p5)
// Used by Frustumf, Frustumx, Orthof and Orthox, whose six parameters share one type within each
// call. The type check therefore can't tell one position from another here; what p1 to p6 mean
// rests on their order alone, which is GL's: left, right, bottom, top, near, far.
#define VX_GL_PARAMS_6(t1, t2, t3, t4, t5, t6) (t1 p1, t2 p2, t3 p3, t4 p4, t5 p5, t6 p6)
// ReadPixels is the one entry with seven parameters. Its last type is void* without const, because
// GL writes the pixels through p7; vxGLReadPixelsRGBA() passes its out pointer there. A const
// added in the entry would make a different function type and stop the build in vxGLCalls.cpp.
#define VX_GL_PARAMS_7(t1, t2, t3, t4, t5, t6, t7) (t1 p1, t2 p2, t3 p3, t4 p4, t5 p5, t6 p6, t7 p7)
// Calls of the same length share this macro however much their types differ, as the types come
// from the entry and the macro adds just the names. CopyTexImage2D has GLenum for p3, the internal
// format, while CopyTexSubImage2D has GLint there, an offset in the texture.
#define VX_GL_PARAMS_8(t1, t2, t3, t4, t5, t6, t7, t8) (t1 p1, t2 p2, t3 p3, t4 p4, t5 p5, t6 p6, t7 p7, t8 p8)
// Nine is the highest count in the lists, reached by the TexImage2D, TexSubImage2D and
// CompressedTexSubImage2D entries. A call with ten parameters needs a VX_GL_PARAMS_10 and a
// VX_GL_ARGS_10 added together; without them the pasted names stay unexpanded and the build fails.
// The definition runs on to the next line, so nothing, not even a comment, may follow the
// backslash.
#define VX_GL_PARAMS_9(t1, t2, t3, t4, t5, t6, t7, t8, t9) \
    (t1 p1, t2 p2, t3 p3, t4 p4, t5 p5, t6 p6, t7 p7, t8 p8, t9 p9)
// The argument macros take no parameters of their own: the space before the parenthesis makes it
// part of the replacement text. Without it, VX_GL_ARGS_1(p1) would define a macro that takes an
// argument and expands to nothing. The empty pair here is needed too, as a function's name without
// it merely names the function and doesn't call it.
#define VX_GL_ARGS_0 ()
// p1 is the name VX_GL_PARAMS_1 declares, so the two families have to keep the same names: this
// text compiles just where a parameter list of at least this length is in scope. A body that uses
// it must not declare a p1 of its own in an inner scope, or that one would be passed on instead.
#define VX_GL_ARGS_1 (p1)
// Has to stand directly behind the function or pointer being called. On its own, (p1, p2) would
// still compile as an expression, with the comma operator dropping p1 and giving p2, so a missing
// callee need not show up as an error.
#define VX_GL_ARGS_2 (p1, p2)
// A pointer argument goes on as the same pointer, with nothing copied: the p3 of GetLightfv is the
// caller's own array, which GL fills in, and the p2 of GenTextures likewise with two arguments.
#define VX_GL_ARGS_3 (p1, p2, p3)
// The order has to be that of the parameter list. For Viewport and Scissor, p1 and p2 are the
// corner and p3 and p4 the size, all integers, so a swapped pair would compile without a word and
// draw in the wrong place. For VertexPointer, p4 may be client memory that GL reads at the draw,
// so the caller has to keep it alive until then.
#define VX_GL_ARGS_4 (p1, p2, p3, p4)
// The count given here should be the entry's own, the one that built the parameter list. One too
// high names a parameter that was never declared; one too low calls the function with too few
// arguments. Both stop the compiler, as GL's functions have no default arguments.
#define VX_GL_ARGS_5 (p1, p2, p3, p4, p5)
// A forwarding body can be written once for entries with and without a result: C++ lets a void
// function return a call that is itself void, so "return f VX_GL_ARGS(6);" suits Orthof as it
// would a call that returns a value.
#define VX_GL_ARGS_6 (p1, p2, p3, p4, p5, p6)
// For ReadPixels, p1 to p4 are the rectangle, p5 and p6 the format and type, and p7 the
// destination. How many bytes land at p7 follows from those and from the pack alignment in force,
// none of which the forwarding looks at; the caller has to provide the room.
#define VX_GL_ARGS_7 (p1, p2, p3, p4, p5, p6, p7)
// For CompressedTexImage2D, p7 is the number of bytes at p8, so the two have to travel together.
// The names are plain identifiers, so a macro called p1 to p9 defined ahead of an expansion would
// replace them in both families.
#define VX_GL_ARGS_8 (p1, p2, p3, p4, p5, p6, p7, p8)
// The longest call, matching VX_GL_PARAMS_9. For TexSubImage2D, p3 and p4 are the offset, p5 and
// p6 the size and p9 the pixels, or an offset into the buffer object where one is bound for
// unpacking in versions of GL that have it; under ES 1.1 it is a client pointer.
#define VX_GL_ARGS_9 (p1, p2, p3, p4, p5, p6, p7, p8, p9)
