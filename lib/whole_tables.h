// A file of 256-byte tables as the batch tools take one (rampel's -T,
// packel's remaps): whole tables and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr size_t kTableBytes = 256;

// The file's bytes, or standard input's for "-"; an empty file, or one of
// a length that is no whole number of tables, ends the program: "<name> is
// <n> bytes long: not a whole number of 256-byte tables".
std::vector<uint8_t> LoadWholeTables(const char* fileName);
