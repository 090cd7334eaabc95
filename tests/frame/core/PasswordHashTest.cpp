/*
 * Checks that hashing and verifying agree: a stored text accepts only the password it was made
 * from, differs at each call and carries its own cost settings. The fixture lowers the shared cost
 * limits before each test and resets them afterwards, so a test that sets other limits leaves
 * nothing behind for the next one.
 */
#include "frame/core/PasswordHash.h"

#include <gtest/gtest.h>

namespace password_hash_test {

using namespace zav;

namespace {

class PasswordHashTest : public ::testing::Test
{
protected:
    // The cheapest Argon2id hashes: the tests check behaviour, not strength.
    void SetUp() override { setPasswordHashLimits({1, 0}); }
    void TearDown() override { resetPasswordHashLimits(); }
};

TEST_F(PasswordHashTest, TypedPasswordMatchesItsOwnHashOnly)
{
    const QString passwords[] = {"X", "CLAVE123", "CONTRASEÑA", "con espacios ", "a;b=c\"'"};
    for (const QString& pw : passwords) {
        SCOPED_TRACE(pw.toStdString());
        const QString stored = HashPassword(pw);
        ASSERT_FALSE(stored.isEmpty());
        EXPECT_TRUE(VerifyPassword(pw, stored));
        EXPECT_FALSE(VerifyPassword(pw + "X", stored));
        // Letter case must count, so the password is also tried in another case: "CLAVE123" as
        // "clave123", while a text already in lower case, such as "con espacios ", is tried in
        // capitals.
        EXPECT_FALSE(VerifyPassword(pw.toLower() == pw ? pw.toUpper() : pw.toLower(), stored));
        EXPECT_FALSE(VerifyPassword(QString(), stored));
    }
}

TEST_F(PasswordHashTest, EmptyOrForeignStoredValueNeverMatches)
{
    EXPECT_FALSE(VerifyPassword(QString(), QString()));
    EXPECT_FALSE(VerifyPassword("CLAVE", QString()));
    // A password kept as typed (or in any reversible form) is not a hash.
    EXPECT_FALSE(VerifyPassword("CLAVE", "CLAVE"));
    EXPECT_FALSE(VerifyPassword("CLAVE", "$argon2id$basura"));
    // Nothing but separators, and longer than a real hash, which stays under 128 characters; it
    // must come back as a plain mismatch, not as an exception.
    EXPECT_FALSE(VerifyPassword("CLAVE", QString(300, u'$')));
}

TEST_F(PasswordHashTest, SamePasswordGivesDifferentSaltedHashes)
{
    const QString a = HashPassword("CLAVE");
    const QString b = HashPassword("CLAVE");
    EXPECT_NE(a, b);
    EXPECT_TRUE(VerifyPassword("CLAVE", a));
    EXPECT_TRUE(VerifyPassword("CLAVE", b));
}

TEST_F(PasswordHashTest, StoredValueIsAnArgon2idHashWithoutThePassword)
{
    const QString stored = HashPassword("SUPERSECRETA");
    EXPECT_TRUE(stored.startsWith("$argon2id$"));
    EXPECT_FALSE(stored.contains("SUPERSECRETA", Qt::CaseInsensitive));
    EXPECT_LT(stored.size(), 128);
}

TEST_F(PasswordHashTest, HashesMadeWithOtherLimitsStillVerify)
{
    const QString cheap = HashPassword("CLAVE");
    setPasswordHashLimits({2, 16 * 1024});
    const QString dearer = HashPassword("CLAVE");
    // Split at '$', section 0 is the empty text before the first sign, 1 the algorithm, 2 the
    // version and 3 the cost settings. A difference there proves that the new limits took effect,
    // so both checks below really cover two costs.
    EXPECT_NE(cheap.section('$', 3, 3), dearer.section('$', 3, 3));
    EXPECT_TRUE(VerifyPassword("CLAVE", cheap));
    EXPECT_TRUE(VerifyPassword("CLAVE", dearer));
}

} // namespace

}  // namespace password_hash_test
