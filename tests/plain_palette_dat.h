// Build's shade and translucency tables by the rule itself: every target
// colour measured against every allowed entry, nothing kept between them.
// The reference packel's matcher is checked and measured against.
#pragma once

#include <array>
#include <cstdint>

// The allowed entry of the 6-bit terms nearest the 6-bit colour by
// 30 dR^2 + 59 dG^2 + 11 dB^2, the lowest of those equally near.
int PlainSixBitNearest(const uint8_t* terms, const std::array<bool, 256>& allowed, int red,
                       int green, int blue);

// The 65,536-byte translucency table at the ratio.
void PlainTranslucencyTable(const uint8_t* terms, const std::array<bool, 256>& allowed, int ratio,
                            uint8_t* table);
