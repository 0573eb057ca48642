#pragma once

#include <QByteArray>

#include <cstddef>

namespace platform {

// Small secrets kept for the user's login session outside the program, so that a later start
// can skip the slow work that produced them. On Linux they live in the kernel's user keyring:
// only the user's own processes can read them, they never reach a disk, and each expires after
// the given time. Where the keyring cannot be used (some containers forbid it) nothing is kept
// and nothing is found, so callers always have their own way to make the secret.

// Copies the secret called name into out when one of exactly size bytes is kept.
bool findSessionSecret(const QByteArray &name, unsigned char *out, std::size_t size);
// Keeps a secret under name, replacing one kept before, for the given number of seconds.
void keepSessionSecret(const QByteArray &name, const unsigned char *secret, std::size_t size, unsigned seconds);
// Forgets the secret called name.
void forgetSessionSecret(const QByteArray &name);

} // namespace platform
