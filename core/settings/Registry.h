#pragma once
// The registry stand-in: profile files named registry.ini in which a section is a key path
// without its leading "\" ("[Software\Plumeworks\PlumePro]") and the entry "@" is the key's
// default value. A key opens when a file holds its section; the files are asked in order and
// the first that holds the key answers. On a system with a registry of its own (Windows) that
// registry answers after the files.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plume {

// The system's stand-in files (platform/SettingsLocations.h): $XDG_CONFIG_HOME/plumeworks/
// registry.ini, then <each $XDG_CONFIG_DIRS entry>/plumeworks/registry.ini; none on Windows.
std::vector<std::string> DefaultRegistryFiles();

// The value `valueName` ("@" for the default value) of key `keyPath`, with every "\" turned
// into "/" (values are paths made on other systems); empty text when the key opens but has
// no such value; nullopt when the key does not open.
std::optional<std::string> ReadRegistryValue(const std::vector<std::string>& files, std::string_view keyPath,
                                             std::string_view valueName);

}  // namespace plume
