/*
 * Loads sprite sheets into a map from frame name to frame, with a second map from alias to frame
 * name, and looks frames up and drops them by name, sheet or texture. The file loaders read the
 * sheet and settle its texture, then hand both to the dictionary loader, which builds the frames
 * for the sheet's format. Lookup and removal follow an alias by one step, and an alias can outlive
 * its frame. The mutex guards the pointer to the shared instance, not the two maps.
 */
#include "VXSpriteFrameCache.h"

#include <cstdlib>
#include <mutex>

#include "Support/vxFileUtils.h"
#include "VXTextureCache.h"
#include "vxPaths.h"
#include "vxPropertyList.h"
#include "vxResources.h"
#include "Support/vxStringGeometry.h"
#include "vxStrings.h"

namespace {

VXSpriteFrameCache* g_sharedSpriteFrameCache = nullptr;
// Recursive because the first access builds the cache while holding the lock, and the constructor
// takes the lock again on the same thread.
std::recursive_mutex g_sharedLock;

// The texture named by a sheet's metadata, relative to the sheet's folder.
// A sheet opened by its absolute path keeps its texture inside that folder:
// a name climbing out of it gives "". (A relative sheet's texture is a name
// read from a file, which the texture cache keeps among the resources.)
std::string textureNextToSheet(const std::string& plist, const std::string& textureFileName) {
    const std::string folder = vxp::deletingLastPathComponent(plist);
    const std::string joined = vxp::appendingPathComponent(folder, textureFileName);
    if (!plist.empty() && plist[0] == '/') {
        // The normalised path serves for the test alone. For the sheet "/data/ui/a.plist", the
        // name "../b.png" normalises to "/data/b.png", which does not start with "/data/ui/".
        const std::string normalized = vxp::normalizePath(joined);
        const std::string base = vxp::normalizePath(folder.empty() ? "/" : folder);
        // The closing slash keeps a sibling folder out: without it "/data/ui2/b.png" would pass as
        // lying in "/data/ui". The root has its slash already.
        const std::string prefix = base == "/" ? base : base + "/";
        if (!vxHasPrefix(normalized, prefix)) return "";
    }
    return joined;
}

}  // namespace

// ---------------------------------------------------------------------------
// The shared instance

VXSpriteFrameCache* VXSpriteFrameCache::sharedSpriteFrameCache() {
    std::lock_guard<std::recursive_mutex> lock(g_sharedLock);
    // The pointer is assigned only once construction is over, so the constructor's assertion still
    // sees null here.
    if (!g_sharedSpriteFrameCache) {
        g_sharedSpriteFrameCache =
            vxNewInitialized<VXSpriteFrameCache>([](VXSpriteFrameCache* c) { return c->init(); });
    }
    return g_sharedSpriteFrameCache;
}

void VXSpriteFrameCache::purgeSharedSpriteFrameCache() {
    VXSpriteFrameCache* old = nullptr;
    {
        // The pointer is cleared under the lock but released after it, so the frames are not
        // destroyed while other threads wait for the shared cache. An access from then on makes a
        // new one.
        std::lock_guard<std::recursive_mutex> lock(g_sharedLock);
        old = g_sharedSpriteFrameCache;
        g_sharedSpriteFrameCache = nullptr;
    }
    if (old) old->release();
}

VXSpriteFrameCache::VXSpriteFrameCache() {
    std::lock_guard<std::recursive_mutex> lock(g_sharedLock);
    VXAssert(g_sharedSpriteFrameCache == nullptr, "Attempted to allocate a second instance of a singleton.");
}

bool VXSpriteFrameCache::init() {
    spriteFrames_.clear();
    spriteFramesAliases_.clear();
    return true;
}

VXSpriteFrameCache::~VXSpriteFrameCache() {
    std::lock_guard<std::recursive_mutex> lock(g_sharedLock);
    // When the last reference goes by another way than the purge, this keeps the shared pointer
    // from dangling. After a purge the pointer is null or a newer cache, which must be left alone.
    if (g_sharedSpriteFrameCache == this) g_sharedSpriteFrameCache = nullptr;
}

std::string VXSpriteFrameCache::description() const {
    return vxFormat("<%@ = %08X | num of sprite frames =  %i>", className(), vxAddr(this), int(spriteFrames_.size()));
}

// ---------------------------------------------------------------------------
// Adding

void VXSpriteFrameCache::addSpriteFramesWithDictionary(const vxp::PlistValue* dictionary, VXTexture2D* texture) {
    if (!dictionary || !dictionary->isDictionary()) return;

    const vxp::PlistValue* metadata = dictionary->dictionaryForKey("metadata");
    const vxp::PlistValue* frames = dictionary->dictionaryForKey("frames");
    // A sheet without metadata is read as format 0.
    const int format = metadata ? metadata->intForKey("format") : 0;

    // The format comes from the file: refused with a line, not asserted.
    if (format < 0 || format > 3) {
        vxLog("vexel: WARNING: format is not supported for VXSpriteFrameCache addSpriteFramesWithDictionary:texture:");
        return;
    }
    // Without a texture every frame is stored all the same, texture-less.
    if (!frames) return;

    for (const std::string& frameName : frames->allKeys()) {
        const vxp::PlistValue* frameDict = frames->objectForKey(frameName);
        // An entry of another type holds no frame.
        if (!frameDict || !frameDict->isDictionary()) continue;

        CGRect rectInPixels;
        bool rotated = false;
        CGPoint offset;
        CGSize originalSize;

        if (format == 0) {
            const float x = frameDict->floatForKey("x");
            const float y = frameDict->floatForKey("y");
            const float w = frameDict->floatForKey("width");
            const float h = frameDict->floatForKey("height");
            const float ox = frameDict->floatForKey("offsetX");
            const float oy = frameDict->floatForKey("offsetY");
            // Whole numbers; the absolute value is taken in 64 bits so that
            // the most negative int has one.
            const int64_t ow = frameDict->intForKey("originalWidth");
            const int64_t oh = frameDict->intForKey("originalHeight");
            // This only warns: the frame is still stored, with a zero in its original size.
            if (ow == 0 || oh == 0) {
                vxLog("vexel: WARNING: originalWidth/Height not found on the VXSpriteFrame. AnchorPoint won't work as "
                      "expected. Regenerate the .plist");
            }
            rectInPixels = CGRectMake(x, y, w, h);
            offset = CGPointMake(ox, oy);
            // A negative size loses its sign: -64 gives 64.
            originalSize = CGSizeMake(static_cast<float>(std::llabs(ow)), static_cast<float>(std::llabs(oh)));
        } else if (format == 1 || format == 2) {
            rectInPixels = CGRectFromString(frameDict->stringForKey("frame"));
            // Format 1 has no rotation, so a "rotated" key in such a sheet is ignored.
            rotated = format == 2 ? frameDict->boolForKey("rotated") : false;
            offset = CGPointFromString(frameDict->stringForKey("offset"));
            originalSize = CGSizeFromString(frameDict->stringForKey("sourceSize"));
        } else {
            const CGSize spriteSize = CGSizeFromString(frameDict->stringForKey("spriteSize"));
            offset = CGPointFromString(frameDict->stringForKey("spriteOffset"));
            originalSize = CGSizeFromString(frameDict->stringForKey("spriteSourceSize"));
            const CGRect textureRect = CGRectFromString(frameDict->stringForKey("textureRect"));
            rotated = frameDict->boolForKey("textureRotated");

            // Aliases that are not strings (or an "aliases" that is no array)
            // name nothing.
            if (const vxp::PlistValue* aliases = frameDict->arrayForKey("aliases")) {
                for (size_t i = 0; i < aliases->count(); ++i) {
                    const vxp::PlistValue* alias = aliases->objectAtIndex(i);
                    if (!alias || !alias->isString()) continue;
                    const std::string& aliasName = alias->stringValue();
                    // An alias already known is reported and then pointed at the newer frame.
                    // Loading the same sheet twice warns too, as aliases stay until they are
                    // removed.
                    if (spriteFramesAliases_.count(aliasName)) {
                        vxLog("vexel: WARNING: an alias with name %@ already exists", aliasName);
                    }
                    spriteFramesAliases_[aliasName] = frameName;
                }
            }
            // The origin comes from textureRect but the size from spriteSize: a textureRect of
            // (10, 20, 32, 48) with a spriteSize of 30 x 40 gives (10, 20, 30, 40).
            rectInPixels = CGRectMake(textureRect.origin.x, textureRect.origin.y, spriteSize.width, spriteSize.height);
        }

        // Adopting takes over the reference the new frame is born with. Once this local goes, the
        // map's reference is the only one left, which removeUnusedSpriteFrames counts on.
        VXRef<VXSpriteFrame> frame = VXRef<VXSpriteFrame>::adopt(vxNewInitialized<VXSpriteFrame>([&](VXSpriteFrame* f) {
            return f->initWithTexture(texture, rectInPixels, rotated, offset, originalSize);
        }));
        if (!frame) continue;
        // A sheet loaded again replaces its frames; the cache is the frame's
        // only holder.
        spriteFrames_[frameName] = frame;
    }
}

// Null stands for a path not found, a file that can't be read and a root that is not a dictionary.
// The result owns the whole tree, so values taken from it must not be used after it is gone.
std::unique_ptr<vxp::PlistValue> VXSpriteFrameCache::readSheet(const std::string& plist) {
    const std::string path = VXFileUtils::fullPathFromRelativePath(plist);
    if (path.empty()) return nullptr;
    std::unique_ptr<vxp::PlistValue> dict = vxp::propertyListReadFile(path);
    if (!dict || !dict->isDictionary()) return nullptr;
    return dict;
}

void VXSpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // A null sheet goes on to the ".png" guess below; even if that image loads, the dictionary
    // loader then adds nothing.
    std::unique_ptr<vxp::PlistValue> dict = readSheet(plist);

    std::string texturePath;
    const vxp::PlistValue* metadata = dict ? dict->dictionaryForKey("metadata") : nullptr;
    const std::string textureFileName = metadata ? metadata->stringForKey("textureFileName") : std::string();
    if (!textureFileName.empty()) {
        // The sheet "ui/hero.plist" naming "hero.png" gives "ui/hero.png". An empty result means
        // refused: no image is loaded and no frame is added.
        texturePath = textureNextToSheet(plist, textureFileName);
        if (texturePath.empty())
            vxLog("vexel: VXSpriteFrameCache: Refusing a texture outside the folder of the sheet %@: %@", plist,
                  textureFileName);
    } else {
        // For example, "ui/hero.plist" gives "ui/hero.png".
        texturePath = vxp::deletingPathExtension(plist) + ".png";
        vxLog("vexel: VXSpriteFrameCache: Trying to use file '%@' as texture", texturePath);
    }

    // The name the sheet gives is judged as a name read from a file (for a
    // sheet opened by its absolute path, in the sheet's folder too); the one
    // made from the sheet's own name is the caller's.
    VXTextureCache* textures = VXTextureCache::sharedTextureCache();
    VXTexture2D* texture = nullptr;
    const std::string sheetFolder =
        !plist.empty() && plist[0] == '/' ? vxp::deletingLastPathComponent(plist) : std::string();
    if (!texturePath.empty())
        texture = textureFileName.empty() ? textures->addImage(texturePath)
                                          : textures->addImageNamedInFile(texturePath, sheetFolder);
    if (texture) {
        addSpriteFramesWithDictionary(dict.get(), texture);
    } else {
        vxLog("vexel: VXSpriteFrameCache: Couldn't load texture");
    }
}

void VXSpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, VXTexture2D* texture) {
    std::unique_ptr<vxp::PlistValue> dict = readSheet(plist);
    addSpriteFramesWithDictionary(dict.get(), texture);
}

void VXSpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName) {
    VXAssert(!textureFileName.empty(), "Invalid texture file name");
    if (textureFileName.empty()) return;
    // The texture comes first: when it fails, the sheet is not read and the cache stays as it was.
    VXTexture2D* texture = VXTextureCache::sharedTextureCache()->addImage(textureFileName);
    if (texture) {
        addSpriteFramesWithFile(plist, texture);
    } else {
        vxLog("vexel: VXSpriteFrameCache: couldn't load texture file. File not found: %@", textureFileName);
    }
}

void VXSpriteFrameCache::addSpriteFrame(VXSpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    spriteFrames_[name] = frame;
}

// ---------------------------------------------------------------------------
// Lookup

VXSpriteFrame* VXSpriteFrameCache::spriteFrameByName(const std::string& name) {
    // A frame's own name wins over an alias spelt the same. The alias is followed once only, so
    // one that leads to another alias, or to a frame since removed, ends as not found.
    auto it = spriteFrames_.find(name);
    if (it == spriteFrames_.end()) {
        auto alias = spriteFramesAliases_.find(name);
        if (alias != spriteFramesAliases_.end()) it = spriteFrames_.find(alias->second);
    }
    if (it == spriteFrames_.end()) {
        vxLog("vexel: VXSpriteFrameCache: Frame '%@' not found", name);
        return nullptr;
    }
    // The pointer is the cache's own reference, so a caller that keeps it beyond a removal must
    // hold the frame itself.
    return it->second.get();
}

std::vector<std::string> VXSpriteFrameCache::spriteFrameNames() const {
    std::vector<std::string> names;
    names.reserve(spriteFrames_.size());
    for (const auto& entry : spriteFrames_) names.push_back(entry.first);
    return names;
}

std::string VXSpriteFrameCache::frameNameForAlias(const std::string& alias) const {
    auto it = spriteFramesAliases_.find(alias);
    return it == spriteFramesAliases_.end() ? std::string() : it->second;
}

// ---------------------------------------------------------------------------
// Removing

void VXSpriteFrameCache::removeSpriteFrames() {
    spriteFrames_.clear();
    spriteFramesAliases_.clear();
}

void VXSpriteFrameCache::removeUnusedSpriteFrames() {
    // The names are a copy, so erasing from the map does not disturb the loop.
    for (const std::string& name : spriteFrameNames()) {
        auto it = spriteFrames_.find(name);
        if (it == spriteFrames_.end()) continue;
        // The one reference is the map's. Holding the frame in another VXRef here would raise the
        // count to 2 and nothing would be removed.
        if (it->second->retainCount() == 1) {
            vxLog("vexel: VXSpriteFrameCache: removing unused frame: %@", name);
            spriteFrames_.erase(it);
        }
    }
}

void VXSpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    if (name.empty()) return;
    // Here the alias is tried first, the reverse of spriteFrameByName: a name that is both removes
    // the frame the alias points to, not the one stored under the name. Other aliases of that
    // frame stay.
    auto alias = spriteFramesAliases_.find(name);
    if (alias != spriteFramesAliases_.end()) {
        const std::string frameName = alias->second;
        spriteFrames_.erase(frameName);
        spriteFramesAliases_.erase(alias);
    } else {
        spriteFrames_.erase(name);
    }
}

void VXSpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    // The sheet is read again, so the names removed are those in the file now. If it can't be
    // read, nothing is removed.
    std::unique_ptr<vxp::PlistValue> dict = readSheet(plist);
    removeSpriteFramesFromDictionary(dict.get());
}

void VXSpriteFrameCache::removeSpriteFramesFromDictionary(const vxp::PlistValue* dictionary) {
    if (!dictionary) return;
    const vxp::PlistValue* frames = dictionary->dictionaryForKey("frames");
    if (!frames) return;
    std::vector<std::string> keysToRemove;
    for (const std::string& name : frames->allKeys()) {
        // Frames match by name alone: one stored under the same name from another sheet goes too.
        if (spriteFrames_.count(name)) keysToRemove.push_back(name);
    }
    for (const std::string& name : keysToRemove) spriteFrames_.erase(name);
}

void VXSpriteFrameCache::removeSpriteFramesFromTexture(VXTexture2D* texture) {
    // Frames without a texture are never matched, since null stops here.
    if (!texture) return;
    // Erasing an entry inside the range loop would invalidate its iterator, so the names are
    // gathered first.
    std::vector<std::string> keysToRemove;
    for (const auto& entry : spriteFrames_) {
        if (entry.second->texture() == texture) keysToRemove.push_back(entry.first);
    }
    for (const std::string& name : keysToRemove) spriteFrames_.erase(name);
}
