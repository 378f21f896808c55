// The one command-line reader of the bench programs: each names its options
// (flags, texts from a list, whole numbers and decimal numbers within a
// range, sizes WxH) with where their values go, then reads argv through
// getopt_long ("--frames 300" or "--frames=300"). Numbers are read strictly,
// as the game's program reads its own (vxNumbers.h): the whole value must be
// the number, without white space or a sign. An unknown option, a missing
// value or a bad one prints one line on standard error and the program ends
// with status 2:
//
//   vxbench::Options options("grid_bench", "--grid GXxGY [--frames F] ...");
//   options.size("grid", &o.gx, &o.gy, 1, 1000);
//   options.count("frames", &o.frames, 1, vxbench::kMostFrames);
//   options.flag("no-grid", &o.grid, false);
//   if (!options.read(argc, argv)) return 2;
//
// Header only, over the C library and the platform's numbers header, so that
// the bare SDL program can share it without linking anything of the engine.
#pragma once

#include <getopt.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "vxNumbers.h"

namespace vxbench {

// Bounds the benches share: frames a case, sprites or particles, seconds,
// and a side of the view or window in points.
inline constexpr uint32_t kMostFrames = 1000000;
inline constexpr uint32_t kMostObjects = 1000000;
inline constexpr double kMostSeconds = 86400.0;
inline constexpr uint32_t kMostViewSide = 8192;

class Options {
public:
    Options(const char* program, const char* usage) : program_(program), usage_(usage) {}

    // --NAME sets *out to `value`.
    void flag(const char* name, bool* out, bool value = true) {
        add(name, false, [out, value](const char*) {
            *out = value;
            return std::string();
        });
    }
    // --NAME TEXT, one of `allowed` (any text when the list is empty).
    void text(const char* name, std::string* out, std::initializer_list<const char*> allowed = {}) {
        std::vector<std::string> list(allowed.begin(), allowed.end());
        add(name, true, [out, list, name](const char* v) {
            bool ok = list.empty();
            std::string names;
            for (const std::string& a : list) {
                ok = ok || a == v;
                names += (names.empty() ? "" : "|") + a;
            }
            if (!ok) return std::string("--") + name + " needs " + names;
            *out = v;
            return std::string();
        });
    }
    // --NAME N, a whole number from `lowest` to `highest`.
    void count(const char* name, uint32_t* out, uint32_t lowest, uint32_t highest) {
        add(name, true, [=](const char* v) {
            uint64_t n = 0;
            if (!vxParseWholeNumber(v, lowest, highest, &n))
                return std::string("--") + name + " needs a whole number from " + std::to_string(lowest) + " to " +
                       std::to_string(highest);
            *out = static_cast<uint32_t>(n);
            return std::string();
        });
    }
    // --NAME X, a decimal number above 0 and at most `highest`.
    void positive(const char* name, double* out, double highest) {
        add(name, true, [=](const char* v) {
            double x = 0.0;
            if (!vxParseDecimal(v, 0.0, highest, &x) || !(x > 0.0))
                return std::string("--") + name + " needs a number above 0 and at most " + shortNumber(highest);
            *out = x;
            return std::string();
        });
    }
    void positive(const char* name, float* out, float highest) {
        add(name, true, [=](const char* v) {
            double x = 0.0;
            if (!vxParseDecimal(v, 0.0, static_cast<double>(highest), &x) || !(x > 0.0))
                return std::string("--") + name + " needs a number above 0 and at most " +
                       shortNumber(static_cast<double>(highest));
            *out = static_cast<float>(x);
            return std::string();
        });
    }
    // --NAME WxH, two whole numbers from `lowest` to `highest`.
    void size(const char* name, int* width, int* height, int lowest, int highest) {
        add(name, true, [=](const char* v) {
            const std::string_view text(v);
            const size_t x = text.find('x');
            uint64_t w = 0, h = 0;
            if (x == std::string_view::npos || !vxParseWholeNumber(text.substr(0, x), lowest, highest, &w) ||
                !vxParseWholeNumber(text.substr(x + 1), lowest, highest, &h))
                return std::string("--") + name + " needs WxH, each a whole number from " + std::to_string(lowest) +
                       " to " + std::to_string(highest);
            *width = static_cast<int>(w);
            *height = static_cast<int>(h);
            return std::string();
        });
    }

    // Reads the command line; false after one line on standard error.
    bool read(int argc, char** argv) {
        std::vector<option> table;
        for (size_t i = 0; i < options_.size(); ++i)
            table.push_back({options_[i].name, options_[i].takesValue ? required_argument : no_argument, nullptr,
                             static_cast<int>(1000 + i)});
        table.push_back({nullptr, 0, nullptr, 0});
        opterr = 0;  // our own one-line messages
        optind = 1;
        for (;;) {
            // (":" first: a missing value is told apart from an unknown option)
            const int c = getopt_long(argc, argv, ":", table.data(), nullptr);
            if (c == -1) break;
            const size_t index = static_cast<size_t>(c - 1000);
            if (c < 1000 || index >= options_.size()) {
                const char* given = optind > 0 && optind <= argc ? argv[optind - 1] : "?";
                return refuse(std::string(c == ':' ? "a value is missing after " : "unknown option ") + given +
                              "; usage: " + program_ + " " + usage_);
            }
            const std::string problem = options_[index].take(optarg);
            if (!problem.empty()) return refuse(problem);
        }
        if (optind < argc) return refuse(std::string("unexpected argument ") + argv[optind] + "; usage: " + program_ +
                                         " " + usage_);
        return true;
    }

    // One line on standard error, for a check of the program's own after
    // reading ("--texels needs 1 or 32"); false.
    bool refuse(const std::string& what) const {
        std::fprintf(stderr, "%s: %s\n", program_, what.c_str());
        return false;
    }

private:
    struct Entry {
        const char* name;
        bool takesValue;
        std::function<std::string(const char*)> take;  // "" or what is wrong
    };
    void add(const char* name, bool takesValue, std::function<std::string(const char*)> take) {
        options_.push_back({name, takesValue, std::move(take)});
    }
    static std::string shortNumber(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }

    const char* program_;
    const char* usage_;
    std::vector<Entry> options_;
};

}  // namespace vxbench
