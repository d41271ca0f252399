// The deployed plug-in, loaded the way the host loads it: from its folder
// beside the program, through Qt's plug-in loader.
#include "PluginEntryTesting.h"

namespace {

TEST(PluginEntry, LoadsFromItsFolderAndHandsOutTheMiniFamily)
{
    QPluginLoader loader;
    ProductFamily *family = nullptr;
    PluginEntryTesting::loadFamily({VORLANTMINI_PLUGIN_PATH, "VorlantMini", TESSALY_PLUGINS_DIR, "VorlantMiniPlugin",
                                    "VorlantMini", "VorlantMiniFamily"},
                                   loader, &family);
    ASSERT_NE(family, nullptr);
    const QString report = family->versionReport();
    EXPECT_EQ(report.count("Model: "), 15);
    EXPECT_NE(report.indexOf("Model: Vorlant Mini Sync Generator\nRev: 0x07"), -1);
}

} // namespace
