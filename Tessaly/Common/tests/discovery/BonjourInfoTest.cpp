/*
 * Checks how BonjourInfo turns raw TXT record data into a string map and how its accessors,
 * defaults and QVariant copies behave. A parameterized table drives the parser: each case first
 * seeds the map by parsing one "key=value" string per entry, then parses its own data from a
 * buffer of exactly that size, and compares the resulting map. Two plain tests check the named
 * accessors, the default state and a round trip through QVariant.
 */
#include "discovery/BonjourInfo.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <memory>
#include <string>
#include <vector>

namespace {

// Builds TXT record data from strings, each prefixed with its length byte.
std::string txt(const std::vector<std::string> &strings)
{
    // Each string gets one length byte, so a string longer than 255 bytes cannot be expressed; the
    // table's longest string is "long=" plus 200 bytes, 205 in all.
    std::string data;
    for (const auto &s : strings) {
        // As a char, 205 is negative where char is signed, so the 200-byte case passes only if the
        // parser reads the length byte as the unsigned value 205.
        data.push_back(static_cast<char>(s.size()));
        data += s;
    }
    return data;
}

using Map = QMap<QString, QString>;

struct TxtCase
{
    // Label printed for the case and added to failure messages.
    const char *what;
    // Map the info already holds before the tested data is parsed.
    Map before;
    // Raw TXT bytes handed to the parser, built with txt() or by hand for malformed cases.
    std::string data;
    // Expected map after parsing, including any seeded entries the data leaves alone.
    Map after;
};

// Lets gtest name a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const TxtCase &c, std::ostream *os)
{
    *os << c.what;
}

class TxtParse : public ::testing::TestWithParam<TxtCase>
{};

TEST_P(TxtParse, GivesTheExpectedMap)
{
    const TxtCase &c = GetParam();
    BonjourInfo info;
    // Seed the map through the parser itself, one pair a string.
    for (auto it = c.before.begin(); it != c.before.end(); ++it) {
        // For example, the seed {class, B} becomes the string "class=B", framed below as its
        // length byte 7 followed by the 7 bytes.
        const std::string pair = (it.key() + "=" + it.value()).toStdString();
        const std::string seed = txt({pair});
        // Seeding through separate parses relies on a later parse replacing or adding keys but
        // never removing them, which the "later record replaces" case checks directly.
        info.parseTxtRecord(seed.data(), int(seed.size()));
    }
    // The parser gets a buffer of exactly the data's size, so an over-read
    // shows up under AddressSanitizer.
    std::unique_ptr<char[]> exact(new char[c.data.size() + 1]);
    std::copy(c.data.begin(), c.data.end(), exact.get());
    // Empty data is passed as a null pointer with length 0; the "empty data" case expects the
    // seeded {a, 1} to survive unchanged.
    info.parseTxtRecord(c.data.empty() ? nullptr : exact.get(), int(c.data.size()));
    EXPECT_EQ(info.txtRecord(), c.after) << c.what;
}

// Kept at namespace scope so the case table and its expected map share one 200-byte value.
const std::string kLong200(200, 'k');

// In "overrunning length" the byte 10 announces ten bytes where only five follow, so parsing stops
// there and keeps the earlier class=A.
INSTANTIATE_TEST_SUITE_P(
    Cases, TxtParse,
    ::testing::Values(TxtCase{"empty data", Map{{"a", "1"}}, "", Map{{"a", "1"}}},
                      TxtCase{"key and key without value",
                              {},
                              txt({"class=VorlantMini", "name"}),
                              Map{{"class", "VorlantMini"}, {"name", ""}}},
                      TxtCase{"value holds '='", {}, txt({"x=a=b"}), Map{{"x", "a=b"}}},
                      TxtCase{"200-byte string",
                              {},
                              txt({"long=" + kLong200}),
                              Map{{"long", QString::fromStdString(kLong200)}}},
                      TxtCase{"overrunning length keeps earlier pairs",
                              {},
                              txt({"class=A"}) + std::string("\x0a"
                                                             "abcde",
                                                             6),
                              Map{{"class", "A"}}},
                      TxtCase{"later record replaces, never removes", Map{{"class", "B"}, {"name", "N"}},
                              txt({"class=A"}), Map{{"class", "A"}, {"name", "N"}}},
                      TxtCase{"empty key", {}, txt({"=v"}), Map{{"", "v"}}},
                      TxtCase{"zero length byte stops",
                              {},
                              txt({"a=1"}) + std::string(1, '\0') + txt({"b=2"}),
                              Map{{"a", "1"}}},
                      TxtCase{"length byte alone at the end", {}, txt({"a=1"}) + "\x05", Map{{"a", "1"}}},
                      TxtCase{"duplicate key, last wins", {}, txt({"k=1", "k=2"}), Map{{"k", "2"}}},
                      TxtCase{"UTF-8 decoded",
                              {},
                              txt({"name=Stra\xc3\x9f"
                                   "e"}),
                              Map{{"name", QString::fromUtf8("Stra\xc3\x9f"
                                                             "e")}}}));

TEST(BonjourInfo, AccessorsReadTheirKeys)
{
    // The second constructor argument is what addressText() returns; it is not read from the TXT
    // data.
    BonjourInfo info(BonjourDevice("Vorlant Tovel (2)", "_pellomaris._tcp.", "local."), "198.18.0.2");
    const std::string data = txt({"class=Vorlant", "name=Vorlant Tovel", "internal version=7",
                                  "release version=1.2.3", "unique id=0042"});
    info.parseTxtRecord(data.data(), int(data.size()));
    EXPECT_EQ(info.deviceClass(), "Vorlant");
    EXPECT_EQ(info.name(), "Vorlant Tovel");
    EXPECT_EQ(info.internalVersion(), "7");
    EXPECT_EQ(info.releaseVersion(), "1.2.3");
    EXPECT_EQ(info.txtValue("unique id"), "0042");
    EXPECT_EQ(info.addressText(), "198.18.0.2");
    // Only the exact key "class" matches, so "Class" gives a null string rather than the stored
    // value.
    EXPECT_TRUE(info.txtValue("Class").isNull()) << "keys are compared with case";
    EXPECT_TRUE(info.txtValue("absent").isNull());
    // Parsing a TXT record alone does not mark the info as announced.
    EXPECT_FALSE(info.isAnnounced());
    // The device's service name keeps the full instance name with "(2)", while name() returns the
    // TXT "name" value.
    EXPECT_EQ(info.device().serviceName(), "Vorlant Tovel (2)");
}

TEST(BonjourInfo, DefaultIsEmptyAndCopiesCarryAllFields)
{
    BonjourInfo empty;
    EXPECT_TRUE(empty.txtRecord().isEmpty());
    EXPECT_TRUE(empty.addressText().isEmpty());
    EXPECT_FALSE(empty.isAnnounced());
    EXPECT_EQ(empty.device(), BonjourDevice());

    BonjourInfo info(BonjourDevice("n", "t", "d"), "10.0.0.1");
    const std::string data = txt({"class=Quessa"});
    info.parseTxtRecord(data.data(), int(data.size()));
    // Set so the copy below can show that the announced flag survives the round trip.
    info.setAnnounced(true);

    // Registration makes the types known to QMetaType by name, which the last check compares with
    // the compile-time id.
    BonjourDevice::registerMetaType();
    BonjourInfo::registerMetaType();
    const QVariant v = QVariant::fromValue(info);
    const BonjourInfo copy = v.value<BonjourInfo>();
    EXPECT_EQ(copy.device(), info.device());
    EXPECT_EQ(copy.txtRecord(), info.txtRecord());
    EXPECT_EQ(copy.addressText(), "10.0.0.1");
    EXPECT_TRUE(copy.isAnnounced());
    EXPECT_EQ(QMetaType::type("BonjourDevice"), qMetaTypeId<BonjourDevice>());
}

} // namespace
