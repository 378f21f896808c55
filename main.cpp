// The application entry.
#include <cstdio>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::printf("farmrunner: the engine is being built; there is no scene to show yet.\n");
    return 0;
}
