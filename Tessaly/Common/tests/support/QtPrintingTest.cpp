// A failed expectation on Qt's strings shows the text they hold, in every
// test program (cmake/gtest-printers): "2-byte object <74-00 ...>" says
// nothing to whoever reads a CI log.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

TEST(QtPrinting, QtStringsPrintAsTheTextTheyHold)
{
    const QString walk = QStringLiteral("timeout in step 3 (wait vorlantSettingsPage)");
    const struct
    {
        std::string printed;
        std::string expected;
    } cases[] = {
        {testing::PrintToString(walk), "\"timeout in step 3 (wait vorlantSettingsPage)\""},
        // Text beyond ASCII as text; quotes, backslashes and line breaks
        // escaped, so a value stays on its line.
        {testing::PrintToString(QStringLiteral("Caf\u00e9 \"B\"\\\n")), "\"Caf\u00e9 \\\"B\\\"\\\\\\n\""},
        {testing::PrintToString(QString()), "\"\""},
        {testing::PrintToString(QStringView(walk).left(7)), "\"timeout\""},
        {testing::PrintToString(walk.leftRef(7)), "\"timeout\""},
        {testing::PrintToString(QLatin1String("ok")), "\"ok\""},
        {testing::PrintToString(QChar(u'\u00e9')), "'\u00e9' (U+E9)"},
        {testing::PrintToString(QStringList{"a", "b"}), "{ \"a\", \"b\" }"},
        // Bytes as they are: a byte that is not ASCII as an escape.
        {testing::PrintToString(QByteArray("ACK\r\n\xff", 6)), "\"ACK\\r\\n\\xFF\""},
        {testing::PrintToString(QVariant(QStringLiteral("Bars"))), "QVariant(QString, \"Bars\")"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.printed, c.expected);
}

TEST(QtPrinting, AFailedComparisonOfQStringsSaysBothTexts)
{
    const QString result = QStringLiteral("timeout in step 3");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(result, QStringLiteral("ok")), "\"timeout in step 3\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QByteArray("NACK"), QByteArray("ACK")), "\"NACK\"");
}

} // namespace
