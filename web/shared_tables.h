// mixel's blend tables shared among the page's workers, each of them with an
// instance of the page's program of its own, kept for all its shares.
#pragma once

#include <cstdint>
#include <vector>

#include "match/blend_table.h"

// mixel's builder in the page: most tables handed to the workers where the
// page has them, the others built here meanwhile; a share that does not
// come back is built here as well, so the tables are the same in any case.
void BuildSharedBlendTables(const BlendSettings& settings, const std::vector<int>& opacities,
                            uint8_t* tables);
