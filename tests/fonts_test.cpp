// The font configuration the start reads itself must choose exactly what fontconfig's own set-up
// chooses: the same files, faces and rendering settings for the titles' families and the
// generic ones.
#include "platform/fonts.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// fontconfig frees what its set-up parsed only in FcFini(), which Qt calls when it ends; these
// tests run without Qt.
class FontconfigEnd final : public testing::Environment
{
public:
    void TearDown() override { FcFini(); }
};
const testing::Environment *const kFontconfigEnd = testing::AddGlobalTestEnvironment(new FontconfigEnd);

struct Choice
{
    std::string file;
    int index = -1, hintStyle = -1;
    FcBool hinting = FcFalse, antialias = FcFalse;
    int fallbacks = 0;

    bool operator==(const Choice &) const = default;
};

Choice choose(FcConfig *config, const char *request)
{
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>(request));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    Choice choice;
    FcResult result;
    if (FcPattern *match = FcFontMatch(config, pattern, &result)) {
        FcChar8 *file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
            choice.file = reinterpret_cast<const char *>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &choice.index);
        FcPatternGetInteger(match, FC_HINT_STYLE, 0, &choice.hintStyle);
        FcPatternGetBool(match, FC_HINTING, 0, &choice.hinting);
        FcPatternGetBool(match, FC_ANTIALIAS, 0, &choice.antialias);
        FcPatternDestroy(match);
    }
    if (FcFontSet *sorted = FcFontSort(config, pattern, FcTrue, nullptr, &result)) {
        choice.fallbacks = sorted->nfont;
        FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
    return choice;
}

// How many configuration files a configuration lists, and how many of them it applies.
std::pair<int, int> configurationFiles(FcConfig *config)
{
    int listed = 0, applied = 0;
    FcConfigFileInfoIter it;
    FcConfigFileInfoIterInit(config, &it);
    do {
        FcChar8 *name = nullptr, *description = nullptr;
        FcBool enabled = FcFalse;
        if (FcConfigFileInfoIterGet(config, &it, &name, &description, &enabled)) {
            ++listed;
            applied += enabled ? 1 : 0;
            FcStrFree(name);
            FcStrFree(description);
        }
    } while (FcConfigFileInfoIterNext(config, &it));
    return {listed, applied};
}

TEST(FontConfigurationTest, ChoosesWhatFontconfigsOwnSetUpChooses)
{
    FcConfig *own = FcInitLoadConfigAndFonts();
    ASSERT_NE(own, nullptr);
    platform::loadFontConfiguration();
    FcConfig *current = FcConfigGetCurrent();
    ASSERT_NE(current, own);
    ASSERT_EQ(FcConfigGetFonts(current, FcSetSystem)->nfont, FcConfigGetFonts(own, FcSetSystem)->nfont);
    // The same files applied, and none of the catalogue of optional ones read only to be listed.
    const auto [ownListed, ownApplied] = configurationFiles(own);
    EXPECT_EQ(configurationFiles(current), std::pair(ownApplied, ownApplied));
    EXPECT_GE(ownListed, ownApplied);

    for (const char *request : {"宋体:pixelsize=12", "SimSun:pixelsize=12", "WenQuanYi Micro Hei:pixelsize=12",
                                "Noto Sans CJK SC:pixelsize=24", "sans-serif:lang=zh-cn", "serif:weight=bold",
                                "monospace:lang=zh-cn", "sans-serif:slant=italic:pixelsize=9"}) {
        SCOPED_TRACE(request);
        const Choice expected = choose(own, request);
        EXPECT_FALSE(expected.file.empty());
        EXPECT_EQ(choose(current, request), expected);
    }
    FcConfigDestroy(own);
}

TEST(FontConfigurationTest, IsReadOncePerProcess)
{
    platform::loadFontConfiguration();
    FcConfig *first = FcConfigGetCurrent();
    platform::loadFontConfiguration();
    EXPECT_EQ(FcConfigGetCurrent(), first);
}

} // namespace
