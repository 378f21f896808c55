// VXTextureCache: the engine's one texture store. Every image file is loaded
// once and kept under its key (the path as given, with "-hd" removed at
// content scale 2); later requests get the same texture. Images load on the
// calling thread or on a worker thread with a GL context of its own that
// shares the view's textures; the worker's result is reported on the main
// thread by the run loop.
//
// Locks: contextLock_ is held by a worker for the whole of its load, so
// workers load one at a time; dictLock_ guards the dictionary wherever it is
// read or changed, on any thread. The order is always contextLock_ then
// dictLock_; neither is taken again by code running under it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Support/vxObject.h"
#include "VXTexture2D.h"

namespace vxp {
class GLContext;
class Image;
}

// One pending asynchronous request: the operation to call back (not owned),
// the object to call back (held) and the key path (held).
class VXAsyncObject : public VXObject {
public:
    VXSelSender selector() const { return selector_; }
    void setSelector(VXSelSender selector) { selector_ = selector; }
    VXObject* target() const { return target_; }
    void setTarget(VXObject* target) { target_ = target; }
    const std::string& data() const { return data_; }
    void setData(const std::string& data) { data_ = data; }

private:
    VXSelSender selector_;
    VXRef<VXObject> target_;
    std::string data_;
    // The context the worker's context shares with (the view's), and its
    // share group, both as they were at the request: the context may be
    // gone when the worker runs, so the worker never reads it (creating the
    // shared context checks that it still lives, on the main thread).
    vxp::GLContext* shareContext_ = nullptr;
    uint64_t shareGroup_ = 0;
    // The content scale at the request: the key was made with it, and the
    // worker resolves the file with it.
    float contentScale_ = 1.0f;
    friend class VXTextureCache;
};

class VXTextureCache : public VXObject {
public:
    // The shared cache, made on first use; the purge releases it and the
    // next access makes a new, empty one.
    static VXTextureCache* sharedTextureCache();
    static void purgeSharedTextureCache();

    // Fails "Attempted to allocate a second instance of a singleton." while
    // the shared cache exists.
    VXTextureCache();
    virtual bool init();

    // The texture of an image file (PVR files by their extension), loaded
    // once; null after a log line when it can't be read or made. Asserts
    // "TextureCache: fileimage MUST not be nill" for an empty path.
    VXTexture2D* addImage(const std::string& path);
    // The same for an image a data file names (a sprite sheet's texture, a
    // bitmap font's page, a map's tileset image): its file is found by
    // VXFileUtils::fullPathFromNameInFile, which keeps it among the
    // resources (or, given `ownFolder`, the folder of a file opened by its
    // absolute path), and one not found there is not read at all. A texture
    // cached under the name is used as it is.
    VXTexture2D* addImageNamedInFile(const std::string& path, const std::string& ownFolder = std::string());
    // The texture of `path` (under its key, as addImage's) read from
    // `fullPath`, the file its caller has found and judged for that name (a
    // particle list's texture, by VXFileUtils::fullPathFromResourceName): the
    // file looked at is the file read. A texture cached under the key is
    // used as it is.
    VXTexture2D* addImageFromFullPath(const std::string& path, const std::string& fullPath);

    // Loads the image on a worker thread and calls target->selector(texture)
    // on the main thread (texture null when it could not be made). A cached
    // path calls back at once, on the calling thread, before returning.
    // Each request starts a thread of its own; when the system can start no
    // more, the request is reported on the main thread with no texture, after
    // one log line. The key and the file are those of the content scale in
    // force when the request is made.
    void addImageAsync(const std::string& path, VXObject* target, VXSelSender selector);

    // A decoded image as a texture, stored under `key` ("" means none; a
    // texture made without a key is returned but not stored). Asserts
    // "TextureCache: image MUST not be nill".
    VXTexture2D* addCGImage(const vxp::Image* image, const std::string& key);

    VXTexture2D* addPVRImage(const std::string& path);
    // Asserts "TextureCache: bpp must be either 2 or 4".
    VXTexture2D* addPVRTCImage(const std::string& path, int bpp, bool hasAlpha, int width);

    // The cached texture of a key, used as given; null when there is none.
    VXTexture2D* textureForKey(const std::string& key);

    void removeTexture(VXTexture2D* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Drops every texture that only the cache still holds.
    void removeUnusedTextures();
    void dumpCachedTextureInfo();

    std::string description() const override;

    // ---- The share context. Workers make their context in the share group
    // of the view's context. The director's view names it; until one is set,
    // the context current on the thread that asks for an asynchronous load
    // is used. The context must outlive the loads that use it.
    static void setViewGLContext(vxp::GLContext* context);
    static vxp::GLContext* viewGLContext();

    // The keys cached now (a snapshot), and their count.
    std::vector<std::string> allKeys();
    size_t count();

    // The key of a path: the path with "-hd" removed at content scale 2
    // (the director's, or the given one).
    static std::string keyForPath(const std::string& path);
    static std::string keyForPath(const std::string& path, float contentScale);

    // Test seam: called on a worker thread after its load, once the cache's
    // lock is free again and before the result is reported (with the key).
    // An empty function removes it.
    static void setWorkerLoadedHookForTesting(std::function<void(const std::string& key)> hook);

    // Test seam: how a request's thread is started. The starter runs the
    // body on a new thread, or throws (as std::thread does, with
    // std::system_error) when it can't; an empty function restores the
    // default, a detached std::thread.
    using ThreadStarter = std::function<void(std::function<void()> body)>;
    static void setThreadStarterForTesting(ThreadStarter starter);

protected:
    ~VXTextureCache() override;

private:
    // The worker's entry, on its own thread.
    void addImageWithAsyncObject(VXAsyncObject* async);
    // Posts the request's call with the texture (or none) to the main thread
    // and lets the request and the cache's reference for it go.
    void report(VXAsyncObject* async, VXRef<VXTexture2D> texture);

    // How the file of a (non-empty) key is found: the program's own name,
    // a name read from a data file, or a file the caller found; "" for none.
    using FileOfKey = std::function<std::string(const std::string& key)>;
    // Under dictLock_; the file is found by `fileOfKey` (at the content
    // scale of the request) only when the key is not cached.
    VXTexture2D* addImageLocked(const std::string& key, const FileOfKey& fileOfKey);
    VXTexture2D* addPVRImageLocked(const std::string& key, const FileOfKey& fileOfKey);
    VXTexture2D* lookupLocked(const std::string& key) const;
    void storeLocked(const std::string& key, VXTexture2D* texture);

    std::map<std::string, VXRef<VXTexture2D>> textures_;
    mutable std::mutex dictLock_;
    std::mutex contextLock_;
    // The worker threads' context; made on the first asynchronous load.
    std::unique_ptr<vxp::GLContext> auxGLcontext_;
};
