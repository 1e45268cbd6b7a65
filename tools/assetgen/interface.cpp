// The interface pieces: panels, buttons, bars, card faces, icons.
#include "tools/assetgen/catalog.h"

namespace assetgen {

void add_interface_assets(Catalog& /*cat*/, const Tables& /*tables*/) {}

} // namespace assetgen
