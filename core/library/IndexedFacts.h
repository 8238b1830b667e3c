#pragma once
// What the index keeps of a picture file, read from the file: its own facts (kind, size,
// orientation, rating, date taken), with the day the file was last changed standing in for a
// date taken when the picture names none.
#include <optional>
#include <string>

#include "core/library/LibraryIndex.h"

namespace plume {

// nullopt when the file cannot be read.
std::optional<TIndexedFacts> ReadIndexedFacts(const std::string& path);

}  // namespace plume
