// gulpan_sounds --out Sounds/ [--report]: writes every sound of the game as a WAV file;
// --report lists each one's length and size.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/sounds/SoundSet.h"
#include "tools/sounds/Synth.h"

// Checks the whole command line before building any sound, then builds the full set in memory and
// writes it. Bad usage returns 2 and a failed write 1. The report comes only after a successful
// write and divides samples by kRate, so 11,025 samples show as 0.500 s.
int main(int argc, char** argv) {
    std::string out;
    bool report = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--report") == 0) {
            report = true;
        } else {
            // Clearing out sends an unknown argument, or a final --out with no folder, to the
            // usage text below.
            out.clear();
            break;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: gulpan_sounds --out DIR [--report]\n");
        return 2;
    }
    const auto files = gulpan_sounds::BuildSounds();
    std::string error;
    if (!gulpan_sounds::WriteSounds(files, out, error)) {
        std::fprintf(stderr, "gulpan_sounds: %s\n", error.c_str());
        return 1;
    }
    if (report) {
        for (const auto& f : files) {
            std::printf("%s %.3f s %zu bytes\n", f.name.c_str(),
                        static_cast<double>(f.samples.size()) / gulpan_sounds::kRate, f.bytes.size());
        }
    }
    return 0;
}
