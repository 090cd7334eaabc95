#include "frame/core/PasswordHash.h"

#include <QByteArray>

#include <algorithm>
#include <atomic>
#include <sodium.h>

namespace zav {

namespace {

std::atomic<unsigned long long> gOpsLimit{crypto_pwhash_OPSLIMIT_INTERACTIVE};
std::atomic<std::size_t> gMemLimit{crypto_pwhash_MEMLIMIT_INTERACTIVE};

bool sodiumReady()
{
    // sodium_init is safe to call repeatedly, but once is enough.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The UTF-8 copy of a password is wiped before its memory is given back.
class SecretBytes
{
public:
    explicit SecretBytes(const QString& text) : m_bytes(text.toUtf8()) {}
    ~SecretBytes()
    {
        if (!m_bytes.isEmpty())
            sodium_memzero(m_bytes.data(), std::size_t(m_bytes.size()));
    }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;

    const char* data() const { return m_bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

} // namespace

void setPasswordHashLimits(const PasswordHashLimits& limits)
{
    gOpsLimit = std::clamp<unsigned long long>(limits.opsLimit, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_OPSLIMIT_MAX);
    gMemLimit = std::clamp<std::size_t>(limits.memLimit, crypto_pwhash_MEMLIMIT_MIN, crypto_pwhash_MEMLIMIT_MAX);
}

void resetPasswordHashLimits()
{
    gOpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    gMemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;
}

QString HashPassword(const QString& password)
{
    if (!sodiumReady())
        return {};
    const SecretBytes secret(password);
    char out[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str(out, secret.data(), secret.size(), gOpsLimit.load(), gMemLimit.load()) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString& typed, const QString& stored)
{
    if (stored.isEmpty() || !sodiumReady())
        return false;
    // A value longer than the text form allows is not a hash of ours.
    const QByteArray hash = stored.toLatin1();
    if (hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const SecretBytes secret(typed);
    return crypto_pwhash_str_verify(hash.constData(), secret.data(), secret.size()) == 0;
}

} // namespace zav
