// The text forms of a point "{x,y}", a size "{w,h}" and a rectangle
// "{{x,y},{w,h}}", as sprite sheets write them. Numbers are decimal (sign,
// fraction and exponent allowed); white space may stand around any brace,
// comma or number. Anything else (a missing or extra part, text after the
// closing brace, a number that is not finite or out of float range) gives
// the zero point, size or rectangle.
#pragma once

#include <string>

#include "CGGeometry.h"

CGPoint CGPointFromString(const std::string& text);
CGSize CGSizeFromString(const std::string& text);
CGRect CGRectFromString(const std::string& text);
