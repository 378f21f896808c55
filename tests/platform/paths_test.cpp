// The path pieces every layer shares: a path's folder, last component and
// extension, and names joined to folders, text only.
#include <gtest/gtest.h>

#include <string>

#include "vxPaths.h"

TEST(Paths, FolderComponentAndExtensionOfEveryShape) {
    struct Case {
        const char* path;
        const char* folder;
        const char* last;
        const char* extension;
        const char* withoutExtension;
    };
    const Case cases[] = {
        {"fonts/big.fnt", "fonts", "big.fnt", "fnt", "fonts/big"},
        {"big.fnt", "", "big.fnt", "fnt", "big"},
        {"/big.fnt", "/", "big.fnt", "fnt", "/big"},
        {"a/b/sheet.pvr.gz", "a/b", "sheet.pvr.gz", "gz", "a/b/sheet.pvr"},
        {"a.b/c", "a.b", "c", "", "a.b/c"},  // a dot in a folder is no extension
        {".png", "", ".png", "", ".png"},    // nor one that starts the name
        {"a/.png", "a", ".png", "", "a/.png"},
        {"a/b.", "a", "b.", "", "a/b"},
        {"a//b", "a/", "b", "", "a//b"},
        {"a/", "a", "", "", "a/"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(vxp::deletingLastPathComponent(c.path), c.folder);
        EXPECT_EQ(vxp::lastPathComponent(c.path), c.last);
        EXPECT_EQ(vxp::pathExtension(c.path), c.extension);
        EXPECT_EQ(vxp::deletingPathExtension(c.path), c.withoutExtension);
    }
}

TEST(Paths, NamesJoinBesideAFileAndInAFolder) {
    struct Case {
        const char* base;
        const char* name;
        const char* beside;    // pathBeside(base, name): base is a file
        const char* appended;  // appendingPathComponent(base, name): base is a folder
    };
    const Case cases[] = {
        {"fonts/big.fnt", "big.png", "fonts/big.png", "fonts/big.fnt/big.png"},
        {"big.fnt", "big.png", "big.png", "big.fnt/big.png"},
        {"/big.fnt", "big.png", "/big.png", "/big.fnt/big.png"},
        {"a/", "b.png", "a/b.png", "a/b.png"},
        {"a", "/b.png", "/b.png", "a/b.png"},  // a file's neighbour keeps the slash; a folder's drops it
        {"", "b.png", "b.png", "b.png"},
        {"a//b", "c", "a//c", "a//b/c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.name);
        EXPECT_EQ(vxp::pathBeside(c.base, c.name), c.beside);
        EXPECT_EQ(vxp::appendingPathComponent(c.base, c.name), c.appended);
    }
}
