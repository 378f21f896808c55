// The pieces of a file's path, as text: its folder, its last component and
// that component's extension, and a name joined to a folder. Only the text
// is looked at, never the disk.
//
// The last component is the text after the last slash; the folder is the
// text before it: "" for a bare name ("a.png"), "/" for a name in the root
// ("/a.png"). The extension is the text after the last dot of the last
// component, unless that dot is the component's first character (".png"
// has none).
//
// Header only, and in the platform layer, so that every layer can share it
// (the file service and the resource lookup here as much as the engine's
// loaders and the game above).
#pragma once

#include <string>

namespace vxp {

// "fonts/big.fnt" -> "big.fnt"; a bare name stays as it is.
inline std::string lastPathComponent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "fonts/big.fnt" -> "fonts", "/big.fnt" -> "/", "big.fnt" -> "".
inline std::string deletingLastPathComponent(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

namespace pathdetail {
inline size_t extensionDot(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    return dot == std::string::npos || dot <= start ? std::string::npos : dot;
}
}  // namespace pathdetail

// "sheet.pvr.gz" -> "gz"; "" without one.
inline std::string pathExtension(const std::string& path) {
    const size_t dot = pathdetail::extensionDot(path);
    return dot == std::string::npos ? "" : path.substr(dot + 1);
}

// "sheet.pvr.gz" -> "sheet.pvr"; unchanged without an extension.
inline std::string deletingPathExtension(const std::string& path) {
    const size_t dot = pathdetail::extensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// `name` in the folder of the file `path`: "fonts/big.fnt" and "big.png"
// give "fonts/big.png", "/big.fnt" gives "/big.png", a bare "big.fnt" gives
// "big.png". The name is taken as it stands (a slash at its start stays).
inline std::string pathBeside(const std::string& path, const std::string& name) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return name;
    return slash == 0 ? "/" + name : path.substr(0, slash + 1) + name;
}

// `component` joined to `folder` with one slash: the component's leading
// slashes go, a folder that ends in a slash gets none more, and "" joins to
// nothing ("" and "a.png" give "a.png").
inline std::string appendingPathComponent(const std::string& folder, std::string component) {
    while (!component.empty() && component[0] == '/') component.erase(0, 1);
    if (folder.empty()) return component;
    if (folder.back() == '/') return folder + component;
    return folder + "/" + component;
}

}  // namespace vxp
