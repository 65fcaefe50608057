// Per-user protection of small secrets (the chatbot key in the settings
// file): what is protected for one user on one machine reads back only there.
//
// The key is a random 32-byte secret kept in the user's config folder
// ($XDG_CONFIG_HOME/VexaDesk/userkey, mode 0600), created on first use. A
// protected value is text: "VXP1:" followed by the base64 of nonce and
// ciphertext (XSalsa20-Poly1305), so it fits on one settings line.
#pragma once

#include <string>
#include <string_view>

namespace vexa {

// Protects `plain` for the current user. False when no key can be had.
bool ProtectForUser(std::string_view plain, std::string& protectedText);
// False when `protectedText` is not a value protected for this user (a
// clear-text value, another user's, or a damaged one).
bool UnprotectForUser(std::string_view protectedText, std::string& plain);

// Where the key lives; VEXA_USERKEY_FILE overrides it (tests).
std::string UserKeyPath();

}  // namespace vexa
