#pragma once
// User passwords are stored as salted, deliberately slow one-way hashes
// (Argon2id in libsodium's self-describing text form, "$argon2id$v=19$m=...",
// at most 127 ASCII characters). Nothing can turn a stored value back into
// the password: a typed password is checked by hashing it again with the
// stored salt and limits, in constant time.
#include <QString>

#include <cstddef>

namespace zav {

// Hash of a typed password for the users table; empty when hashing failed
// (out of memory, libsodium unusable): an empty result must not be stored.
QString HashPassword(const QString& password);

// True when typed is the password whose hash is stored. An empty or
// malformed stored value never matches.
bool VerifyPassword(const QString& typed, const QString& stored);

// Cost of new hashes. The defaults are libsodium's interactive limits; tests
// lower them (clamped to Argon2id's minimum) so they run quickly. Hashes keep
// the limits they were made with, so a change never breaks stored ones.
struct PasswordHashLimits
{
    unsigned long long opsLimit;
    std::size_t memLimit;
};
void setPasswordHashLimits(const PasswordHashLimits& limits);
void resetPasswordHashLimits();

} // namespace zav
