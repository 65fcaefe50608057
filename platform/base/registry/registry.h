// The registry store: a small stand-in for the Windows registry, kept as two
// text hives, one file for HKEY_CURRENT_USER and one for HKEY_LOCAL_MACHINE.
//
// The hives live under $VEXA_REGISTRY_DIR when it is set (tests), otherwise
// under $XDG_CONFIG_HOME/VexaDesk/registry/ (~/.config when XDG_CONFIG_HOME is
// unset). HKEY_CLASSES_ROOT is a view: reads look in HKCU\Software\Classes
// first and then in HKLM\Software\Classes, as Windows does; writes and deletes
// through it go to HKLM\Software\Classes.
//
// Keys are paths with "\" between their parts ("Software\Classes\CLSID");
// key and value names are matched without regard to letter case and keep the
// case they were created with. The default value of a key has the empty name.
// Values are Strings (UTF-8 here) or DWORDs. Creating a key creates its
// parents; deleting a key deletes everything under it and leaves its parent.
//
// Every write reads the hive, changes it and saves it whole through an atomic
// save, under an exclusive lock on the registry folder's lock file, so
// concurrent writers in any number of processes never lose each other's
// changes and a reader never sees half a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexa::registry {

enum class Root { ClassesRoot, CurrentUser, LocalMachine };

std::optional<std::string> ReadString(Root root, std::string_view key, std::string_view name);
std::optional<std::uint32_t> ReadDword(Root root, std::string_view key, std::string_view name);

// Create the key (and its parents) as needed. False when the hive cannot be
// saved.
bool WriteString(Root root, std::string_view key, std::string_view name, std::string_view value);
bool WriteDword(Root root, std::string_view key, std::string_view name, std::uint32_t value);
bool CreateKey(Root root, std::string_view key);

bool KeyExists(Root root, std::string_view key);
// Direct subkeys, in the order they were created; for HKEY_CLASSES_ROOT the
// user's ones first, then the machine's not already named.
std::vector<std::string> SubKeyNames(Root root, std::string_view key);
std::vector<std::string> ValueNames(Root root, std::string_view key);

// True when the value or key is gone afterwards (also when it never existed);
// false only when the hive cannot be saved.
bool DeleteValue(Root root, std::string_view key, std::string_view name);
bool DeleteKey(Root root, std::string_view key);

// The folder holding the hives (not created by asking).
std::string HiveDirectory();

}  // namespace vexa::registry
