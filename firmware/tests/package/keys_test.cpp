// The digest and signature constants are settings: environment, key file, or
// the development value.

#include "package/FirmwareKeys.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const char kHexA[] = "00112233445566778899aabbccddeeff00112233";
const char kHexB[] = "FFEEDDCCBBAA99887766554433221100ffeeddcc";

class KeysTest : public ::testing::Test
{
protected:
    // Each test starts with no key environment variables and no key directory, so only what the
    // test itself sets decides which constant is returned.
    void SetUp() override
    {
        for (const char *name :
             {"VORLANT_PACKAGE_DIGEST_KEY", "VORLANT_UPDATE_SIGNATURE_KEY", "VORLANT_FIRMWARE_KEYS"})
            unsetenv(name);
        FirmwareKeys::setKeyDirectory(QString());
    }
    // Runs the same reset afterwards, so no setting made here reaches later tests in the process,
    // which expect the development constant.
    void TearDown() override { SetUp(); }
    // Writes the key file under the name that the key directory is searched for.
    void writeKeyFile(const QByteArray &text)
    {
        QFile f(dir.filePath("firmware.keys"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    static FirmwareKeys::Key parsed(const char *hex)
    {
        FirmwareKeys::Key k{};
        EXPECT_TRUE(FirmwareKeys::parseKey(hex, &k));
        return k;
    }
    QTemporaryDir dir;
};

// With nothing set, both getters fall back to their built-in values and report
// Source::Development; the two built-in values differ.
TEST_F(KeysTest, DevelopmentValuesWithoutSettings)
{
    FirmwareKeys::Source source{};
    EXPECT_EQ(FirmwareKeys::packageDigestKey(&source), FirmwareKeys::developmentPackageDigestKey());
    EXPECT_EQ(source, FirmwareKeys::Source::Development);
    EXPECT_EQ(FirmwareKeys::updateSignatureKey(&source), FirmwareKeys::developmentUpdateSignatureKey());
    EXPECT_NE(FirmwareKeys::developmentPackageDigestKey(), FirmwareKeys::developmentUpdateSignatureKey());
}

TEST_F(KeysTest, KeyFileBesideTheResourcesThenEnvironment)
{
    // The text mixes a comment line, spaces around '=', a leading space before a name and a
    // trailing '#' comment, and the parser has to accept each of them.
    writeKeyFile(QByteArray("# keys\npackage-digest = ") + kHexA + "\n update-signature=" + kHexB +
                 "  # b\n");
    FirmwareKeys::setKeyDirectory(dir.path());
    FirmwareKeys::Source source{};
    EXPECT_EQ(FirmwareKeys::packageDigestKey(&source), parsed(kHexA));
    EXPECT_EQ(source, FirmwareKeys::Source::KeyFile);
    EXPECT_EQ(FirmwareKeys::updateSignatureKey(), parsed(kHexB));

    // An environment value outranks the key file for the same constant.
    setenv("VORLANT_PACKAGE_DIGEST_KEY", kHexB, 1);
    EXPECT_EQ(FirmwareKeys::packageDigestKey(&source), parsed(kHexB));
    EXPECT_EQ(source, FirmwareKeys::Source::Environment);

    // A key file named by the environment wins over the directory's.
    QTemporaryDir other;
    QFile f(other.filePath("elsewhere"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("update-signature=") + kHexA + "\n");
    f.close();
    // This variable points at a key file outside the key directory.
    setenv("VORLANT_FIRMWARE_KEYS", f.fileName().toLocal8Bit().constData(), 1);
    EXPECT_EQ(FirmwareKeys::updateSignatureKey(), parsed(kHexA));
}

TEST_F(KeysTest, MalformedValuesAreIgnored)
{
    // Too few digits, a non-hex digit and too many digits are each refused.
    for (const char *bad :
         {"0011", "zz112233445566778899aabbccddeeff00112233", "00112233445566778899aabbccddeeff0011223344"}) {
        FirmwareKeys::Key k{};
        EXPECT_FALSE(FirmwareKeys::parseKey(bad, &k)) << bad;
    }
    writeKeyFile("package-digest = 1234\n");
    FirmwareKeys::setKeyDirectory(dir.path());
    // A malformed file value and a malformed environment value are both skipped rather than
    // reported, so each getter falls back to its development constant.
    setenv("VORLANT_UPDATE_SIGNATURE_KEY", "not a key", 1);
    EXPECT_EQ(FirmwareKeys::packageDigestKey(), FirmwareKeys::developmentPackageDigestKey());
    EXPECT_EQ(FirmwareKeys::updateSignatureKey(), FirmwareKeys::developmentUpdateSignatureKey());
}

} // namespace
