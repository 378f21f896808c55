/*
 * Parses braced number pairs into points, sizes and rectangles. Each function runs one Scanner
 * left to right through a chain of && that stops at the first mismatch, and returns the zero value
 * unless the whole text matched.
 */
#include "vxStringGeometry.h"

#include "vxNumbers.h"

namespace {

class Scanner {
public:
    // Keeps pointers into the text without copying it, so the string must outlive the scanner.
    explicit Scanner(const std::string& text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool symbol(char c) {
        skipSpace();
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }

    bool number(float* out) { return vxReadNumber(&p_, end_, out); }

    // "{a,b}"
    bool pair(float* a, float* b) { return symbol('{') && number(a) && symbol(',') && number(b) && symbol('}'); }

    bool atEnd() {
        skipSpace();
        return p_ == end_;
    }

private:
    void skipSpace() {
        while (p_ != end_ && vxIsSpace(*p_)) ++p_;
    }
    const char* p_;
    const char* end_;
};

}  // namespace

CGPoint CGPointFromString(const std::string& text) {
    Scanner s(text);
    float x = 0.0f, y = 0.0f;
    // The end check makes "{1,2}x" give the zero point, although x and y were already read.
    if (s.pair(&x, &y) && s.atEnd()) return CGPointMake(x, y);
    return CGPointZero;
}

CGSize CGSizeFromString(const std::string& text) {
    Scanner s(text);
    float w = 0.0f, h = 0.0f;
    if (s.pair(&w, &h) && s.atEnd()) return CGSizeMake(w, h);
    return CGSizeZero;
}

CGRect CGRectFromString(const std::string& text) {
    Scanner s(text);
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    if (s.symbol('{') && s.pair(&x, &y) && s.symbol(',') && s.pair(&w, &h) && s.symbol('}') && s.atEnd())
        return CGRectMake(x, y, w, h);
    return CGRectZero;
}
