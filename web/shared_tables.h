// mixel's blend tables shared among the page's workers, each of them its own
// instance of the page's program, and the program they run for their share.
#pragma once

#include <cstdint>
#include <vector>

#include "match/blend_table.h"

// mixel's builder in the page: the first tables handed to the workers where
// the page has them, the others built here meanwhile; a share that does not
// come back is built here as well, so the tables are the same in any case.
void BuildSharedBlendTables(const BlendSettings& settings, const std::vector<int>& opacities,
                            uint8_t* tables);

// A worker's share: the settings' record at argv[1], written by the builder
// above, and the tables of the opacities argv[3] on written to argv[2].
int BuildBlendTablesForPage(int argc, char** argv);
