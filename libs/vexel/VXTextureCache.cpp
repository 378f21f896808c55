// The texture cache: loads by extension, the dictionary under its lock, the
// asynchronous loads on worker threads with a shared GL context, and the
// removals.
#include "VXTextureCache.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <thread>

#include "VXConfiguration.h"
#include "Support/vxDebug.h"
#include "Support/vxFileUtils.h"
#include "Support/vxMacros.h"
#include "VXTexturePVR.h"
#include "GL/vxGL.h"
#include "vxImage.h"
#include "vxPlatformBase.h"
#include "vxRunLoop.h"
#include "vxStrings.h"
#include "vxWindow.h"

namespace {

std::recursive_mutex g_sharedLock;
VXTextureCache* g_sharedTextureCache = nullptr;

std::mutex g_viewContextLock;
vxp::GLContext* g_viewGLContext = nullptr;

std::mutex g_hookLock;
std::function<void(const std::string&)> g_workerLoadedHook;
VXTextureCache::ThreadStarter g_threadStarter;

// A new detached thread running `body`; throws (std::system_error) when the
// system can start no more threads.
void startThread(std::function<void()> body) {
    VXTextureCache::ThreadStarter starter;
    {
        std::lock_guard<std::mutex> lock(g_hookLock);
        starter = g_threadStarter;
    }
    if (starter) {
        starter(std::move(body));
        return;
    }
    std::thread(std::move(body)).detach();
}

void runWorkerLoadedHook(const std::string& key) {
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard<std::mutex> lock(g_hookLock);
        hook = g_workerLoadedHook;
    }
    if (hook) hook(key);
}

// A new texture made by `init`, as a held reference, or null.
template <class Init>
VXRef<VXTexture2D> makeTexture(Init&& init) {
    return VXRef<VXTexture2D>::adopt(vxNewInitialized<VXTexture2D>(std::forward<Init>(init)));
}

// The file of a key at that content scale: the program's own names as given
// (fullPathFromRelativePath), a name read from a data file kept among the
// resources or in the folder of the file that names it (fullPathFromNameInFile).
std::function<std::string(const std::string&)> programsFile(float contentScale) {
    return [contentScale](const std::string& key) { return VXFileUtils::fullPathFromRelativePath(key, contentScale); };
}

std::function<std::string(const std::string&)> fileNamedInFile(float contentScale, const std::string& ownFolder) {
    return [contentScale, ownFolder](const std::string& key) {
        return VXFileUtils::fullPathFromNameInFile(key, contentScale, ownFolder);
    };
}

}  // namespace

// ---------------------------------------------------------------------------
// The shared instance

VXTextureCache* VXTextureCache::sharedTextureCache() {
    std::lock_guard<std::recursive_mutex> lock(g_sharedLock);
    if (!g_sharedTextureCache) {
        g_sharedTextureCache = vxNewInitialized<VXTextureCache>([](VXTextureCache* c) { return c->init(); });
    }
    return g_sharedTextureCache;
}

void VXTextureCache::purgeSharedTextureCache() {
    VXTextureCache* old = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(g_sharedLock);
        old = g_sharedTextureCache;
        g_sharedTextureCache = nullptr;
    }
    if (old) old->release();
}

VXTextureCache::VXTextureCache() {
    std::lock_guard<std::recursive_mutex> lock(g_sharedLock);
    VXAssert(g_sharedTextureCache == nullptr, "Attempted to allocate a second instance of a singleton.");
}

bool VXTextureCache::init() { return true; }

VXTextureCache::~VXTextureCache() {
    {
        std::lock_guard<std::recursive_mutex> lock(g_sharedLock);
        if (g_sharedTextureCache == this) g_sharedTextureCache = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(dictLock_);
        textures_.clear();
    }
    // The worker context goes with its hidden window, on the main thread.
    if (auxGLcontext_) {
        if (vxp::isMainThread()) {
            auxGLcontext_.reset();
        } else {
            std::shared_ptr<vxp::GLContext> context(auxGLcontext_.release());
            vxp::RunLoop::main().performOnMainThread([context]() mutable { context.reset(); }, false);
        }
    }
}

void VXTextureCache::setViewGLContext(vxp::GLContext* context) {
    std::lock_guard<std::mutex> lock(g_viewContextLock);
    g_viewGLContext = context;
}

vxp::GLContext* VXTextureCache::viewGLContext() {
    std::lock_guard<std::mutex> lock(g_viewContextLock);
    return g_viewGLContext;
}

void VXTextureCache::setWorkerLoadedHookForTesting(std::function<void(const std::string& key)> hook) {
    std::lock_guard<std::mutex> lock(g_hookLock);
    g_workerLoadedHook = std::move(hook);
}

void VXTextureCache::setThreadStarterForTesting(ThreadStarter starter) {
    std::lock_guard<std::mutex> lock(g_hookLock);
    g_threadStarter = std::move(starter);
}

std::string VXTextureCache::keyForPath(const std::string& path) { return vxRemoveHDSuffixFromFile(path); }

std::string VXTextureCache::keyForPath(const std::string& path, float contentScale) {
    return vxRemoveHDSuffixFromFile(path, contentScale);
}

// ---------------------------------------------------------------------------
// The dictionary (callers hold dictLock_)

VXTexture2D* VXTextureCache::lookupLocked(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second.get();
}

void VXTextureCache::storeLocked(const std::string& key, VXTexture2D* texture) { textures_[key] = texture; }

// ---------------------------------------------------------------------------
// Loading

VXTexture2D* VXTextureCache::addImage(const std::string& path) {
    VXAssert(!path.empty(), "TextureCache: fileimage MUST not be nill");
    if (path.empty()) return nullptr;
    const float contentScale = __vxContentScaleFactor;
    std::lock_guard<std::mutex> lock(dictLock_);
    return addImageLocked(keyForPath(path, contentScale), programsFile(contentScale));
}

VXTexture2D* VXTextureCache::addImageNamedInFile(const std::string& path, const std::string& ownFolder) {
    VXAssert(!path.empty(), "TextureCache: fileimage MUST not be nill");
    if (path.empty()) return nullptr;
    const float contentScale = __vxContentScaleFactor;
    std::lock_guard<std::mutex> lock(dictLock_);
    return addImageLocked(keyForPath(path, contentScale), fileNamedInFile(contentScale, ownFolder));
}

VXTexture2D* VXTextureCache::addImageFromFullPath(const std::string& path, const std::string& fullPath) {
    VXAssert(!path.empty(), "TextureCache: fileimage MUST not be nill");
    if (path.empty()) return nullptr;
    std::lock_guard<std::mutex> lock(dictLock_);
    return addImageLocked(keyForPath(path), [&fullPath](const std::string&) { return fullPath; });
}

VXTexture2D* VXTextureCache::addImageLocked(const std::string& key, const FileOfKey& fileOfKey) {
    if (VXTexture2D* cached = lookupLocked(key)) return cached;

    const std::string lowerCase = vxLowercase(key);
    if (vxHasSuffix(lowerCase, ".pvr") || vxHasSuffix(lowerCase, ".pvr.gz") || vxHasSuffix(lowerCase, ".pvr.vxz")) {
        return addPVRImageLocked(key, fileOfKey);
    }

    // A name that is only the "-hd" suffix leaves no key, and no file to read.
    const std::string fullpath = key.empty() ? std::string() : fileOfKey(key);
    VXRef<VXTexture2D> texture;
    if (!fullpath.empty()) {
        // An image too large for a texture is refused from its header.
        std::string reason;
        std::unique_ptr<vxp::Image> image =
            vxp::Image::imageWithContentsOfFile(fullpath, VXTexture2D::imageLimits(), &reason);
        if (!image) vxLog("vexel: VXTextureCache: Can't read the image %@: %@", fullpath, reason);
        if (image && VXConfiguration::sharedConfiguration()->OSVersion() >= (4u << 24) &&
            (vxHasSuffix(lowerCase, ".jpg") || vxHasSuffix(lowerCase, ".jpeg"))) {
            // JPEG files go through PNG data and a second decode; the first
            // image goes before the second is made, so that one copy of the
            // pixels is held at a time.
            std::vector<uint8_t> png;
            const bool encoded = image->encodePNG(&png);
            image.reset();
            if (encoded) image = vxp::Image::imageWithData(png.data(), png.size(), VXTexture2D::imageLimits());
            std::vector<uint8_t>().swap(png);
        }
        if (image) {
            const vxp::Image* img = image.get();
            texture = makeTexture([img](VXTexture2D* t) { return t->initWithImage(img); });
        }
    }

    if (texture) {
        storeLocked(key, texture);
    } else {
        vxLog("vexel: Couldn't add image:%@ in VXTextureCache", key);
    }
    return texture.get();
}

VXTexture2D* VXTextureCache::addCGImage(const vxp::Image* image, const std::string& key) {
    VXAssert(image != nullptr, "TextureCache: image MUST not be nill");
    if (!image) return nullptr;

    std::lock_guard<std::mutex> lock(dictLock_);
    if (!key.empty()) {
        if (VXTexture2D* cached = lookupLocked(key)) return cached;
    }
    VXRef<VXTexture2D> texture = makeTexture([image](VXTexture2D* t) { return t->initWithImage(image); });
    if (texture && !key.empty()) {
        storeLocked(key, texture);
        return texture.get();
    }
    vxLog("vexel: Couldn't add CGImage in VXTextureCache");
    // Without a key nothing else holds the texture: the caller's pool does.
    if (texture) texture->retain(), texture->autorelease();
    return texture.get();
}

VXTexture2D* VXTextureCache::addPVRImage(const std::string& path) {
    VXAssert(!path.empty(), "TextureCache: fileimage MUST not be nill");
    if (path.empty()) return nullptr;
    const float contentScale = __vxContentScaleFactor;
    std::lock_guard<std::mutex> lock(dictLock_);
    return addPVRImageLocked(keyForPath(path, contentScale), programsFile(contentScale));
}

VXTexture2D* VXTextureCache::addPVRImageLocked(const std::string& key, const FileOfKey& fileOfKey) {
    if (VXTexture2D* cached = lookupLocked(key)) return cached;
    const std::string fullpath = key.empty() ? std::string() : fileOfKey(key);
    VXRef<VXTexture2D> texture;
    if (!fullpath.empty()) texture = makeTexture([&fullpath](VXTexture2D* t) { return t->initWithPVRFile(fullpath); });
    if (texture) {
        storeLocked(key, texture);
    } else {
        vxLog("vexel: Couldn't add PVRImage:%@ in VXTextureCache", key);
    }
    return texture.get();
}

VXTexture2D* VXTextureCache::addPVRTCImage(const std::string& path, int bpp, bool hasAlpha, int width) {
    VXAssert(!path.empty(), "TextureCache: fileimage MUST not be nill");
    VXAssert(bpp == 2 || bpp == 4, "TextureCache: bpp must be either 2 or 4");
    if (path.empty() || (bpp != 2 && bpp != 4)) return nullptr;

    std::lock_guard<std::mutex> lock(dictLock_);
    const std::string key = keyForPath(path);
    if (VXTexture2D* cached = lookupLocked(key)) return cached;

    const std::string fullpath = key.empty() ? std::string() : VXFileUtils::fullPathFromRelativePath(key);
    VXRef<VXTexture2D> texture;
    unsigned char* data = nullptr;
    const int length = fullpath.empty() ? -1 : vxLoadFileIntoMemory(fullpath.c_str(), &data, kMaxPVRFileBytes);
    if (length >= 0) {
        const VXPixelFormat format = bpp == 2 ? VXPixelFormatPVRTC2 : VXPixelFormatPVRTC4;
        try {
            texture = makeTexture([&](VXTexture2D* t) {
                return t->initWithPVRTCData(data, 0, bpp, hasAlpha, width, format, size_t(length));
            });
        } catch (...) {
            std::free(data);
            throw;
        }
        std::free(data);
    }
    if (texture) {
        storeLocked(key, texture);
    } else {
        vxLog("vexel: Couldn't add PVRTCImage:%@ in VXTextureCache", key);
    }
    return texture.get();
}

// ---------------------------------------------------------------------------
// Asynchronous loading

void VXTextureCache::addImageAsync(const std::string& path, VXObject* target, VXSelSender selector) {
    VXAssert(!path.empty(), "TextureCache: fileimage MUST not be nill");
    if (path.empty()) return;

    // The request keeps the scale it was made at: its worker reads the key's
    // file at that scale, never the director's, which may change meanwhile.
    const float contentScale = __vxContentScaleFactor;
    const std::string key = keyForPath(path, contentScale);
    VXRef<VXTexture2D> cached;
    {
        std::lock_guard<std::mutex> lock(dictLock_);
        cached = lookupLocked(key);
    }
    if (cached) {
        if (target && selector) {
            VXRef<VXObject> hold(target);
            selector(target, cached.get());
        }
        return;
    }

    VXAsyncObject* async = new VXAsyncObject();
    async->setSelector(selector);
    async->setTarget(target);
    async->setData(key);
    async->contentScale_ = contentScale;
    vxp::GLContext* share = viewGLContext();
    async->shareContext_ = share ? share : vxp::GLContext::current();
    async->shareGroup_ = async->shareContext_ ? async->shareContext_->shareGroup() : 0;

    // The thread holds the request and the cache until it has reported.
    // A thread a request; one the system can't start (too many are running)
    // completes its request all the same, with no texture.
    retain();
    try {
        startThread([this, async] { addImageWithAsyncObject(async); });
    } catch (const std::exception& e) {
        vxLog("vexel: TextureCache: Could not start a thread to load %@ (%s); it is reported with no texture", key,
              e.what());
        report(async, nullptr);
    }
}

void VXTextureCache::addImageWithAsyncObject(VXAsyncObject* async) {
    VXAutoreleasePool pool;
    VXRef<VXTexture2D> texture;
    {
        std::lock_guard<std::mutex> contextLock(contextLock_);

        vxp::GLContext* share = async->shareContext_;
        // A context of another share group (the view's context was made
        // anew) can't hand its textures to the view: make a new one.
        if (auxGLcontext_ && share && auxGLcontext_->shareGroup() != async->shareGroup_) {
            std::shared_ptr<vxp::GLContext> old(auxGLcontext_.release());
            vxp::RunLoop::main().performOnMainThread([old]() mutable { old.reset(); }, true);
        }
        if (!auxGLcontext_) {
            // Made on the main thread on this thread's behalf, with a hidden
            // window of its own.
            if (share) auxGLcontext_ = vxp::GLContext::createShared(share);
            if (!auxGLcontext_) vxLog("vexel: TextureCache: Could not create EAGL context");
        }

        if (!auxGLcontext_ || !auxGLcontext_->makeCurrent()) {
            vxLog("vexel: TetureCache: EAGLContext error");
        } else {
            try {
                // Held before the lock is let go: a removal on the main
                // thread right after the load must not free it before the
                // report.
                std::lock_guard<std::mutex> lock(dictLock_);
                texture =
                    addImageLocked(keyForPath(async->data(), async->contentScale_), programsFile(async->contentScale_));
            } catch (const std::exception& e) {
                vxLog("vexel: TextureCache: loading %@ failed: %s", async->data(), e.what());
                texture = nullptr;
            }
            // The main context sees the texture complete.
            glFinish();
            runWorkerLoadedHook(async->data());
        }

        if (auxGLcontext_ && auxGLcontext_->isCurrent()) vxp::GLContext::clearCurrent();
    }
    report(async, std::move(texture));
}

void VXTextureCache::report(VXAsyncObject* async, VXRef<VXTexture2D> texture) {
    // Reported on the main thread, without waiting. The call holds the
    // target, the texture and the cache (the request's reference) until it
    // has run; `this` may go as soon as it has, so nothing below touches it.
    VXRef<VXObject> target = async->target();
    VXSelSender selector = async->selector();
    VXRef<VXTextureCache> self = VXRef<VXTextureCache>::adopt(this);
    async->release();
    vxp::RunLoop::main().performOnMainThread(
        [target = std::move(target), selector, texture = std::move(texture), self = std::move(self)]() {
            if (target && selector) selector(target.get(), texture.get());
        },
        false);
}

// ---------------------------------------------------------------------------
// Lookup and removal

VXTexture2D* VXTextureCache::textureForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(dictLock_);
    return lookupLocked(key);
}

void VXTextureCache::removeTexture(VXTexture2D* texture) {
    if (!texture) return;
    std::lock_guard<std::mutex> lock(dictLock_);
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void VXTextureCache::removeTextureForKey(const std::string& key) {
    if (key.empty()) return;
    std::lock_guard<std::mutex> lock(dictLock_);
    textures_.erase(key);
}

void VXTextureCache::removeAllTextures() {
    std::lock_guard<std::mutex> lock(dictLock_);
    textures_.clear();
}

void VXTextureCache::removeUnusedTextures() {
    std::lock_guard<std::mutex> lock(dictLock_);
    std::vector<std::string> keys;
    for (const auto& entry : textures_) keys.push_back(entry.first);
    for (const std::string& key : keys) {
        auto it = textures_.find(key);
        if (it != textures_.end() && it->second->retainCount() == 1) {
            vxLog("vexel: VXTextureCache: removing unused texture: %@", key);
            textures_.erase(it);
        }
    }
}

void VXTextureCache::dumpCachedTextureInfo() {
    std::lock_guard<std::mutex> lock(dictLock_);
    unsigned long count = 0;
    unsigned long totalBytes = 0;
    for (const auto& entry : textures_) {
        VXTexture2D* tex = entry.second.get();
        const unsigned long bpp = tex->bitsPerPixelForFormat();
        const unsigned long bytes = (unsigned long)tex->pixelsWide() * tex->pixelsHigh() * bpp / 8;
        totalBytes += bytes;
        count++;
        vxLog("vexel: \"%@\" rc=%lu id=%lu %lu x %lu @ %ld bpp => %lu KB", entry.first,
              (unsigned long)tex->retainCount(), (unsigned long)tex->name(), (unsigned long)tex->pixelsWide(),
              (unsigned long)tex->pixelsHigh(), (long)bpp, bytes / 1024);
    }
    vxLog("vexel: VXTextureCache dumpDebugInfo: %ld textures, for %lu KB (%.2f MB)", (long)count, totalBytes / 1024,
          totalBytes / 1048576.0);
}

std::vector<std::string> VXTextureCache::allKeys() {
    std::lock_guard<std::mutex> lock(dictLock_);
    std::vector<std::string> keys;
    for (const auto& entry : textures_) keys.push_back(entry.first);
    return keys;
}

size_t VXTextureCache::count() {
    std::lock_guard<std::mutex> lock(dictLock_);
    return textures_.size();
}

std::string VXTextureCache::description() const {
    std::lock_guard<std::mutex> lock(dictLock_);
    std::string keys = "(";
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it != textures_.begin()) keys += ", ";
        keys += it->first;
    }
    keys += ")";
    return vxFormat("<%@ = %08X | num of textures =  %i | keys: %@>", className(), vxAddr(this), int(textures_.size()),
                    keys);
}
