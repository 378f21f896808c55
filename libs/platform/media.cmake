# Images, text and property lists: the decoders and encoders, the text
# rasteriser and the property-list reader of the platform layer, over
# Debian's libpng, libjpeg-turbo, Pango/Cairo/fontconfig/FreeType and libplist.
pkg_check_modules(VXMEDIA_PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(VXMEDIA_JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(VXMEDIA_TEXT REQUIRED IMPORTED_TARGET pangocairo pangoft2 cairo fontconfig freetype2 glib-2.0)
pkg_check_modules(VXMEDIA_PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
target_link_libraries(vxplatform PUBLIC
  PkgConfig::VXMEDIA_PNG PkgConfig::VXMEDIA_JPEG PkgConfig::VXMEDIA_TEXT PkgConfig::VXMEDIA_PLIST)
