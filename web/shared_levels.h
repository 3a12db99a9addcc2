// lumbrel's shade levels shared among the page's workers, as mixel's tables
// are (web/shared_tables.h).
#pragma once

#include <array>
#include <memory>

#include "lumbrel/lumbrel.h"

// lumbrel's builder in the page: the first colours' levels handed to the
// workers where the page has them, the others built here meanwhile; a share
// that does not come back is built here as well, so the levels are the same
// in any case. The steps are drawn once every level is there.
std::unique_ptr<lumbrel::ShadeLevels> BuildSharedShadeLevels(
    const lumbrel::LumbrelSettings& settings, const Palette& palette,
    const std::array<bool, 256>& choosable);
