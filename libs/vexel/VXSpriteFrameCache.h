// VXSpriteFrameCache: the engine's shared store of named sprite frames.
//
// It reads sprite sheets: property lists that list the frames of one texture
// under their names, in one of four layouts (formats 0 to 3), with optional
// aliases (further names for a frame). A sheet is a dictionary:
//   "frames":   frame name -> the frame's dictionary (keys by format)
//   "metadata": optional; "format" (0 to 3, default 0) and "textureFileName"
//               (the texture, relative to the sheet's folder)
// Values of the wrong type read as missing (0, NO, or the zero rect, point
// or size); frame entries that are not dictionaries are skipped one by one,
// and a "frames" value that is not a dictionary holds no frames.
//
// The cache is the only holder of the frames it stores; sprites copy a
// frame's values when they show it, so removeUnusedSpriteFrames drops every
// frame that no animation, action or other object holds.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Support/vxObject.h"
#include "VXSpriteFrame.h"
#include "VXTexture2D.h"

namespace vxp {
class PlistValue;
}

class VXSpriteFrameCache : public VXObject {
public:
    // The shared cache, made on first use; the purge releases it (and with it
    // every frame only the cache holds) and the next access makes a new,
    // empty one. The director's end and purge run the purge.
    static VXSpriteFrameCache* sharedSpriteFrameCache();
    static void purgeSharedSpriteFrameCache();

    // Fails "Attempted to allocate a second instance of a singleton." while
    // the shared cache exists.
    VXSpriteFrameCache();
    // Both dictionaries empty.
    virtual bool init();

    // ---- Adding frames.
    // The frames of a sheet dictionary (the property list's root), all of
    // the given texture. A format outside 0 to 3 logs "vexel: WARNING:
    // format is not supported for VXSpriteFrameCache
    // addSpriteFramesWithDictionary:texture:" and adds nothing. A null
    // dictionary adds nothing; without a texture every frame is stored,
    // texture-less.
    void addSpriteFramesWithDictionary(const vxp::PlistValue* dictionary, VXTexture2D* texture);
    // A sheet file; the texture named by its metadata (relative to the
    // sheet's folder) or else the sheet's name with the extension "png".
    void addSpriteFramesWithFile(const std::string& plist);
    // A sheet file whose frames are all of the given texture.
    void addSpriteFramesWithFile(const std::string& plist, VXTexture2D* texture);
    // A sheet file and the file of its texture. Asserts "Invalid texture file
    // name" for an empty texture file name.
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    // Stores the frame under the name, replacing (and releasing) any frame
    // stored there. A null frame is not stored.
    void addSpriteFrame(VXSpriteFrame* frame, const std::string& name);

    // ---- Lookup: the frame stored under the name, else the frame the alias
    // of that name points to; "vexel: VXSpriteFrameCache: Frame '%@' not
    // found" and null when there is neither.
    VXSpriteFrame* spriteFrameByName(const std::string& name);

    // ---- Removing frames. Aliases stay unless said otherwise.
    void removeSpriteFrames();  // every frame and every alias
    // Every frame only the cache holds (retain count 1), one log line each.
    void removeUnusedSpriteFrames();
    // An empty name: nothing. An alias: the frame it points to and the alias
    // itself. Otherwise the frame stored under the name.
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromDictionary(const vxp::PlistValue* dictionary);
    // The frames whose texture is that very object.
    void removeSpriteFramesFromTexture(VXTexture2D* texture);

    // ---- Inspection.
    size_t count() const { return spriteFrames_.size(); }
    // The frame names, in the cache's order.
    std::vector<std::string> spriteFrameNames() const;
    // The frame name an alias points to, or "" for a name that is no alias.
    std::string frameNameForAlias(const std::string& alias) const;
    size_t aliasCount() const { return spriteFramesAliases_.size(); }

    // "<VXSpriteFrameCache = 0x... | num of sprite frames =  %i>".
    std::string description() const override;

protected:
    ~VXSpriteFrameCache() override;

private:
    // The sheet at a file name, as a dictionary, or null.
    static std::unique_ptr<vxp::PlistValue> readSheet(const std::string& plist);

    std::map<std::string, VXRef<VXSpriteFrame>> spriteFrames_;
    std::map<std::string, std::string> spriteFramesAliases_;
};
