// The themed maps' kinds: island (81xx), jurassic (82xx), Chang'an (83xx), christmas (84xx),
// candy world (85xx).
#include <cmath>

#include "tools/models/ModelCatalog.h"
#include "tools/models/ModelKit.h"

namespace gulpan_models {

void AddThemeModels(Catalog&) {}

}  // namespace gulpan_models
