// The engine's GL-call layer.
//
// Every OpenGL ES 1.1 core function the engine calls goes through a
// function of namespace vxgl of the same name (glBindTexture reaches
// vxgl::BindTexture through the macros at the end of this header), which
// first settles the layer and then makes the real call. Settling draws the
// sprite quads queued so far and writes the matrices kept on the CPU into
// GL when GL's copy is behind.
//
// The matrix functions (glMatrixMode, glPushMatrix, glLoadIdentity,
// glMultMatrixf, glTranslatef, glRotatef, glScalef, glOrthof, glFrustumf,
// their fixed-point forms, ...) act on a copy of the model-view and
// projection stacks kept on the CPU for the thread's current context, with
// GL's own arithmetic and depth limits (32 a stack: overflow and underflow
// are reported by glGetError). The copy is read from GL on its first use in
// a context; GL's matrices are written only when something else reaches GL.
// The texture matrix stays GL's own. Queries of the matrices, the matrix
// mode and the stack depths answer as GL would.
//
// Self-drawn sprites hand their quads to vxGLQueueSpriteQuad instead of
// drawing them: consecutive quads of one texture and blend function are
// transformed on the CPU and drawn together, when anything else reaches GL
// or the context changes. What reaches the frame buffer is what the
// sprites' own draws would have drawn.
//
// The state is the thread's: each thread has its current context, its
// matrices and its queue. The platform tells the layer before a context
// changes (vxp::setBeforeContextChange), which settles and forgets the
// copy. Files that must reach GL itself define VX_GL_DIRECT before
// including the GL headers.
#pragma once

#include <cstdint>

#undef GL_GLEXT_PROTOTYPES
#include <GLES/gl.h>
#include <GLES/glext.h>

struct vxV3F_C4B_T2F_Quad;

// Queues one self-drawn sprite's quad (its vertices in the space of the
// model-view matrix in force) to be drawn with the texture bound to
// GL_TEXTURE_2D and, unless it is (GL_ONE, GL_ONE_MINUS_SRC_ALPHA), the
// blend function set and restored, as the sprite's own draw does. Returns
// false, queueing nothing, when the quad can't be drawn that way (deferred
// drawing off, no known matrices, or a GL state under which the CPU's
// transform would differ: fog, lighting, clip planes, client arrays other
// than the frame's vertex, colour and texture coordinates, 2D texturing
// off, another texture unit active); the caller then draws it itself.
bool vxGLQueueSpriteQuad(GLuint texture, GLenum blendSrc, GLenum blendDst, const vxV3F_C4B_T2F_Quad& quad);

// Draws the queued quads and brings GL's matrices up to date.
void vxGLSettle();

// Settles, then forgets the thread's matrices and tracked state: the next
// use reads them from the context current then. The platform calls it
// before it makes another context current or deletes one.
void vxGLForgetContext();

// Whether self-drawn sprites are queued (on by default; every thread).
// Turning it off settles first.
void vxGLSetDeferredDrawing(bool on);
bool vxGLDeferredDrawing();

// How many draws of queued quads were made, on every thread together.
uint64_t vxGLSpriteQueueDraws();

namespace vxgl {

// Draws the queued quads and writes the CPU's matrices into GL when either
// waits (a test of a flag of the thread's when nothing does).
void settle();

void AlphaFunc(GLenum func, GLfloat ref);
void ClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void ClearDepthf(GLfloat d);
void ClipPlanef(GLenum p, const GLfloat* eqn);
void Color4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void DepthRangef(GLfloat n, GLfloat f);
void Fogf(GLenum pname, GLfloat param);
void Fogfv(GLenum pname, const GLfloat* params);
void Frustumf(GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f);
void GetClipPlanef(GLenum plane, GLfloat* equation);
void GetFloatv(GLenum pname, GLfloat* data);
void GetLightfv(GLenum light, GLenum pname, GLfloat* params);
void GetMaterialfv(GLenum face, GLenum pname, GLfloat* params);
void GetTexEnvfv(GLenum target, GLenum pname, GLfloat* params);
void GetTexParameterfv(GLenum target, GLenum pname, GLfloat* params);
void LightModelf(GLenum pname, GLfloat param);
void LightModelfv(GLenum pname, const GLfloat* params);
void Lightf(GLenum light, GLenum pname, GLfloat param);
void Lightfv(GLenum light, GLenum pname, const GLfloat* params);
void LineWidth(GLfloat width);
void LoadMatrixf(const GLfloat* m);
void Materialf(GLenum face, GLenum pname, GLfloat param);
void Materialfv(GLenum face, GLenum pname, const GLfloat* params);
void MultMatrixf(const GLfloat* m);
void MultiTexCoord4f(GLenum target, GLfloat s, GLfloat t, GLfloat r, GLfloat q);
void Normal3f(GLfloat nx, GLfloat ny, GLfloat nz);
void Orthof(GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f);
void PointParameterf(GLenum pname, GLfloat param);
void PointParameterfv(GLenum pname, const GLfloat* params);
void PointSize(GLfloat size);
void PolygonOffset(GLfloat factor, GLfloat units);
void Rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
void Scalef(GLfloat x, GLfloat y, GLfloat z);
void TexEnvf(GLenum target, GLenum pname, GLfloat param);
void TexEnvfv(GLenum target, GLenum pname, const GLfloat* params);
void TexParameterf(GLenum target, GLenum pname, GLfloat param);
void TexParameterfv(GLenum target, GLenum pname, const GLfloat* params);
void Translatef(GLfloat x, GLfloat y, GLfloat z);
void ActiveTexture(GLenum texture);
void AlphaFuncx(GLenum func, GLfixed ref);
void BindBuffer(GLenum target, GLuint buffer);
void BindTexture(GLenum target, GLuint texture);
void BlendFunc(GLenum sfactor, GLenum dfactor);
void BufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
void BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data);
void Clear(GLbitfield mask);
void ClearColorx(GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha);
void ClearDepthx(GLfixed depth);
void ClearStencil(GLint s);
void ClientActiveTexture(GLenum texture);
void ClipPlanex(GLenum plane, const GLfixed* equation);
void Color4ub(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha);
void Color4x(GLfixed red, GLfixed green, GLfixed blue, GLfixed alpha);
void ColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);
void ColorPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void CompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                          GLint border, GLsizei imageSize, const void* data);
void CompressedTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                             GLenum format, GLsizei imageSize, const void* data);
void CopyTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height,
                    GLint border);
void CopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width,
                       GLsizei height);
void CullFace(GLenum mode);
void DeleteBuffers(GLsizei n, const GLuint* buffers);
void DeleteTextures(GLsizei n, const GLuint* textures);
void DepthFunc(GLenum func);
void DepthMask(GLboolean flag);
void DepthRangex(GLfixed n, GLfixed f);
void Disable(GLenum cap);
void DisableClientState(GLenum array);
void DrawArrays(GLenum mode, GLint first, GLsizei count);
void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
void Enable(GLenum cap);
void EnableClientState(GLenum array);
void Finish();
void Flush();
void Fogx(GLenum pname, GLfixed param);
void Fogxv(GLenum pname, const GLfixed* param);
void FrontFace(GLenum mode);
void Frustumx(GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f);
void GetBooleanv(GLenum pname, GLboolean* data);
void GetBufferParameteriv(GLenum target, GLenum pname, GLint* params);
void GetClipPlanex(GLenum plane, GLfixed* equation);
void GenBuffers(GLsizei n, GLuint* buffers);
void GenTextures(GLsizei n, GLuint* textures);
GLenum GetError();
void GetFixedv(GLenum pname, GLfixed* params);
void GetIntegerv(GLenum pname, GLint* data);
void GetLightxv(GLenum light, GLenum pname, GLfixed* params);
void GetMaterialxv(GLenum face, GLenum pname, GLfixed* params);
void GetPointerv(GLenum pname, void** params);
void GetTexEnviv(GLenum target, GLenum pname, GLint* params);
void GetTexEnvxv(GLenum target, GLenum pname, GLfixed* params);
void GetTexParameteriv(GLenum target, GLenum pname, GLint* params);
void GetTexParameterxv(GLenum target, GLenum pname, GLfixed* params);
void Hint(GLenum target, GLenum mode);
GLboolean IsBuffer(GLuint buffer);
GLboolean IsEnabled(GLenum cap);
GLboolean IsTexture(GLuint texture);
void LightModelx(GLenum pname, GLfixed param);
void LightModelxv(GLenum pname, const GLfixed* param);
void Lightx(GLenum light, GLenum pname, GLfixed param);
void Lightxv(GLenum light, GLenum pname, const GLfixed* params);
void LineWidthx(GLfixed width);
void LoadIdentity();
void LoadMatrixx(const GLfixed* m);
void LogicOp(GLenum opcode);
void Materialx(GLenum face, GLenum pname, GLfixed param);
void Materialxv(GLenum face, GLenum pname, const GLfixed* param);
void MatrixMode(GLenum mode);
void MultMatrixx(const GLfixed* m);
void MultiTexCoord4x(GLenum texture, GLfixed s, GLfixed t, GLfixed r, GLfixed q);
void Normal3x(GLfixed nx, GLfixed ny, GLfixed nz);
void NormalPointer(GLenum type, GLsizei stride, const void* pointer);
void Orthox(GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f);
void PixelStorei(GLenum pname, GLint param);
void PointParameterx(GLenum pname, GLfixed param);
void PointParameterxv(GLenum pname, const GLfixed* params);
void PointSizex(GLfixed size);
void PolygonOffsetx(GLfixed factor, GLfixed units);
void PopMatrix();
void PushMatrix();
void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels);
void Rotatex(GLfixed angle, GLfixed x, GLfixed y, GLfixed z);
void SampleCoverage(GLfloat value, GLboolean invert);
void SampleCoveragex(GLclampx value, GLboolean invert);
void Scalex(GLfixed x, GLfixed y, GLfixed z);
void Scissor(GLint x, GLint y, GLsizei width, GLsizei height);
void ShadeModel(GLenum mode);
void StencilFunc(GLenum func, GLint ref, GLuint mask);
void StencilMask(GLuint mask);
void StencilOp(GLenum fail, GLenum zfail, GLenum zpass);
void TexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void TexEnvi(GLenum target, GLenum pname, GLint param);
void TexEnvx(GLenum target, GLenum pname, GLfixed param);
void TexEnviv(GLenum target, GLenum pname, const GLint* params);
void TexEnvxv(GLenum target, GLenum pname, const GLfixed* params);
void TexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                GLenum format, GLenum type, const void* pixels);
void TexParameteri(GLenum target, GLenum pname, GLint param);
void TexParameterx(GLenum target, GLenum pname, GLfixed param);
void TexParameteriv(GLenum target, GLenum pname, const GLint* params);
void TexParameterxv(GLenum target, GLenum pname, const GLfixed* params);
void TexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                   GLenum format, GLenum type, const void* pixels);
void Translatex(GLfixed x, GLfixed y, GLfixed z);
void VertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer);
void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
void PointSizePointerOES(GLenum type, GLsizei stride, const void* pointer);
const GLubyte* GetString(GLenum name);

}  // namespace vxgl

#ifndef VX_GL_DIRECT
#define glAlphaFunc(...) ::vxgl::AlphaFunc(__VA_ARGS__)
#define glClearColor(...) ::vxgl::ClearColor(__VA_ARGS__)
#define glClearDepthf(...) ::vxgl::ClearDepthf(__VA_ARGS__)
#define glClipPlanef(...) ::vxgl::ClipPlanef(__VA_ARGS__)
#define glColor4f(...) ::vxgl::Color4f(__VA_ARGS__)
#define glDepthRangef(...) ::vxgl::DepthRangef(__VA_ARGS__)
#define glFogf(...) ::vxgl::Fogf(__VA_ARGS__)
#define glFogfv(...) ::vxgl::Fogfv(__VA_ARGS__)
#define glFrustumf(...) ::vxgl::Frustumf(__VA_ARGS__)
#define glGetClipPlanef(...) ::vxgl::GetClipPlanef(__VA_ARGS__)
#define glGetFloatv(...) ::vxgl::GetFloatv(__VA_ARGS__)
#define glGetLightfv(...) ::vxgl::GetLightfv(__VA_ARGS__)
#define glGetMaterialfv(...) ::vxgl::GetMaterialfv(__VA_ARGS__)
#define glGetTexEnvfv(...) ::vxgl::GetTexEnvfv(__VA_ARGS__)
#define glGetTexParameterfv(...) ::vxgl::GetTexParameterfv(__VA_ARGS__)
#define glLightModelf(...) ::vxgl::LightModelf(__VA_ARGS__)
#define glLightModelfv(...) ::vxgl::LightModelfv(__VA_ARGS__)
#define glLightf(...) ::vxgl::Lightf(__VA_ARGS__)
#define glLightfv(...) ::vxgl::Lightfv(__VA_ARGS__)
#define glLineWidth(...) ::vxgl::LineWidth(__VA_ARGS__)
#define glLoadMatrixf(...) ::vxgl::LoadMatrixf(__VA_ARGS__)
#define glMaterialf(...) ::vxgl::Materialf(__VA_ARGS__)
#define glMaterialfv(...) ::vxgl::Materialfv(__VA_ARGS__)
#define glMultMatrixf(...) ::vxgl::MultMatrixf(__VA_ARGS__)
#define glMultiTexCoord4f(...) ::vxgl::MultiTexCoord4f(__VA_ARGS__)
#define glNormal3f(...) ::vxgl::Normal3f(__VA_ARGS__)
#define glOrthof(...) ::vxgl::Orthof(__VA_ARGS__)
#define glPointParameterf(...) ::vxgl::PointParameterf(__VA_ARGS__)
#define glPointParameterfv(...) ::vxgl::PointParameterfv(__VA_ARGS__)
#define glPointSize(...) ::vxgl::PointSize(__VA_ARGS__)
#define glPolygonOffset(...) ::vxgl::PolygonOffset(__VA_ARGS__)
#define glRotatef(...) ::vxgl::Rotatef(__VA_ARGS__)
#define glScalef(...) ::vxgl::Scalef(__VA_ARGS__)
#define glTexEnvf(...) ::vxgl::TexEnvf(__VA_ARGS__)
#define glTexEnvfv(...) ::vxgl::TexEnvfv(__VA_ARGS__)
#define glTexParameterf(...) ::vxgl::TexParameterf(__VA_ARGS__)
#define glTexParameterfv(...) ::vxgl::TexParameterfv(__VA_ARGS__)
#define glTranslatef(...) ::vxgl::Translatef(__VA_ARGS__)
#define glActiveTexture(...) ::vxgl::ActiveTexture(__VA_ARGS__)
#define glAlphaFuncx(...) ::vxgl::AlphaFuncx(__VA_ARGS__)
#define glBindBuffer(...) ::vxgl::BindBuffer(__VA_ARGS__)
#define glBindTexture(...) ::vxgl::BindTexture(__VA_ARGS__)
#define glBlendFunc(...) ::vxgl::BlendFunc(__VA_ARGS__)
#define glBufferData(...) ::vxgl::BufferData(__VA_ARGS__)
#define glBufferSubData(...) ::vxgl::BufferSubData(__VA_ARGS__)
#define glClear(...) ::vxgl::Clear(__VA_ARGS__)
#define glClearColorx(...) ::vxgl::ClearColorx(__VA_ARGS__)
#define glClearDepthx(...) ::vxgl::ClearDepthx(__VA_ARGS__)
#define glClearStencil(...) ::vxgl::ClearStencil(__VA_ARGS__)
#define glClientActiveTexture(...) ::vxgl::ClientActiveTexture(__VA_ARGS__)
#define glClipPlanex(...) ::vxgl::ClipPlanex(__VA_ARGS__)
#define glColor4ub(...) ::vxgl::Color4ub(__VA_ARGS__)
#define glColor4x(...) ::vxgl::Color4x(__VA_ARGS__)
#define glColorMask(...) ::vxgl::ColorMask(__VA_ARGS__)
#define glColorPointer(...) ::vxgl::ColorPointer(__VA_ARGS__)
#define glCompressedTexImage2D(...) ::vxgl::CompressedTexImage2D(__VA_ARGS__)
#define glCompressedTexSubImage2D(...) ::vxgl::CompressedTexSubImage2D(__VA_ARGS__)
#define glCopyTexImage2D(...) ::vxgl::CopyTexImage2D(__VA_ARGS__)
#define glCopyTexSubImage2D(...) ::vxgl::CopyTexSubImage2D(__VA_ARGS__)
#define glCullFace(...) ::vxgl::CullFace(__VA_ARGS__)
#define glDeleteBuffers(...) ::vxgl::DeleteBuffers(__VA_ARGS__)
#define glDeleteTextures(...) ::vxgl::DeleteTextures(__VA_ARGS__)
#define glDepthFunc(...) ::vxgl::DepthFunc(__VA_ARGS__)
#define glDepthMask(...) ::vxgl::DepthMask(__VA_ARGS__)
#define glDepthRangex(...) ::vxgl::DepthRangex(__VA_ARGS__)
#define glDisable(...) ::vxgl::Disable(__VA_ARGS__)
#define glDisableClientState(...) ::vxgl::DisableClientState(__VA_ARGS__)
#define glDrawArrays(...) ::vxgl::DrawArrays(__VA_ARGS__)
#define glDrawElements(...) ::vxgl::DrawElements(__VA_ARGS__)
#define glEnable(...) ::vxgl::Enable(__VA_ARGS__)
#define glEnableClientState(...) ::vxgl::EnableClientState(__VA_ARGS__)
#define glFinish(...) ::vxgl::Finish(__VA_ARGS__)
#define glFlush(...) ::vxgl::Flush(__VA_ARGS__)
#define glFogx(...) ::vxgl::Fogx(__VA_ARGS__)
#define glFogxv(...) ::vxgl::Fogxv(__VA_ARGS__)
#define glFrontFace(...) ::vxgl::FrontFace(__VA_ARGS__)
#define glFrustumx(...) ::vxgl::Frustumx(__VA_ARGS__)
#define glGetBooleanv(...) ::vxgl::GetBooleanv(__VA_ARGS__)
#define glGetBufferParameteriv(...) ::vxgl::GetBufferParameteriv(__VA_ARGS__)
#define glGetClipPlanex(...) ::vxgl::GetClipPlanex(__VA_ARGS__)
#define glGenBuffers(...) ::vxgl::GenBuffers(__VA_ARGS__)
#define glGenTextures(...) ::vxgl::GenTextures(__VA_ARGS__)
#define glGetError(...) ::vxgl::GetError(__VA_ARGS__)
#define glGetFixedv(...) ::vxgl::GetFixedv(__VA_ARGS__)
#define glGetIntegerv(...) ::vxgl::GetIntegerv(__VA_ARGS__)
#define glGetLightxv(...) ::vxgl::GetLightxv(__VA_ARGS__)
#define glGetMaterialxv(...) ::vxgl::GetMaterialxv(__VA_ARGS__)
#define glGetPointerv(...) ::vxgl::GetPointerv(__VA_ARGS__)
#define glGetTexEnviv(...) ::vxgl::GetTexEnviv(__VA_ARGS__)
#define glGetTexEnvxv(...) ::vxgl::GetTexEnvxv(__VA_ARGS__)
#define glGetTexParameteriv(...) ::vxgl::GetTexParameteriv(__VA_ARGS__)
#define glGetTexParameterxv(...) ::vxgl::GetTexParameterxv(__VA_ARGS__)
#define glHint(...) ::vxgl::Hint(__VA_ARGS__)
#define glIsBuffer(...) ::vxgl::IsBuffer(__VA_ARGS__)
#define glIsEnabled(...) ::vxgl::IsEnabled(__VA_ARGS__)
#define glIsTexture(...) ::vxgl::IsTexture(__VA_ARGS__)
#define glLightModelx(...) ::vxgl::LightModelx(__VA_ARGS__)
#define glLightModelxv(...) ::vxgl::LightModelxv(__VA_ARGS__)
#define glLightx(...) ::vxgl::Lightx(__VA_ARGS__)
#define glLightxv(...) ::vxgl::Lightxv(__VA_ARGS__)
#define glLineWidthx(...) ::vxgl::LineWidthx(__VA_ARGS__)
#define glLoadIdentity(...) ::vxgl::LoadIdentity(__VA_ARGS__)
#define glLoadMatrixx(...) ::vxgl::LoadMatrixx(__VA_ARGS__)
#define glLogicOp(...) ::vxgl::LogicOp(__VA_ARGS__)
#define glMaterialx(...) ::vxgl::Materialx(__VA_ARGS__)
#define glMaterialxv(...) ::vxgl::Materialxv(__VA_ARGS__)
#define glMatrixMode(...) ::vxgl::MatrixMode(__VA_ARGS__)
#define glMultMatrixx(...) ::vxgl::MultMatrixx(__VA_ARGS__)
#define glMultiTexCoord4x(...) ::vxgl::MultiTexCoord4x(__VA_ARGS__)
#define glNormal3x(...) ::vxgl::Normal3x(__VA_ARGS__)
#define glNormalPointer(...) ::vxgl::NormalPointer(__VA_ARGS__)
#define glOrthox(...) ::vxgl::Orthox(__VA_ARGS__)
#define glPixelStorei(...) ::vxgl::PixelStorei(__VA_ARGS__)
#define glPointParameterx(...) ::vxgl::PointParameterx(__VA_ARGS__)
#define glPointParameterxv(...) ::vxgl::PointParameterxv(__VA_ARGS__)
#define glPointSizex(...) ::vxgl::PointSizex(__VA_ARGS__)
#define glPolygonOffsetx(...) ::vxgl::PolygonOffsetx(__VA_ARGS__)
#define glPopMatrix(...) ::vxgl::PopMatrix(__VA_ARGS__)
#define glPushMatrix(...) ::vxgl::PushMatrix(__VA_ARGS__)
#define glReadPixels(...) ::vxgl::ReadPixels(__VA_ARGS__)
#define glRotatex(...) ::vxgl::Rotatex(__VA_ARGS__)
#define glSampleCoverage(...) ::vxgl::SampleCoverage(__VA_ARGS__)
#define glSampleCoveragex(...) ::vxgl::SampleCoveragex(__VA_ARGS__)
#define glScalex(...) ::vxgl::Scalex(__VA_ARGS__)
#define glScissor(...) ::vxgl::Scissor(__VA_ARGS__)
#define glShadeModel(...) ::vxgl::ShadeModel(__VA_ARGS__)
#define glStencilFunc(...) ::vxgl::StencilFunc(__VA_ARGS__)
#define glStencilMask(...) ::vxgl::StencilMask(__VA_ARGS__)
#define glStencilOp(...) ::vxgl::StencilOp(__VA_ARGS__)
#define glTexCoordPointer(...) ::vxgl::TexCoordPointer(__VA_ARGS__)
#define glTexEnvi(...) ::vxgl::TexEnvi(__VA_ARGS__)
#define glTexEnvx(...) ::vxgl::TexEnvx(__VA_ARGS__)
#define glTexEnviv(...) ::vxgl::TexEnviv(__VA_ARGS__)
#define glTexEnvxv(...) ::vxgl::TexEnvxv(__VA_ARGS__)
#define glTexImage2D(...) ::vxgl::TexImage2D(__VA_ARGS__)
#define glTexParameteri(...) ::vxgl::TexParameteri(__VA_ARGS__)
#define glTexParameterx(...) ::vxgl::TexParameterx(__VA_ARGS__)
#define glTexParameteriv(...) ::vxgl::TexParameteriv(__VA_ARGS__)
#define glTexParameterxv(...) ::vxgl::TexParameterxv(__VA_ARGS__)
#define glTexSubImage2D(...) ::vxgl::TexSubImage2D(__VA_ARGS__)
#define glTranslatex(...) ::vxgl::Translatex(__VA_ARGS__)
#define glVertexPointer(...) ::vxgl::VertexPointer(__VA_ARGS__)
#define glViewport(...) ::vxgl::Viewport(__VA_ARGS__)
#define glPointSizePointerOES(...) ::vxgl::PointSizePointerOES(__VA_ARGS__)
#define glGetString(...) ::vxgl::GetString(__VA_ARGS__)
#endif
