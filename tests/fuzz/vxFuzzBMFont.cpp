// The fuzz target of the bitmap-font reader: any bytes read as a .fnt file
// into a configuration, directly and through the configuration cache. It
// aborts when the reader breaks a promise: a configuration without an image
// name or with one that leaves the font's folder and the resources, a glyph stored under a code it
// does not carry, more kerning pairs than the file has kerning lines, a line
// height beyond the signed range, a refusal without exactly one log line of
// its own, or the cache keeping what it refused. It answers whether the file
// gave a configuration.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "VXConfiguration.h"
#include "Support/vxDebug.h"
#include "Support/vxFileUtils.h"
#include "VXLabelBMFont.h"
#include "Support/vxObject.h"
#include "vxFuzzTargets.h"
#include "vxResources.h"
#include "vxStrings.h"

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz target bmfont: %s\n", what);
    std::abort();
}

size_t g_charLines = 0;   // "CharID bigger than supported"
size_t g_otherLines = 0;  // every other line
std::string g_lastLine;

volatile float g_sink = 0.0f;

size_t countLinesBeginning(const std::string& text, const char* prefix) {
    size_t n = 0;
    const std::string p = prefix;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (text.compare(start, p.size(), p) == 0) ++n;
        start = end + 1;
    }
    return n;
}

bool isRefusal(const std::string& line) {
    return vxHasPrefix(line, "vexel: Error parsing FNTfile: ") || line == "LabelBMFont file could not be found" ||
           line == "XXX: LabelBMFont only supports 1 page" || line == "VXBitfontAtlas: only supports 1 page" ||
           line == "VXLabelBMFont: page can't be larger than supported";
}

}  // namespace

bool vxFuzzBMFont(const uint8_t* data, size_t size) {
    // The page-size check reads the configuration's largest texture; no GL
    // is needed with it injected.
    static const bool configured = [] {
        VXConfiguration::setInjectedMaxTextureSize(2048);
        VXConfiguration::resetSharedConfigurationForTesting();
        VXConfiguration::sharedConfiguration();
        return true;
    }();
    (void)configured;

    int fd = memfd_create("vexel-fuzz-bmfont", 0);
    check(fd >= 0, "memfd_create failed");
    size_t written = 0;
    while (written < size) {
        ssize_t w = write(fd, data + written, size - written);
        check(w > 0, "writing the memory file failed");
        written += static_cast<size_t>(w);
    }
    const std::string dir = "/proc/self/fd";
    const std::string path = dir + "/" + std::to_string(fd);
    const std::string text(reinterpret_cast<const char*>(data), size);

    vxSetLogSink([](const std::string& line) {
        if (line == "BitmpaFontAtlas: CharID bigger than supported") {
            ++g_charLines;
        } else {
            ++g_otherLines;
            g_lastLine = line;
        }
    });
    g_charLines = g_otherLines = 0;

    VXBMFontConfiguration* configuration = VXBMFontConfiguration::configurationWithFNTFile(path);
    const bool ok = configuration != nullptr;
    if (ok) {
        check(g_otherLines == 0, "a configuration made with a log line other than a code beyond the table");
        check(g_charLines <= countLinesBeginning(text, "char"), "more refused codes than char lines");
        const std::string& image = configuration->atlasName();
        check(image.size() > dir.size() + 1 && vxHasPrefix(image, dir + "/"),
              "an image name outside the font's folder");
        // Its ".." steps resolved, the image stays in the font's folder or
        // among the resources.
        const std::string resolved = vxp::normalizePath(image);
        check((resolved.size() > dir.size() + 1 && vxHasPrefix(resolved, dir + "/")) ||
                  !VXFileUtils::resourceNameOfFullPath(resolved).empty(),
              "an image that climbs out");
        check(configuration->commonHeight() <= 0x7FFFFFFFu, "a line height beyond the signed range");
        check(configuration->kerningCount() <= countLinesBeginning(text, "kerning first"),
              "more kerning pairs than kerning lines");
        for (uint32_t code = 0; code < kMaxBMFontChars; ++code) {
            const _BMFontDef& def = configuration->fontDef(code);
            check(def.charID == code || (def.charID == 0 && def.xAdvance == 0 && def.rect.size.width == 0.0f &&
                                         def.rect.size.height == 0.0f && def.rect.origin.x == 0.0f),
                  "a glyph stored under another code");
            g_sink = g_sink + def.rect.size.width + static_cast<float>(def.xAdvance);
        }
        check(configuration->fontDef(kMaxBMFontChars).xAdvance == 0, "a glyph beyond the table");
        g_sink = g_sink + static_cast<float>(configuration->description().size());
        // The padding reader on the file's info lines.
        for (size_t start = 0, n = 0; start <= text.size() && n < 4;) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            if (text.compare(start, 9, "info face") == 0) {
                configuration->parseInfoArguments(text.substr(start, end - start));
                ++n;
            }
            start = end + 1;
        }
        configuration->purgeKerningDictionary();
        check(configuration->kerningCount() == 0, "kerning pairs left after the purge");
    } else {
        check(g_otherLines == 1, "a refusal without exactly one log line");
        check(isRefusal(g_lastLine), "a refusal with a line of no refusal");
    }

    // Through the cache: the same answer, kept only when there is one.
    FNTConfigRemoveCache();
    VXBMFontConfiguration* cached = FNTConfigLoadFile(path);
    check((cached != nullptr) == ok, "the cache answers otherwise than the reader");
    check(FNTConfigLoadFile(path) == cached || !ok, "the cache forgot a configuration");
    FNTConfigRemoveCache();

    close(fd);
    vxFuzzQuiet();
    return ok;
}
