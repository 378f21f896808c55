// The application's resources: the folder its files are read from, and the
// lookup of a named file inside it.
//
// The resource root is, in order of precedence:
//   1. the folder given to setResourceRoot (an empty string clears it);
//   2. the folder named by the environment variable VEXEL_RESOURCES;
//   3. the folder "resources" (or else "Resources") next to the executable
//      when it exists (the build puts the game's files in <build>/resources,
//      beside the program);
//   4. the folder "../share/NAME" from the executable's folder when it
//      exists, NAME being the name the program gives at start
//      (setInstalledResourceFolderName): where an install puts them, the
//      program in PREFIX/bin and its files in PREFIX/share/NAME;
//   5. else the executable's own folder.
// A relative root is taken relative to the working directory at the time it
// is read. The root is read afresh at every lookup, so tests may change it.
//
// Names are resolved inside the root only: a name that is absolute, or that
// climbs out of the root with "..", is no resource name and is never looked
// up. Paths the program opens on purpose (an absolute path of its own) do not
// go through this lookup.
#pragma once

#include <string>

namespace vxp {

// The current resource root as an absolute, normalised path (no trailing
// slash except for "/" itself).
std::string resourceRoot();

// Overrides the resource root for the whole process; "" goes back to the
// environment variable or the executable's folder.
void setResourceRoot(const std::string& root);

// NAME of the installed folder "../share/NAME" above ("" for none, as
// until the program names it).
void setInstalledResourceFolderName(const std::string& name);

// Whether the root is a folder holding `marker`, a file its resources
// always have (the program's list of them, say): false for a root that is
// missing, empty, a file, or a folder of other things.
bool resourceRootHolds(const std::string& marker);

// The folder holding the running executable ("" if it cannot be found).
std::string executableDirectory();

// Whether `path` is a resource name: relative, and resolving (lexically, by
// its "." and ".." steps) to a place inside the root.
bool isResourceName(const std::string& path);

// The full path of the resource `name` in the folder `directory` of the root
// ("" for the root itself), or "" when there is no such file, or when the
// directory joined with the name is no resource name.
std::string pathForResource(const std::string& name, const std::string& directory);

// Lexical clean-up of a path: repeated slashes and "." steps go, "x/.." pairs
// fold; ".." steps that cannot fold stay at the front of a relative path (and
// are dropped at the root of an absolute one). "" stays "".
std::string normalizePath(const std::string& path);

}  // namespace vxp
