#pragma once
// Private-profile (INI) files with the semantics of the Windows profile functions:
// case-insensitive sections and keys, values trimmed and unquoted, integers read from their
// leading digits, defaults when a section, key or the file is absent.

#include <string>

namespace voxlet {

// $XDG_CONFIG_HOME/<name>, or ~/.config/<name> when XDG_CONFIG_HOME is unset or empty.
std::string profilePath(const char* name);

std::string profileString(const std::string& file, const char* section, const char* key,
                          const char* fallback);
int profileInt(const std::string& file, const char* section, const char* key, int fallback);

// Sets the key, adding the section or the key where missing and keeping every other line.
// The file is replaced atomically. False when it could not be written.
bool writeProfileString(const std::string& file, const char* section, const char* key,
                        const std::string& value);

// The integer at the start of a profile value: optional sign, then decimal or 0x hex digits;
// 0 when there are none. Wraps around like the 32-bit original.
int profileValueToInt(const std::string& value);

} // namespace voxlet
