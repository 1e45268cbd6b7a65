#include "Scripts/Method/TransStaticDataMth.h"

// The descriptions keep their untranslated keys until the live card texts
// are in place.
void TransStaticDataMth::init_trans_data(StaticTables&) {}
