// Hostile text measured and drawn: texts whose layout, unbounded, takes
// minutes or never ends (tabs laid out past the layout's ints, a letter
// with 100,000 marks, 100,000 short lines, a word of 100,000 letters
// wrapped a few letters a line, a font name of 200,000 commas), or whose
// width overflows to 0 (1 MB of invalid bytes). Each runs in a child
// process that an alarm ends, so that a stall fails the test rather than
// hangs it; what the child measured and drew comes back through a pipe,
// with anything the libraries printed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "testCasesFixture.h"
#include "vxPlatformLimits.h"
#include "vxText.h"

namespace {

struct ChildRun {
    bool exited = false;  // ended by itself, not by the alarm or a crash
    std::string output;   // what the body returned, then what was printed
};

// Runs `body` in a child process with `seconds` to finish; its standard
// error and output come back after what it returned.
ChildRun runInChild(const std::function<std::string()>& body, unsigned seconds) {
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDERR_FILENO);
        dup2(fds[1], STDOUT_FILENO);
        alarm(seconds);
        const std::string result = body() + "\n";
        ssize_t at = 0;
        while (at < ssize_t(result.size())) {
            const ssize_t n = write(fds[1], result.data() + at, result.size() - size_t(at));
            if (n <= 0) break;
            at += n;
        }
        _exit(0);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return run;
    }
    char buf[65536];
    ssize_t n;
    // Only the start is kept: a child printing without end still ends at
    // its alarm.
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        if (run.output.size() < (size_t(1) << 20)) run.output.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

std::string repeated(const std::string& unit, size_t times) {
    std::string s;
    s.reserve(unit.size() * times);
    for (size_t i = 0; i < times; ++i) s += unit;
    return s;
}

struct HostileText {
    const char* name;
    std::function<std::string()> text;
    float size;      // pixels
    float boxWidth;  // 0: measured on one line, then drawn in what was measured
    float boxHeight;
    float widestPixels;  // the measured width is above 0 and at most this
    float tallestLines;  // and the height at most this many lines
};
VX_PRINT_CASE(HostileText)

// Tabs are eight spaces wide (a space is under half an em); a replacement
// character is under an em and a half.
const HostileText kTexts[] = {
    {"43700Tabs", [] { return std::string(43700, '\t'); }, 24.0f, 0, 0, (vxp::kMaxTextTabs + 1) * 8 * 12.0f, 1.5f},
    {"2500TabsAt400Pixels", [] { return std::string(2500, '\t'); }, 400.0f, 0, 0, (vxp::kMaxTextTabs + 1) * 8 * 200.0f,
     1.5f},
    {"ALetterWith100000Marks", [] { return "a" + repeated("\xcc\x81", 100000); }, 24.0f, 0, 0, 100.0f, 3.0f},
    {"100000ShortLines", [] { return repeated("ab\n", 100000); }, 24.0f, 0, 0, 100.0f, float(vxp::kMaxTextLines) + 1},
    {"AWordOf100000LettersInASmallBox", [] { return std::string(100000, 'x'); }, 24.0f, 60, 60, 0, 0},
    {"1MBOfInvalidBytes",
     [] {
         std::string s(1 << 20, '\0');
         for (size_t i = 0; i < s.size(); ++i) s[i] = char(0x80 + i % 128);
         return s;
     },
     24.0f, 0, 0, vxp::kMaxTextBytes / 3 * 36.0f, 1.5f},
    {"1MBOfInvalidBytesInABox",
     [] {
         std::string s(1 << 20, '\0');
         for (size_t i = 0; i < s.size(); ++i) s[i] = char(0x80 + i % 128);
         return s;
     },
     24.0f, 200, 200, 0, 0},
};

class MediaTextHostile : public ::testing::TestWithParam<HostileText> {};

TEST_P(MediaTextHostile, IsMeasuredAndDrawnWithinItsBounds) {
    const HostileText& c = GetParam();
    const std::string text = c.text();
    ChildRun run = runInChild(
        [&] {
            std::shared_ptr<vxp::Font> font = vxp::Font::fontWithName("DejaVu Sans", c.size);
            if (!font) return std::string("no font");
            float w = c.boxWidth, h = c.boxHeight;
            std::ostringstream out;
            if (w == 0) {
                const vxp::TextSize size = font->sizeWithString(text);
                w = size.width;
                h = size.height;
                out << "measured " << w << " " << h << " " << font->lineHeight() << "\n";
            }
            // A canvas as large as the text's, up to 4096 x 512: what lies
            // past it is cut.
            const uint32_t cw = std::min(4096u, std::max(1u, uint32_t(w)));
            const uint32_t ch = std::min(512u, std::max(1u, uint32_t(h)));
            std::vector<uint8_t> canvas(size_t(cw) * ch);
            const bool drawn = font->drawString(text, w, h, 0, 0, canvas.data(), cw, ch);
            size_t ink = 0;
            for (uint8_t b : canvas) ink += b > 64;
            out << "drawn " << drawn << " " << ink;
            return out.str();
        },
        60);
    ASSERT_TRUE(run.exited) << "the child did not finish: " << run.output.substr(0, 2000);
    std::istringstream in(run.output);
    std::string word;
    if (c.boxWidth == 0) {
        float w = 0, h = 0, line = 0;
        in >> word >> w >> h >> line;
        ASSERT_EQ(word, "measured") << run.output.substr(0, 2000);
        EXPECT_GT(w, 0.0f);
        EXPECT_LE(w, c.widestPixels);
        EXPECT_GT(h, 0.0f);
        EXPECT_LE(h, c.tallestLines * line + 1.0f);
    }
    int drawn = 0;
    size_t ink = 0;
    in >> word >> drawn >> ink;
    ASSERT_EQ(word, "drawn") << run.output.substr(0, 2000);
    EXPECT_EQ(drawn, 1);
    // Nothing else was printed (the layout's warnings among them).
    std::string rest, line;
    std::getline(in, line);
    while (std::getline(in, line))
        if (!line.empty()) rest += line + "\n";
    EXPECT_EQ(rest, "");
}

INSTANTIATE_TEST_SUITE_P(Texts, MediaTextHostile, ::testing::ValuesIn(kTexts), VXCaseName());

// A font name of 200,000 commas (a list of as many empty family names) is
// answered at once.
TEST(MediaTextHostileName, AFontNameOfCommasIsAnsweredAtOnce) {
    const std::string name(200000, ',');
    ChildRun run = runInChild(
        [&] {
            std::string error;
            std::shared_ptr<vxp::Font> font = vxp::Font::fontWithName(name, 20.0f, &error);
            return std::string(font ? "found" : "missing");
        },
        60);
    ASSERT_TRUE(run.exited) << "the child did not finish";
    EXPECT_EQ(run.output, "missing\n");
}

}  // namespace
