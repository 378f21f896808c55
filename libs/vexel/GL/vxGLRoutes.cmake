# Writes vxGLRoutes.h from the call layer's table (vxGLCalls.h): the macro
# of every gl name of the table, which routes the call to the layer. The
# preprocessor can't define macros itself.
#
#   include(vxGLRoutes.cmake) and vx_gl_write_routes(<table> <header>)
#   cmake -D TABLE=<table> -D HEADER=<header> -P vxGLRoutes.cmake
#
# An entry's first line, `    X(return type, Name, ...`, is read with a
# regular expression. An entry the expression missed would still compile
# (GL's own header declares the call) and reach GL without settling the
# layer, so the entries are counted apart as well, every use of the entry
# macro X outside the comments, and a count the two don't share stops the
# build. The compiler counts the entries a third time (vxGLCalls.cpp).
function(vx_gl_write_routes table header)
  file(READ ${table} text)
  # The code alone: no comment line, no comment after code.
  string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" code "\n${text}")
  string(REGEX REPLACE "//[^\n]*" "" code "${code}")
  string(REGEX MATCHALL "[^A-Za-z0-9_]X\\(" uses "${code}")
  list(LENGTH uses entries)

  set(linked "")
  set(loaded "")
  set(read 0)
  set(missed "")
  # Each list, from its #define to the next directive.
  string(REGEX MATCHALL "#define VX_GL_[A-Z]+\\(X\\)[^#]*" lists "${code}")
  foreach(list ${lists})
    string(REGEX REPLACE "^#define (VX_GL_[A-Z]+)\\(X\\).*" "\\1" name "${list}")
    if(name STREQUAL "VX_GL_LOADED")
      set(kind loaded)
    elseif(name MATCHES "^VX_GL_(ANSWERED|TRACKED|PASSED)$")
      set(kind linked)
    else()
      message(FATAL_ERROR "${table}: ${name} is no list the build knows: the routes are written for "
                          "VX_GL_ANSWERED, VX_GL_TRACKED, VX_GL_PASSED and VX_GL_LOADED")
    endif()
    string(REGEX MATCHALL "\n +X\\([^,\n]+, [A-Za-z0-9]+," calls "${list}")
    foreach(call ${calls})
      string(REGEX REPLACE "^\n +X\\([^,]+, ([A-Za-z0-9]+),$" "\\1" call "${call}")
      list(APPEND ${kind} ${call})
      math(EXPR read "${read} + 1")
    endforeach()
  endforeach()
  if(NOT read EQUAL entries)
    # The lines that use X but do not start as an entry does, or use it
    # twice (to the line's end or its continuation, which would join it to
    # the next in a list).
    string(REGEX MATCHALL "\n[^\n]*[^A-Za-z0-9_]X\\([^\n\\]*" lines "${code}")
    foreach(line ${lines})
      if(NOT line MATCHES "^\n +X\\([^,\n]+, [A-Za-z0-9]+," OR line MATCHES "X\\(.*[^A-Za-z0-9_]X\\(")
        string(STRIP "${line}" line)
        string(APPEND missed "\n  ${line}")
      endif()
    endforeach()
    message(FATAL_ERROR "${table}: not every entry read. An entry starts a line of its own, indented by spaces, "
                        "with \"X(return type, Name,\".\n  entries: ${entries}, read: ${read}, not read:${missed}")
  endif()

  set(routes "// Made by the build from vxGLCalls.h: a gl name to the call layer.\n#pragma once\n\n")
  string(APPEND routes "// The entries read, for the compiler to count them again.\n#define VX_GL_ROUTED ${read}\n\n")
  string(APPEND routes "#ifndef VX_GL_DIRECT\n")
  foreach(call ${linked})
    string(APPEND routes "#define gl${call}(...) ::vxgl::${call}(__VA_ARGS__)\n")
  endforeach()
  string(APPEND routes "#endif\n\n")
  foreach(call ${loaded})
    string(APPEND routes "#define gl${call}(...) VX_GL_LOADED_CALL(${call})(__VA_ARGS__)\n")
  endforeach()
  file(CONFIGURE OUTPUT ${header} CONTENT "${routes}" @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  vx_gl_write_routes(${TABLE} ${HEADER})
endif()
