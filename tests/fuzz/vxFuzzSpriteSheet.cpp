// The fuzz target of sprite-sheet loading: a property list (XML or binary,
// malformed or with values of the wrong types) read as a sheet into the
// sprite-frame cache, then looked up, shown on sprites and removed again in
// every way the cache offers. It aborts when the cache breaks a promise: more
// frames than the sheet has entries, a stored frame it can't find or that
// someone else holds, an alias to a name the sheet doesn't have, or frames
// left over after a removal. It answers whether the sheet gave any frame.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Support/vxObject.h"
#include "VXSprite.h"
#include "VXSpriteFrame.h"
#include "VXSpriteFrameCache.h"
#include "VXTexture2D.h"
#include "vxFuzzTargets.h"
#include "vxPropertyList.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz target spritesheet: %s\n", what);
    std::abort();
}

volatile float g_sink = 0.0f;

}  // namespace

bool vxFuzzSpriteSheet(const uint8_t* data, size_t size) {
    std::unique_ptr<vxp::PlistValue> sheet = vxp::propertyListReadData(data, size);

    VXSpriteFrameCache::purgeSharedSpriteFrameCache();
    VXSpriteFrameCache* cache = VXSpriteFrameCache::sharedSpriteFrameCache();
    // A texture object without GL: the frames only hold it.
    VXRef<VXTexture2D> texture = VXRef<VXTexture2D>::adopt(new VXTexture2D());

    cache->addSpriteFramesWithDictionary(sheet.get(), texture);
    const size_t added = cache->count();

    const vxp::PlistValue* frames = sheet ? sheet->dictionaryForKey("frames") : nullptr;
    check(added <= (frames ? frames->count() : 0u), "more frames than the sheet has entries");

    size_t shown = 0;
    for (const std::string& name : cache->spriteFrameNames()) {
        check(frames && frames->objectForKey(name) && frames->objectForKey(name)->isDictionary(),
              "a frame for a name that is no frame entry of the sheet");
        VXSpriteFrame* frame = cache->spriteFrameByName(name);
        check(frame != nullptr, "a stored frame not found by its name");
        check(frame->texture() == texture.get(), "a frame of another texture");
        check(frame->retainCount() == 1, "a frame held by someone besides the cache");
        if (shown < 32) {
            // Shown on a sprite, mirrored both ways, and copied.
            ++shown;
            VXSprite* sprite = VXSprite::spriteWithSpriteFrame(frame);
            check(sprite != nullptr, "no sprite for a frame with a texture");
            sprite->setFlipX(true);
            sprite->setFlipY(true);
            VXSpriteFrame* displayed = sprite->displayedFrame();
            g_sink = g_sink + sprite->offsetPositionInPixels().x + displayed->rectInPixels().size.width;
            VXObject* copy = frame->copy();
            copy->release();
        }
    }
    // Aliases only lead to names of the sheet's frame entries.
    if (frames) {
        for (const std::string& key : frames->allKeys()) {
            const vxp::PlistValue* entry = frames->objectForKey(key);
            const vxp::PlistValue* aliases = entry ? entry->arrayForKey("aliases") : nullptr;
            for (size_t i = 0; aliases && i < aliases->count(); ++i) {
                const vxp::PlistValue* alias = aliases->objectAtIndex(i);
                if (!alias || !alias->isString()) continue;
                const std::string target = cache->frameNameForAlias(alias->stringValue());
                check(target.empty() || frames->objectForKey(target) != nullptr, "an alias to a name of no entry");
            }
        }
    }

    // Every way out empties the cache of this sheet.
    cache->removeSpriteFramesFromDictionary(sheet.get());
    check(cache->count() == 0, "frames left after removing the sheet's names");
    cache->addSpriteFramesWithDictionary(sheet.get(), texture);
    check(cache->count() == added, "a second load gave another number of frames");
    cache->removeUnusedSpriteFrames();
    check(cache->count() == 0, "unused frames left");
    cache->addSpriteFramesWithDictionary(sheet.get(), texture);
    cache->removeSpriteFramesFromTexture(texture);
    check(cache->count() == 0, "frames of the texture left");

    VXSpriteFrameCache::purgeSharedSpriteFrameCache();
    return added > 0;
}
