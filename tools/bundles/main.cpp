// gulpan_bundles --content DIR --out DIR [--manifest NAME]: writes the bundles of the content's
// Resources and Scenes folders and the manifest bundle (named NAME, by default "Windows").
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/bundles/BundleBuilder.h"

int main(int argc, char** argv) {
    std::string content, out;
    gulpan_bundles::BuildOptions options;
    bool bad = false;
    for (int i = 1; i < argc; ++i) {
        // An option needs a following argument, which ++i consumes; as the last word it falls
        // through to the error branch. A repeated option keeps its last value.
        if (std::strcmp(argv[i], "--content") == 0 && i + 1 < argc) {
            content = argv[++i];
        } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--manifest") == 0 && i + 1 < argc) {
            options.manifestName = argv[++i];
        } else {
            bad = true;
        }
    }
    // An empty manifest name is refused because the manifest's path would then be the output
    // folder itself. Usage errors exit with 2, build errors with 1.
    if (bad || content.empty() || out.empty() || options.manifestName.empty()) {
        std::fprintf(stderr, "usage: gulpan_bundles --content DIR --out DIR [--manifest NAME]\n");
        return 2;
    }
    std::vector<gulpan_bundles::BundlePlan> plans;
    std::string error;
    // Writing starts only after the whole plan succeeded, so rejected content leaves the output
    // folder untouched.
    if (!gulpan_bundles::PlanBundles(content, options, plans, error) ||
        !gulpan_bundles::WriteBundles(plans, options, out, error)) {
        std::fprintf(stderr, "gulpan_bundles: %s\n", error.c_str());
        return 1;
    }
    // The count includes the scene bundle but not the manifest.
    std::printf("gulpan_bundles: %zu bundles and the manifest %s in %s\n", plans.size(),
                options.manifestName.c_str(), out.c_str());
    return 0;
}
